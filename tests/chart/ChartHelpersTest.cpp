/*
 * Checks the drawing and arithmetic helpers of the chart: palette lookup and colour mixing, icon
 * effects, floor division, real-to-integer conversion, angles, step tests, circle centres and the
 * focus rectangle. Many tests walk a table of inputs with expected outputs, so a new case is
 * usually one more row. Floor division is checked by the identity it must satisfy, and angles also
 * against slow stepping loops that serve as the reference. The random inputs come from fixed
 * seeds, so a failure repeats on the next run. Only the focus rectangle tests share a fixture, and
 * gtest builds a new one with a newly filled image for each test.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSet>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "chart/ChartHelpers.h"

namespace {

constexpr double kPi = std::numbers::pi;
// One millisecond as a fraction of a day, because the TDateTime values here count days: 24 * 60 *
// 60 * 1000 = 86400000.
constexpr double kMillisecond = 1.0 / 86400000.0;

// ---- Palette and colours -------------------------------------------------------------

TEST(ColorNamesTest, NamesAndColoursAreDistinctInPickerOrder) {
  // A set drops duplicates, so two entries with the same name or the same colour would make a set
  // smaller than ColorNameCount.
  QSet<QString> names;
  QSet<TColor> colours;
  for (const TColorName& entry : ColorNames) {
    names.insert(QString::fromLatin1(entry.Name));
    colours.insert(ColorOf(entry));
  }
  EXPECT_EQ(names.size(), ColorNameCount);
  EXPECT_EQ(colours.size(), ColorNameCount);

  // The picker's six lines of twelve begin with these.
  const char* lineStarts[] = {"Black", "Gray", "Asphalt", "Smoke", "Ghost", "White"};
  // Twelve names to a line puts the line starts at 0, 12, 24, 36, 48 and 60; moving an entry
  // across a line shifts them and fails here.
  for (int line = 0; line < 6; ++line)
    EXPECT_STREQ(ColorNames[12 * line].Name, lineStarts[line]) << "line " << line;
  // Index 71 is the last slot of the sixth line, 6 * 12 - 1.
  EXPECT_STREQ(ColorNames[71].Name, "Wheat");
}

TEST(ColorByNameTest, ExactCaseSensitiveLookup) {
  // A failed lookup gives 0, whose alpha is 0 too. Palette colours carry alpha 0xFF, so even black
  // differs from a miss.
  EXPECT_EQ(ColorByName("Smoke"), 0xFFC4C7C1u);
  EXPECT_EQ(ColorByName("Red"), 0xFFE70F00u);
  EXPECT_EQ(ColorByName("Black"), 0xFF000000u);  // opaque, unlike "not found"
  EXPECT_EQ(ColorByName("Wheat"), 0xFFE3C695u);
  EXPECT_EQ(ColorByName("smoke"), 0u);
  EXPECT_EQ(ColorByName("Smoke "), 0u);
  EXPECT_EQ(ColorByName(""), 0u);
  for (const TColorName& entry : ColorNames)
    EXPECT_EQ(ColorByName(QString::fromLatin1(entry.Name)), ColorOf(entry)) << entry.Name;
}

TEST(ColorOperationsTest, ContrastMixAndAlpha) {
  struct Case { TColor in, out; };
  // Each channel is judged by itself and goes to 0 or 255, whichever is farther. Red 0xE70F00 has
  // 231, 15 and 0, which become 0, 255 and 255. The result is opaque whatever alpha came in.
  const Case contrast[] = {
      {ColorByName("White"), 0xFF000000u},
      {ColorByName("Black"), 0xFFFFFFFFu},
      {ColorByName("Gray"), 0xFFFFFFFFu},
      {ColorByName("Red"), 0xFF00FFFFu},
      {0x007F8080u, 0xFFFF0000u},  // 127 flips up, 128 down; input alpha ignored
  };
  for (const Case& c : contrast) EXPECT_EQ(ContrastColor(c.in), c.out) << std::hex << c.in;

  // The mean is taken per channel and rounded down: (0 + 255) / 2 = 127.5 becomes 127, or 0x7F.
  EXPECT_EQ(MixColors(0xFF000000u, 0xFFFFFFFFu), 0xFF7F7F7Fu);
  EXPECT_EQ(MixColors(0x00010203u, 0x00020304u), 0xFF010203u);  // halves drop, opaque

  // The old alpha is replaced, not scaled: 50 is 0x32 whether the colour was opaque or, as in the
  // next check, had alpha 0.
  EXPECT_EQ(WithAlpha(0xFF123456u, 50), 0x32123456u);
  EXPECT_EQ(WithAlpha(0x00123456u, 255), 0xFF123456u);
}

// ---- Effects on icons ----------------------------------------------------------------

QImage Filled(QRgb straight, QImage::Format format, int w = 3, int h = 2) {
  // fill() with a number stores it as the raw pixel, so the image starts as ARGB32, where raw and
  // straight values agree. Filling a premultiplied or indexed image directly would give the number
  // another meaning; the conversion keeps the colour instead.
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(straight);
  return image.convertToFormat(format);
}

// Every pixel of the image as straight ARGB must equal the expectation.
void ExpectAll(const QImage& image, QRgb expected) {
  // ASSERT_EQ leaves only this helper, so a wrong image reports its first bad pixel and the
  // calling test goes on. pixel() returns straight values for premultiplied images too.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      ASSERT_EQ(image.pixel(x, y), expected)
          << std::hex << "at " << std::dec << x << "," << y << std::hex << " got "
          << image.pixel(x, y) << " want " << expected;
}

TEST(IconEffectsTest, PerPixelFormulas) {
  // The lambdas capture nothing, so they convert to the plain function pointer; the amount or tint
  // is written inside each one.
  struct Case {
    const char* what;
    void (*apply)(QImage&);
    QRgb in, out;
  };
  // The grey of (200, 100, 0) is 0.3 * 200 + 0.59 * 100 = 119. Tinting is a screen blend: 100 with
  // 100 gives 255 - 155 * 155 / 255, about 161, so black takes the tint and white stays white.
  // Brightening adds a percentage of the channel itself: 250 + 25 is held at 255, and 25 at -10
  // loses 2.5, rounded to 3, leaving 22. Fading scales alpha alone: 100 at 300 percent is held at
  // 255. The other three effects keep the pixel's alpha.
  const Case cases[] = {
      {"desaturate 254 is grey", [](QImage& i) { DesaturatePng(i, 254); },
       qRgba(200, 100, 0, 77), qRgba(119, 119, 119, 77)},
      {"desaturate 192", [](QImage& i) { DesaturatePng(i, 192); },
       qRgba(200, 100, 0, 255), qRgba(139, 114, 90, 255)},
      {"desaturate 0 nearly unchanged", [](QImage& i) { DesaturatePng(i, 0); },
       qRgba(200, 100, 0, 255), qRgba(199, 100, 0, 255)},
      {"desaturate beyond 254 stays grey", [](QImage& i) { DesaturatePng(i, 400); },
       qRgba(200, 100, 0, 255), qRgba(119, 119, 119, 255)},
      // 0.3 + 0.11 * 20 = 2.5 exactly: the grey goes to the even 2.
      {"grey half to even", [](QImage& i) { DesaturatePng(i, 254); },
       qRgba(1, 0, 20, 255), qRgba(2, 2, 2, 255)},
      {"tint white stays", [](QImage& i) { TintPng(i, 0xFFFF0000u); },
       qRgba(255, 255, 255, 200), qRgba(255, 255, 255, 200)},
      {"tint black takes tint", [](QImage& i) { TintPng(i, 0xFFFF0000u); },
       qRgba(0, 0, 0, 200), qRgba(255, 0, 0, 200)},
      {"tint ignores tint alpha", [](QImage& i) { TintPng(i, 0x32FF0000u); },
       qRgba(128, 128, 128, 255), qRgba(255, 128, 128, 255)},
      {"tint screen blend", [](QImage& i) { TintPng(i, 0xFF646464u); },
       qRgba(100, 0, 255, 255), qRgba(161, 100, 255, 255)},
      // 25 * 10 / 100 = 2.5 goes away from zero: 28 (even rounding would give 27).
      {"brighten 10", [](QImage& i) { BrightenPng(i, 10); },
       qRgba(25, 200, 250, 128), qRgba(28, 220, 255, 128)},
      {"brighten -10", [](QImage& i) { BrightenPng(i, -10); },
       qRgba(25, 200, 0, 128), qRgba(22, 180, 0, 128)},
      {"brighten -200 clamps", [](QImage& i) { BrightenPng(i, -200); },
       qRgba(25, 200, 250, 9), qRgba(0, 0, 0, 9)},
      // 101 * 50 / 100 = 50.5 goes away from zero: 51.
      {"fade 50 half away", [](QImage& i) { FadePng(i, 50); },
       qRgba(10, 20, 30, 101), qRgba(10, 20, 30, 51)},
      {"fade 50 of opaque", [](QImage& i) { FadePng(i, 50); },
       qRgba(10, 20, 30, 255), qRgba(10, 20, 30, 128)},
      {"fade 0", [](QImage& i) { FadePng(i, 0); }, qRgba(10, 20, 30, 255), qRgba(10, 20, 30, 0)},
      {"fade beyond 100 clamps", [](QImage& i) { FadePng(i, 300); },
       qRgba(10, 20, 30, 100), qRgba(10, 20, 30, 255)},
  };
  for (const Case& c : cases) {
    // The trace names the row in a failure raised inside ExpectAll, which knows only pixels.
    SCOPED_TRACE(c.what);
    QImage image = Filled(c.in, QImage::Format_ARGB32);
    c.apply(image);
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    ExpectAll(image, c.out);
  }
}

// The Bitmap forms must work on the colour before premultiplication and store it premultiplied
// again, in the same format. Raw scan lines are read because pixel() would undo the
// premultiplication and hide a colour byte larger than its alpha.
TEST(IconEffectsTest, PremultipliedImagesWorkOnStraightValues) {
  // Halving the alpha byte alone would leave the colour bytes above alpha.
  QImage faded = Filled(qRgba(255, 0, 0, 255), QImage::Format_ARGB32_Premultiplied);
  FadeBitmap(faded, 50);
  // This must be an ASSERT: the cast below reads the bytes as premultiplied 32-bit pixels, which
  // means nothing in another format.
  ASSERT_EQ(faded.format(), QImage::Format_ARGB32_Premultiplied);
  // Row 1, column 2 is the last pixel of the 3 by 2 image, so a loop that stops early shows here.
  // The alpha is 255 * 50 / 100 = 127.5, rounded to 128, and the red byte falls with it.
  EXPECT_EQ(reinterpret_cast<const QRgb*>(faded.constScanLine(1))[2],
            qPremultiply(qRgba(255, 0, 0, 128)));

  // A tint of a half-transparent black pixel gives the tint at that alpha.
  QImage tinted = Filled(qRgba(0, 0, 0, 128), QImage::Format_ARGB32_Premultiplied);
  TintBitmap(tinted, 0xFF0000FFu);
  EXPECT_EQ(reinterpret_cast<const QRgb*>(tinted.constScanLine(0))[0],
            qPremultiply(qRgba(0, 0, 255, 128)));

  QImage greyed = Filled(qRgba(200, 100, 0, 255), QImage::Format_ARGB32_Premultiplied);
  DesaturateBitmap(greyed, 254);
  // At alpha 255 premultiplied and straight values are the same, so the expected grey needs no
  // qPremultiply.
  EXPECT_EQ(reinterpret_cast<const QRgb*>(greyed.constScanLine(1))[0], qRgb(119, 119, 119));
}

TEST(IconEffectsTest, OtherFormatsAreConvertedAndNullImagesLeftAlone) {
  QImage rgb = Filled(qRgb(10, 20, 30), QImage::Format_RGB32);
  // RGB32 has no usable alpha, so the faded result can only be held after a change to ARGB32. The
  // caller's image itself takes on the new format.
  FadePng(rgb, 50);
  EXPECT_EQ(rgb.format(), QImage::Format_ARGB32);
  ExpectAll(rgb, qRgba(10, 20, 30, 128));

  QImage indexed = Filled(qRgb(0, 0, 0), QImage::Format_Indexed8);
  // Indexed8 pixels are positions in a colour table, not colours; the formula makes sense only
  // after conversion. Black then takes the whole tint, green.
  TintPng(indexed, 0xFF00FF00u);
  ExpectAll(indexed, qRgb(0, 255, 0));

  // A null image has no pixels and must still be null afterwards, not become an allocated empty
  // one.
  QImage null;
  BrightenPng(null, 10);
  DesaturatePng(null, 192);
  TintPng(null, 0xFFFFFFFFu);
  FadePng(null, 50);
  EXPECT_TRUE(null.isNull());
}

// ---- Angles --------------------------------------------------------------------------

// Step by step as the angle rules read; only for inputs where that ends quickly.
template <typename T>
T SteppedNormalize(T a, bool strict) {
  while (a < 0) a += 360;
  // The upper side is an if, not a loop: at most one turn comes off, so 725 ends at 365. Strict
  // decides whether 360 itself becomes 0 or stays.
  if (strict ? a >= 360 : a > 360) a -= 360;
  return a;
}

template <typename T>
T SteppedReduce(T a) {
  while (a > 360) a -= 360;
  // The loop above stops at 360, so 720 ends at 360 and not 0. What is left for the non-strict
  // call is raising negative angles.
  return SteppedNormalize(a, false);
}

// ---- Floor division ----------------------------------------------------------------------

// The quotient is the floor: a = q * b + r with r between 0 and b (b excluded), which fixes
// q, for every sign of a and b and up to the ends of the range.
TEST(FloorDivTest, TheQuotientIsTheFloorAndTheRemainderTakesTheDivisorsSign) {
  // The seed is fixed, so the same 2000 pairs are tried on each run.
  std::mt19937_64 random(60);
  // Signs, exact multiples and range ends are listed by hand since random draws would rarely hit
  // them. Next to an exact -1, -146098 shows the step down: -2 * 146097 + 146096.
  std::vector<std::pair<int64_t, int64_t>> cases = {
      {7, 2}, {-7, 2}, {7, -2}, {-7, -2}, {6, 3}, {-6, 3}, {0, 5}, {0, -5}, {-1, 86400000},
      {INT64_MAX, 1}, {INT64_MIN, 1}, {INT64_MIN, 7}, {INT64_MAX, -7}, {INT64_MIN + 1, -1},
      {INT64_MAX, INT64_MAX}, {INT64_MIN, INT64_MAX}, {-146097, 146097}, {-146098, 146097}};
  for (int i = 0; i < 2000; ++i) {
    // Shifting right by 0 to 62 bits keeps the sign and spreads the magnitudes, so small numbers
    // turn up as well as huge ones.
    const int64_t a = int64_t(random()) >> (random() % 63);
    int64_t b = int64_t(random()) >> (random() % 63);
    // Two divisions have no answer in int64_t: by zero, and INT64_MIN / -1, which would be 2^63.
    // Such pairs get the divisor 1.
    if (b == 0 || (b == -1 && a == INT64_MIN)) b = 1;
    cases.emplace_back(a, b);
  }
  for (const auto& [a, b] : cases) {
    // A starting value of 99 makes a remainder that is never written show up in the checks below.
    int64_t r = 99;
    const int64_t q = FloorDiv(a, b, r);
    EXPECT_EQ(FloorDiv(a, b), q) << a << " / " << b;
    // The product can lie outside int64_t even when the quotient fits: INT64_MIN by 7 leaves 6, so
    // q * b is INT64_MIN - 6. Hence 128 bits.
    EXPECT_EQ(__int128(q) * b + r, __int128(a)) << a << " / " << b;
    // The remainder has the divisor's sign or is 0: -7 by 2 gives -4 and 1, while 7 by -2 gives -4
    // and -1.
    if (b > 0)
      EXPECT_TRUE(r >= 0 && r < b) << a << " / " << b << " leaves " << r;
    else
      EXPECT_TRUE(r <= 0 && r > b) << a << " / " << b << " leaves " << r;
  }
  // Using FloorDiv in a static_assert also requires that it stays constexpr.
  static_assert(FloorDiv(-1, 7) == -1 && FloorDiv(-7, 7) == -1 && FloorDiv(-8, -7) == 1);
}

// ---- Real to integer --------------------------------------------------------------------

// The bounds are exact: the last real whose truncation fits converts, the next does not.
TEST(RealToIntegerTest, TruncCheckedAtTheEdgesOfEachType) {
  // The integer bounds below need a long double with a 64-bit significand. With a plain double's
  // 53 bits, 9223372036854775807 would round to 2^63 and the fitting and failing cases would
  // merge.
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  // Truncation comes before the range check in effect: 2147483647.9 drops to INT_MAX and fits, and
  // 2^31 is the first value above that does not.
  EXPECT_EQ(TruncChecked<int>(2147483647.9L), INT_MAX);
  EXPECT_EQ(TruncChecked<int>(2147483648.0L), std::nullopt);
  EXPECT_EQ(TruncChecked<int>(-2147483648.9L), INT_MIN);
  EXPECT_EQ(TruncChecked<int>(-2147483649.0L), std::nullopt);
  EXPECT_EQ(TruncChecked<int>(-0.9), 0);
  EXPECT_EQ(TruncChecked<int64_t>(9223372036854775807.0L), INT64_MAX);
  EXPECT_EQ(TruncChecked<int64_t>(9223372036854775808.0L), std::nullopt);
  EXPECT_EQ(TruncChecked<int64_t>(-9223372036854775808.0), INT64_MIN);  // exact in double
  EXPECT_EQ(TruncChecked<int64_t>(9223372036854775808.0), std::nullopt);  // 2^63 in double
  EXPECT_EQ(TruncChecked<uint8_t>(255.99f), 255);
  EXPECT_EQ(TruncChecked<uint8_t>(256.0f), std::nullopt);
  // For unsigned types the values above -1 still truncate to 0; -1 is the first to fail on the low
  // side.
  EXPECT_EQ(TruncChecked<uint8_t>(-0.99), 0);
  EXPECT_EQ(TruncChecked<uint8_t>(-1.0), std::nullopt);
  EXPECT_EQ(TruncChecked<uint64_t>(18446744073709551615.0L), UINT64_MAX);
  EXPECT_EQ(TruncChecked<uint64_t>(18446744073709551616.0L), std::nullopt);
  EXPECT_EQ(TruncChecked<int16_t>(-32768.5), -32768);
  for (const long double v : {nan, inf, -inf, LDBL_MAX, -LDBL_MAX, 1e4000L}) {
    EXPECT_EQ(TruncChecked<int>(v), std::nullopt) << double(v);
    EXPECT_EQ(TruncChecked<uint64_t>(v), std::nullopt) << double(v);
    // TruncOr gives the caller's fallback wherever TruncChecked gives no value.
    EXPECT_EQ(TruncOr<int>(v, -7), -7) << double(v);
  }
}

TEST(RealToIntegerTest, ClampedFormsHoldToTheRangeAndRoundHalfToEven) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    long double Value;
    int Trunc, Round;
  };
  // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while truncation drops the
  // fraction toward zero. 2147483647.5 would round to 2147483648 and is held at INT_MAX.
  // Infinities go to the end of their sign, and NaN, which has no side, gives 0.
  const Case cases[] = {{2.5L, 2, 2},         {3.5L, 3, 4},          {-2.5L, -2, -2},
                        {-2.7L, -2, -3},      {1e300L, INT_MAX, INT_MAX},
                        {-1e300L, INT_MIN, INT_MIN}, {LDBL_MAX, INT_MAX, INT_MAX},
                        {inf, INT_MAX, INT_MAX},     {-inf, INT_MIN, INT_MIN},
                        {nan, 0, 0},                 {2147483647.5L, INT_MAX, INT_MAX}};
  for (const Case& c : cases) {
    EXPECT_EQ(TruncClamped<int>(c.Value), c.Trunc) << double(c.Value);
    EXPECT_EQ(RoundClamped<int>(c.Value), c.Round) << double(c.Value);
    EXPECT_EQ(RoundToInt(c.Value), c.Round) << double(c.Value);
  }
  EXPECT_EQ(TruncClamped<uint8_t>(-5.0), 0);
  EXPECT_EQ(TruncClamped<uint8_t>(300.0), 255);
  // 1e19 is above 2^63, about 9.22e18, so it is held at the top.
  EXPECT_EQ(RoundClamped<int64_t>(1e19), INT64_MAX);
  EXPECT_EQ(RoundClamped<int32_t>(-0.5), 0);
}

TEST(AngleTest, Examples) {
  EXPECT_EQ(NormalizeAngle(-30, true), 330);
  EXPECT_EQ(NormalizeAngle(-30, false), 330);
  EXPECT_EQ(NormalizeAngle(360, true), 0);
  EXPECT_EQ(NormalizeAngle(360, false), 360);
  // Only one turn is taken off above the range, so NormalizeAngle can return more than 360;
  // ReduceAngle is the one that takes off all the surplus turns.
  EXPECT_EQ(NormalizeAngle(725, true), 365);
  EXPECT_EQ(NormalizeAngle(-720), 0);
  EXPECT_EQ(NormalizeAngle(INT_MIN), 232);  // -2^31 = -5965233 * 360 + 232
  EXPECT_DOUBLE_EQ(NormalizeAngle(-720.5, true), 359.5);
  EXPECT_DOUBLE_EQ(NormalizeAngle(360.0, false), 360.0);
  EXPECT_EQ(ReduceAngle(725), 5);
  EXPECT_EQ(ReduceAngle(720), 360);
  EXPECT_EQ(ReduceAngle(0), 0);
  EXPECT_EQ(ReduceAngle(-30), 330);
  EXPECT_DOUBLE_EQ(ReduceAngle(725.25), 5.25);
  // The remainder here is 7. ReduceAngle agrees with % for positive angles except at whole turns,
  // where it gives 360 and not 0.
  EXPECT_EQ(ReduceAngle(INT64_MAX), INT64_MAX % 360);

  // A negative angle a hair below 0 steps to 360 itself: strict turns it to 0.
  EXPECT_EQ(NormalizeAngle(-1e-20, true), 0.0);
  EXPECT_EQ(NormalizeAngle(-1e-20, false), 360.0);
}

TEST(AngleTest, SameResultsAsSteppingWhereSteppingEnds) {
  std::mt19937_64 random(104);
  // A limit of 200000 degrees keeps the reference loops below 600 steps.
  std::uniform_real_distribution<double> wide(-2e5, 2e5);
  std::uniform_int_distribution<int> whole(-200000, 200000);
  for (int i = 0; i < 20000; ++i) {
    // Every fourth value is whole, as fractional draws alone would almost never be whole degrees.
    const double d = i % 4 == 0 ? std::nearbyint(wide(random)) : wide(random);
    // The added part is at most 0.0002, fine enough to use digits that a long double has beyond a
    // double.
    const long double e = (long double)d + (long double)wide(random) * 1e-9L;
    const int n = whole(random);
    for (bool strict : {true, false}) {
      // The comparison is exact, without tolerance: a faster method must round just as the
      // stepping does, in each of the types tried.
      ASSERT_EQ(NormalizeAngle(d, strict), SteppedNormalize(d, strict)) << d;
      ASSERT_EQ(NormalizeAngle(e, strict), SteppedNormalize(e, strict)) << (double)e;
      ASSERT_EQ(NormalizeAngle(float(d), strict), SteppedNormalize(float(d), strict)) << d;
      ASSERT_EQ(NormalizeAngle(n, strict), SteppedNormalize(n, strict)) << n;
    }
    ASSERT_EQ(ReduceAngle(d), SteppedReduce(d)) << d;
    ASSERT_EQ(ReduceAngle(e), SteppedReduce(e)) << (double)e;
    ASSERT_EQ(ReduceAngle(n), SteppedReduce(n)) << n;
  }
}

TEST(AngleTest, HugeAndNonFiniteAnglesEnd) {
  // 1e20 is exact in a double and is 280 modulo 360.
  EXPECT_EQ(ReduceAngle(1e20), 280.0);
  // -1e20 leaves -280 after whole turns, and one more turn gives 80.
  EXPECT_EQ(NormalizeAngle(-1e20), 80.0);
  EXPECT_EQ(ReduceAngle(1e20L), 280.0L);
  EXPECT_EQ(NormalizeAngle(-1e20L), 80.0L);
  EXPECT_EQ(ReduceAngle(std::ldexp(360.0, 900)), 360.0);  // a whole number of turns

  // At this size subtracting 360 changes nothing, so a stepping loop would never end. A positive
  // angle may stay huge after NormalizeAngle, which takes off one turn at most, so the upper bound
  // is asked only of negative ones.
  for (double huge : {-DBL_MAX, DBL_MAX, -1e300, 1e300}) {
    const double n = NormalizeAngle(huge, true), r = ReduceAngle(huge);
    EXPECT_TRUE(n >= 0 && (huge > 0 || n < 360)) << huge;
    EXPECT_TRUE(r >= 0 && r <= 360) << huge;
  }
  const long double lhuge = -LDBL_MAX;
  EXPECT_TRUE(NormalizeAngle(lhuge) >= 0 && NormalizeAngle(lhuge) < 360);
  EXPECT_TRUE(ReduceAngle(-lhuge) >= 0 && ReduceAngle(-lhuge) <= 360);

  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double bad : {inf, -inf, nan}) {
    EXPECT_EQ(NormalizeAngle(bad, true), 0.0);
    EXPECT_EQ(NormalizeAngle(bad, false), 0.0);
    EXPECT_EQ(ReduceAngle(bad), 0.0);
    EXPECT_EQ(ReduceAngle((long double)bad), 0.0L);
    EXPECT_EQ(RadiansToDegrees(bad), 0);
  }
}

TEST(AngleTest, NormalizeMinute) {
  EXPECT_EQ(NormalizeMinute(-5), 55);
  EXPECT_EQ(NormalizeMinute(60), 0);
  EXPECT_EQ(NormalizeMinute(59), 59);
  EXPECT_EQ(NormalizeMinute(0), 0);
}

TEST(AngleTest, DirectionAngle) {
  struct Case { TPoint p1; double ccw; };
  // Y grows downward, so a point above has a negative y. Results run from -pi/2 up to, but not
  // including, 3pi/2: lower left is 5pi/4, not -3pi/4. The clockwise form is the same angle
  // negated.
  const Case cases[] = {
      {{10, 0}, 0},
      {{0, -10}, kPi / 2},   // above
      {{0, 10}, -kPi / 2},   // below
      {{-10, 0}, kPi},
      {{10, -10}, kPi / 4},
      {{-10, 10}, 5 * kPi / 4},
      {{0, 0}, -kPi / 2},    // equal points
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p1.X << "," << c.p1.Y);
    EXPECT_DOUBLE_EQ(DirectionAngle(c.p1, {0, 0}, true), c.ccw);
    EXPECT_DOUBLE_EQ(DirectionAngle(c.p1, {0, 0}, false), -c.ccw);
  }
  // Measured from p2, not the origin; extreme coordinates do not overflow.
  EXPECT_DOUBLE_EQ(DirectionAngle({15, 5}, {5, 5}, true), 0);
  EXPECT_DOUBLE_EQ(DirectionAngle({INT_MIN, 0}, {INT_MAX, 0}, true), kPi);
}

TEST(AngleTest, RadiansToDegrees) {
  // 0.001 radians is about 0.06 degrees, so 359.94 rounds to 360 and is not folded back to 0. The
  // -0.001 case is first raised by a turn and ends the same way.
  EXPECT_EQ(RadiansToDegrees(2 * kPi - 0.001), 360);
  EXPECT_EQ(RadiansToDegrees(-kPi / 2), 270);
  EXPECT_EQ(RadiansToDegrees(0), 0);
  EXPECT_EQ(RadiansToDegrees(kPi), 180);
  EXPECT_EQ(RadiansToDegrees(-0.001), 360);
  EXPECT_EQ(RadiansToDegrees(DirectionAngle({0, -10}, {0, 0}, false)), 270);
}

// ---- Step tests ----------------------------------------------------------------------

TEST(StepTest, PriceInStep) {
  struct Case { Extended v, a, b, dir; bool in; };
  // A step holds its start and not its end, so neighbouring steps never both claim a price. Going
  // backward from 3 to 2, 3 is in and 2 is out. A value within the tolerance of a bound counts as
  // that bound: just below 2 it is in, just below 3 it is out. NaN is in no step.
  const Case cases[] = {
      {2, 2, 3, 1, true},
      {3, 2, 3, 1, false},
      {2.5L, 2, 3, 1, true},
      {2, 3, 2, -1, false},
      {3, 3, 2, -1, true},
      {2.5L, 3, 2, -1, true},
      {2.5L, 2, 3, 0, true},    // 0 counts as forward
      {2.5L, 3, 2, 0, false},
      // Tolerance max(1e-16, 1e-16 * min(|x|, |y|)): 2e-16 here.
      {2 - 1.5e-16L, 2, 3, 1, true},
      {2 - 5e-16L, 2, 3, 1, false},
      {3 - 1.5e-16L, 2, 3, 1, false},
      {3 - 5e-16L, 2, 3, 1, true},
      // Relative for large prices: 1e-10 at 1e6.
      {1e6L - 5e-11L, 1e6L, 1e6L + 1, 1, true},
      {1e6L - 5e-10L, 1e6L, 1e6L + 1, 1, false},
      // Absolute floor near zero.
      {-5e-17L, 0, 1, 1, true},
      {std::numeric_limits<Extended>::quiet_NaN(), 2, 3, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PriceInStep(c.v, c.a, c.b, c.dir), c.in)
        << (double)c.v << " in " << (double)c.a << ".." << (double)c.b << " dir " << (double)c.dir;
}

TEST(StepTest, DateInStepComparesCalendarDays) {
  const TDateTime day = 43000;  // a midnight
  struct Case { TDateTime v, a, b; int dir; bool in; };
  // Only the day parts count, with the start day in and the end day out. Backward from day + 1 to
  // day, day + 1.3 is on the start day and is in, while day + 0.7 is on the end day and is out.
  const Case cases[] = {
      {day + 0.5, day, day + 1, 1, true},
      {day + 0.5, day + 0.75, day + 1.25, 1, true},    // A's day, earlier time
      {day + 1.2, day, day + 1, 1, false},             // B's day
      {day - 0.4 * kMillisecond, day, day + 1, 1, true},  // rounds onto A's day
      {day - 0.01, day, day + 1, 1, false},
      {day + 0.7, day + 1, day, -1, false},
      {day + 1.3, day + 1, day, -1, true},
      {day + 0.7, day + 2, day, -1, false},
      {day + 1.7, day + 2, day, -1, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DateInStep(c.v, c.a, c.b, c.dir), c.in)
        << c.v - day << " in " << c.a - day << ".." << c.b - day << " dir " << c.dir;
}

TEST(StepTest, MomentInStepHasMillisecondTolerance) {
  // From noon to one o'clock on the same day, so a test by calendar day could not tell the two
  // ends apart.
  const TDateTime a = 43000.5, b = a + 1.0 / 24;
  struct Case { TDateTime v; int dir; bool in; };
  // Half a millisecond off counts as equal, two milliseconds do not. The tolerance therefore lets
  // in a moment just before the start and shuts out one just before the end.
  const Case forward[] = {
      {a, 1, true},
      {a - 0.5 * kMillisecond, 1, true},
      {a - 2 * kMillisecond, 1, false},
      {b - 0.5 * kMillisecond, 1, false},
      {b - 2 * kMillisecond, 1, true},
      {a + 1.0 / 48, 0, true},
  };
  for (const Case& c : forward)
    EXPECT_EQ(MomentInStep(c.v, a, b, c.dir), c.in) << (c.v - a) * 86400000.0 << " ms";
  EXPECT_TRUE(MomentInStep(b, b, a, -1));
  // Backward, a is the excluded end, and half a millisecond above it still counts as a.
  EXPECT_FALSE(MomentInStep(a + 0.5 * kMillisecond, b, a, -1));
  EXPECT_TRUE(MomentInStep(a + 2 * kMillisecond, b, a, -1));
}

// ---- Geometry ----------------------------------------------------------------------------

TEST(CircleCenterTest, CentreThroughThreePoints) {
  // With a right angle at the first point the centre is the middle of the opposite side, from (10,
  // 0) to (0, 10).
  EXPECT_EQ(CircleCenter(0, 0, 10, 0, 0, 10), (TPoint{5, 5}));
  EXPECT_EQ(CircleCenter(QPointF(0, 0), QPointF(10, 0), QPointF(0, 10)), (TPoint{5, 5}));
  EXPECT_EQ(CircleCenter(-7, 3, 3, -7, 13, 3), (TPoint{3, 3}));
  // Halves go to even: 0.5 -> 0, 1.5 -> 2.
  EXPECT_EQ(CircleCenter(0, 0, 1, 0, 0, 1), (TPoint{0, 0}));
  EXPECT_EQ(CircleCenter(0, 0, 3, 0, 0, 3), (TPoint{2, 2}));
}

TEST(CircleCenterTest, DegenerateInputsGiveDefinedCentres) {
  // Points on one line have no circle, so the middle of the two farthest apart is used, whatever
  // order they come in. With two points equal, that is the middle of the two distinct ones: (3, 4)
  // and (9, 8) give (6, 6).
  EXPECT_EQ(CircleCenter(0, 0, 10, 0, 20, 0), (TPoint{10, 0}));
  EXPECT_EQ(CircleCenter(0, 0, 20, 20, 10, 10), (TPoint{10, 10}));  // farthest pair 1-2
  EXPECT_EQ(CircleCenter(10, 10, 0, 0, 20, 20), (TPoint{10, 10}));  // farthest pair 2-3
  EXPECT_EQ(CircleCenter(3, 4, 3, 4, 3, 4), (TPoint{3, 4}));
  EXPECT_EQ(CircleCenter(3, 4, 3, 4, 9, 8), (TPoint{6, 6}));

  // Nearly collinear: the centre is far beyond int and is clamped, not wrapped.
  const TPoint far = CircleCenter(0, 0, 1e6, 0, 2e6, 1e-6);
  EXPECT_TRUE(far.Y == INT_MAX || far.Y == INT_MIN) << far.Y;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(CircleCenter(nan, 0, 10, 0, 0, 10), (TPoint{0, 0}));
}

// ---- Focus rectangle ---------------------------------------------------------------------

class DrawFocusTest : public testing::Test {
 protected:
  static constexpr QRgb kBase = 0xFF336699u;
  QImage image{12, 8, QImage::Format_ARGB32_Premultiplied};
  void SetUp() override { image.fill(kBase); }
  // The painter is local so that it has finished with the image before a test reads or copies the
  // pixels.
  void Draw(const QRect& rect) {
    QPainter painter(&image);
    DrawFocus(painter, rect);
  }
  QRgb At(int x, int y) const { return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]; }
};

TEST_F(DrawFocusTest, InvertsEverySecondFramePixelOnly) {
  const QRect rect(2, 1, 7, 5);  // x 2..8, y 1..5
  Draw(rect);
  // The three colour bytes are inverted, 0x33 to 0xCC, 0x66 to 0x99 and 0x99 to 0x66, while alpha
  // stays 0xFF.
  const QRgb inverted = 0xFFCC9966u;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const bool onFrame = rect.contains(x, y) && (x == rect.left() || x == rect.right() ||
                                                   y == rect.top() || y == rect.bottom());
      // The dots follow image coordinates, not the rectangle's corner: (2, 1) has an odd sum and
      // stays plain, and (3, 1) is inverted.
      const bool dotted = onFrame && (x + y) % 2 == 0;
      ASSERT_EQ(At(x, y), dotted ? inverted : kBase) << x << "," << y;
    }
}

TEST_F(DrawFocusTest, SecondDrawRestoresEvenForThinRects) {
  // QImage copies share pixels until one is written to, so drawing detaches image and this copy
  // keeps the old ones.
  const QImage before = image;
  // In a rectangle one pixel thin two opposite edges coincide; inverting such a pixel once per
  // edge would cancel out. The last rectangle starts outside the image, so only part of its frame
  // is visible.
  for (const QRect& rect : {QRect(0, 0, 12, 8), QRect(1, 2, 6, 1), QRect(3, 0, 1, 5),
                            QRect(-3, -3, 10, 10)}) {
    SCOPED_TRACE(testing::Message() << rect.x() << "," << rect.y() << " " << rect.width()
                                    << "x" << rect.height());
    Draw(rect);
    // Without this check a DrawFocus that draws nothing would pass the restore check.
    EXPECT_FALSE(image == before);
    Draw(rect);
    EXPECT_TRUE(image == before);
  }
}

TEST_F(DrawFocusTest, LeavesWhiteBrushBlackPenAndPlainComposition) {
  QPainter painter(&image);
  // Brush and pen start with other colours, so the expectations hold only if DrawFocus sets them
  // itself. Callers that need their own pen or brush must set them again afterwards.
  painter.setBrush(Qt::red);
  painter.setPen(Qt::green);
  DrawFocus(painter, QRect(0, 0, 4, 4));
  EXPECT_EQ(painter.brush().color(), QColor(Qt::white));
  EXPECT_EQ(painter.pen().color(), QColor(Qt::black));
  EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
}

}  // namespace
