/*
 * Provides the shared helpers for chart drawing: colour lookup and arithmetic, filters over image
 * pixels, angles and circle centres, tests whether a value lies in a step, a focus frame and a
 * lightness change. The image filters differ only in the function they hand to ForEachPixel, which
 * deals with the pixel format. The three step tests likewise share InStep and differ in what they
 * count as equal. Colour work is done in integers with the rounding spelled out, and nothing is
 * remembered between calls.
 */
#include "chart/ChartHelpers.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRgb>
#include <climits>
#include <numbers>

#include "chart/DateUtils.h"

// ColorNameCount has to match the number of rows: one row too many does not compile, while a
// missing one leaves a zeroed entry at the end that ColorByName would still visit.
const std::array<TColorName, ColorNameCount> ColorNames = {{
    {0, 0, 0, "Black"},
    {184, 84, 27, "Caramel"},
    {232, 185, 0, "Gold"},
    {0, 127, 56, "Forest"},
    {0, 107, 80, "Jungle"},
    {0, 90, 95, "Sapphire"},
    {0, 65, 127, "Cobalt"},
    {42, 18, 103, "Indigo"},
    {123, 0, 104, "Purple"},
    {170, 25, 104, "Orchid"},
    {170, 25, 25, "Lava"},
    {73, 52, 16, "Brown"},
    {103, 105, 101, "Gray"},
    {215, 91, 30, "Orange"},
    {245, 204, 0, "Sunny"},
    {0, 153, 60, "Green"},
    {0, 132, 95, "Pine"},
    {0, 114, 120, "Cuprum"},
    {0, 84, 154, "Sea"},
    {69, 35, 127, "Violet"},
    {149, 5, 125, "Lilac"},
    {201, 6, 115, "Ruby"},
    {201, 6, 6, "Cherry"},
    {105, 81, 43, "Chocolate"},
    {152, 154, 149, "Asphalt"},
    {239, 132, 65, "Carrot"},
    {255, 227, 0, "Yellow"},
    {72, 177, 60, "Lime"},
    {0, 167, 120, "Clover"},
    {0, 137, 144, "Teal"},
    {0, 105, 186, "Blue"},
    {88, 55, 150, "Plum"},
    {173, 54, 150, "Magenta"},
    {231, 0, 130, "Pink"},
    {231, 15, 0, "Red"},
    {134, 99, 39, "Wood"},
    {196, 199, 193, "Smoke"},
    {244, 169, 122, "Peach"},
    {255, 238, 103, "Lemon"},
    {136, 194, 101, "Pistachio"},
    {0, 190, 136, "Emerald"},
    {0, 180, 190, "Turquoise"},
    {60, 131, 208, "Cornflower"},
    {118, 92, 169, "Lavender"},
    {189, 97, 168, "Heliotrope"},
    {236, 100, 159, "Rose"},
    {236, 105, 100, "Coral"},
    {158, 124, 66, "Camel"},
    {218, 221, 215, "Ghost"},
    {244, 197, 152, "Apricot"},
    {255, 244, 167, "Cream"},
    {189, 217, 158, "Pear"},
    {0, 212, 152, "Caribbean"},
    {0, 205, 212, "Cyan"},
    {115, 162, 215, "Iceberg"},
    {157, 138, 196, "Amethyst"},
    {203, 132, 188, "Mauve"},
    {243, 146, 188, "Carnation"},
    {243, 150, 146, "Salmon"},
    {190, 161, 111, "Sand"},
    {255, 255, 255, "White"},
    {253, 223, 188, "Papaya"},
    {255, 248, 209, "Ivory"},
    {222, 236, 203, "Honey"},
    {167, 226, 207, "Aquamarine"},
    {181, 227, 229, "Sky"},
    {177, 202, 232, "Water"},
    {204, 191, 224, "Wisteria"},
    {236, 194, 221, "Blossom"},
    {250, 210, 227, "Blush"},
    {250, 212, 210, "Seashell"},
    {227, 198, 149, "Wheat"},
}};

// Searches from the front for an exact, case-sensitive match, so "gold" does not find "Gold". An
// unknown name gives 0.
TColor ColorByName(const QString& name) {
  for (const TColorName& entry : ColorNames)
    if (name == QLatin1StringView(entry.Name)) return ColorOf(entry);
  return 0;
}

// Each channel goes to its far end on its own, so the result need not be black or white: (200,
// 100, 30) gives (0, 255, 255). The alpha of c is ignored and the result is opaque.
TColor ContrastColor(TColor c) {
  const auto flip = [](int channel) { return channel < 128 ? 255u : 0u; };
  return 0xFF000000u | (flip(RedOf(c)) << 16) | (flip(GreenOf(c)) << 8) | flip(BlueOf(c));
}

TColor MixColors(TColor a, TColor b) {
  // Halves are dropped, so 0 and 255 mix to 127.
  const auto mix = [](int x, int y) { return TColor((x + y) / 2); };
  return 0xFF000000u | (mix(RedOf(a), RedOf(b)) << 16) | (mix(GreenOf(a), GreenOf(b)) << 8) |
         mix(BlueOf(a), BlueOf(b));
}

TColor WithAlpha(TColor c, uint8_t alpha) { return (c & 0x00FFFFFFu) | (TColor(alpha) << 24); }

namespace {

// n / d rounded half away from zero, d > 0.
int64_t DivRoundAway(int64_t n, int64_t d) {
  // Works on the magnitude and puts the sign back, which makes halves go away from zero on both
  // sides. For -5 / 2, q is 12, and 12 / 4 gives -3.
  const int64_t q = (n < 0 ? -n : n) * 2 + d;
  return n < 0 ? -(q / (2 * d)) : q / (2 * d);
}

// n / 255 rounded to nearest for n >= 0. 2n is even and 255 odd, so no half ever
// arises and the direction of ties does not matter.
int DivRound255(int64_t n) { return int((2 * n + 255) / 510); }

// Runs f over the straight ARGB value of every pixel. Premultiplied images are
// unpremultiplied around the call, as a lock for straight ARGB would do.
template <typename F>
void ForEachPixel(QImage& image, F f) {
  if (image.isNull()) return;
  const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
  // Any other format is converted in place and not converted back, so the caller's image is ARGB32
  // afterwards.
  if (!premultiplied && image.format() != QImage::Format_ARGB32)
    image.convertTo(QImage::Format_ARGB32);
  const int width = image.width();
  for (int y = 0; y < image.height(); ++y) {
    // The non-const scanLine detaches shared pixel data, so other QImage copies keep their old
    // pixels.
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      // The filters mix channels without regard to alpha, which is only right for straight values.
      // A fully transparent premultiplied pixel has no colour to recover, and whatever f gives it
      // is dropped again by qPremultiply.
      QRgb p = premultiplied ? qUnpremultiply(line[x]) : line[x];
      p = f(p);
      line[x] = premultiplied ? qPremultiply(p) : p;
    }
  }
}

}  // namespace

void BrightenPng(QImage& image, int percent) {
  const auto brighten = [percent](int c) {
    // The change is a share of the channel itself, so black stays black at any percentage. At 50
    // percent a channel of 200 reaches 300 before ClampByte; at -25 percent it becomes 150.
    return ClampByte(c + DivRoundAway(int64_t(c) * percent, 100));
  };
  ForEachPixel(image, [&](QRgb p) {
    return qRgba(brighten(qRed(p)), brighten(qGreen(p)), brighten(qBlue(p)), qAlpha(p));
  });
}

void DesaturatePng(QImage& image, int amount) {
  // Keeps both weights below from going negative. They are (amount + 1) / 255 for grey and (254 -
  // amount) / 255 for colour, so they add up to one. At 254 only grey is left, while 0 still mixes
  // in 1 / 255 of it.
  amount = amount < 0 ? 0 : amount > 254 ? 254 : amount;
  ForEachPixel(image, [amount](QRgb p) {
    // round(0.3 R + 0.59 G + 0.11 B) in exact integers, halves to even.
    const int n = 30 * qRed(p) + 59 * qGreen(p) + 11 * qBlue(p);
    int grey = n / 100;
    const int rest = n % 100;
    // n = 250 leaves 50 over an even 2 and stays 2; n = 350 leaves 50 over an odd 3 and becomes 4.
    if (rest > 50 || (rest == 50 && grey % 2 != 0)) ++grey;
    const int greyPart = DivRound255(int64_t(grey) * (amount + 1));
    const auto blend = [&](int c) {
      return ClampByte(DivRound255(int64_t(c) * (254 - amount)) + greyPart);
    };
    return qRgba(blend(qRed(p)), blend(qGreen(p)), blend(qBlue(p)), qAlpha(p));
  });
}

void TintPng(QImage& image, TColor tint) {
  const int tr = RedOf(tint), tg = GreenOf(tint), tb = BlueOf(tint);
  // t * (1 - c / 255) + c = (t * (255 - c) + 255 c) / 255
  const auto screen = [](int t, int c) { return ClampByte(DivRound255(t * (255 - c) + 255 * c)); };
  ForEachPixel(image, [&](QRgb p) {
    return qRgba(screen(tr, qRed(p)), screen(tg, qGreen(p)), screen(tb, qBlue(p)), qAlpha(p));
  });
}

void FadePng(QImage& image, int percent) {
  ForEachPixel(image, [percent](QRgb p) {
    // Only alpha is scaled, since ForEachPixel supplies straight colours. At 50 percent an alpha
    // of 101 becomes 51.
    return qRgba(qRed(p), qGreen(p), qBlue(p),
                 ClampByte(DivRoundAway(int64_t(qAlpha(p)) * percent, 100)));
  });
}

// Shifts by one hour at most, so only input from -60 to 119 ends up in 0 to 59: -5 gives 55 and 60
// gives 0.
int NormalizeMinute(int minutes) {
  if (minutes < 0) return minutes + 60;
  if (minutes >= 60) return minutes - 60;
  return minutes;
}

// The angle of the direction from p2 to p1, with y taken upwards and zero pointing right. Before
// the sign is chosen it lies between -pi/2 and 3 pi/2. Two equal points count as vertical and give
// -pi/2.
double DirectionAngle(TPoint p1, TPoint p2, bool counterclockwise) {
  const double dx = double(p1.X) - double(p2.X);
  double angle;
  if (dx == 0)
    angle = double(p1.Y) - double(p2.Y) < 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
  else {
    angle = std::atan((double(p2.Y) - double(p1.Y)) / dx);
    // The arctangent covers only the right half plane, so directions to the left need half a turn
    // more. For p1 (0, 0) and p2 (10, 10) it yields -pi/4, corrected to 3 pi/4, up and to the
    // left.
    if (dx < 0) angle += std::numbers::pi;
  }
  return counterclockwise ? angle : -angle;
}

int RadiansToDegrees(double radians) {
  const double degrees = NormalizeAngle(radians * 180.0 / std::numbers::pi, true);
  return RoundClamped<int>(degrees);
}

namespace {

bool SamePrice(Extended x, Extended y) {
  const Extended smaller = std::min(std::fabs(x), std::fabs(y));
  // The tolerance is absolute for prices below 1 and relative above: at 50000 it is 5e-12.
  return std::fabs(x - y) <= std::max(1e-16L, 1e-16L * smaller);
}

bool SameCalendarDay(TDateTime x, TDateTime y) {
  return std::trunc(x) == std::trunc(y) || SameDay(x, y);
}

bool SameInstant(TDateTime x, TDateTime y) {
  // The constant is one millisecond as a fraction of a day.
  return std::fabs(x - y) < 1.0 / 86400000.0 || SameMoment(x, y);
}

// Forward: a <= v < b; backward: b < v <= a; "<" meaning smaller and not equal.
template <typename T, typename Equal>
bool InStep(T v, T a, T b, bool forward, Equal equal) {
  // Strictly less also means not equal within tolerance, so a value a hair below b already counts
  // as b and falls to the next step. Consecutive steps therefore do not both claim their common
  // end. Forward from 10 to 20 holds 10 but not 20, backward from 20 to 10 holds 20 but not 10,
  // and a step with equal ends holds nothing.
  const auto less = [&](T x, T y) { return x < y && !equal(x, y); };
  const auto lessOrEqual = [&](T x, T y) { return x < y || equal(x, y); };
  return forward ? lessOrEqual(a, v) && less(v, b) : less(b, v) && lessOrEqual(v, a);
}

}  // namespace

bool PriceInStep(Extended v, Extended a, Extended b, Extended dir) {
  // Written as a negation so that zero, and NaN too, counts as forward.
  return InStep(v, a, b, !(dir < 0), SamePrice);
}

bool DateInStep(TDateTime v, TDateTime a, TDateTime b, int dir) {
  return InStep(v, a, b, dir >= 0, SameCalendarDay);
}

bool MomentInStep(TDateTime v, TDateTime a, TDateTime b, int dir) {
  return InStep(v, a, b, dir >= 0, SameInstant);
}

namespace {


}  // namespace

TPoint CircleCenter(double x1, double y1, double x2, double y2, double x3, double y3) {
  const double a = x2 - x1, b = y2 - y1, c = x3 - x1, d = y3 - y1;
  // e and f are the differences of the squared distances from the origin. With them, the
  // conditions that the centre is equally far from points 1 and 2, and from 1 and 3, become two
  // linear equations. For (0, 0), (4, 0), (0, 4), e and f are 16 and g is 32, so the centre is (2,
  // 2).
  const double e = (x1 + x2) * a + (y1 + y2) * b;
  const double f = (x1 + x3) * c + (y1 + y3) * d;
  const double g = 2 * ((y3 - y2) * a - (x3 - x2) * b);
  double cx, cy;
  if (g != 0) {
    cx = (d * e - b * f) / g;
    cy = (a * f - c * e) / g;
  } else {
    // No circle through points on one line: take the middle of the farthest pair.
    const auto dist = [](double ax, double ay, double bx, double by) {
      return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
    };
    // Squared distances are enough for comparing. On a tie the pair of points 1 and 2 wins, then 1
    // and 3.
    const double d12 = dist(x1, y1, x2, y2), d13 = dist(x1, y1, x3, y3),
                 d23 = dist(x2, y2, x3, y3);
    if (d12 >= d13 && d12 >= d23) {
      cx = (x1 + x2) / 2;
      cy = (y1 + y2) / 2;
    } else if (d13 >= d23) {
      cx = (x1 + x3) / 2;
      cy = (y1 + y3) / 2;
    } else {
      cx = (x2 + x3) / 2;
      cy = (y2 + y3) / 2;
    }
  }
  return {RoundToInt(cx), RoundToInt(cy)};
}

TPoint CircleCenter(QPointF p1, QPointF p2, QPointF p3) {
  return CircleCenter(p1.x(), p1.y(), p2.x(), p2.y(), p3.x(), p3.y());
}

void DrawFocus(QPainter& painter, const QRect& rect) {
  if (!painter.isActive()) return;
  // Set outside the save and restore below, so the caller's painter keeps this brush and pen
  // afterwards, even when rect is empty.
  painter.setBrush(Qt::white);
  painter.setPen(Qt::black);
  if (rect.isEmpty()) return;
  // Every second pixel of the frame, each pixel once, so a second call undoes the first.
  const int left = rect.left(), top = rect.top(), right = rect.right(), bottom = rect.bottom();
  const auto dotted = [](int x, int y) { return ((x + y) & 1) == 0; };
  QPolygon dots;
  for (int x = left; x <= right; ++x) {
    if (dotted(x, top)) dots << QPoint(x, top);
    // In a frame one pixel high both edges are the same row, and a dot drawn twice would cancel
    // itself under XOR. The test on left and right below does the same for one pixel width.
    if (bottom != top && dotted(x, bottom)) dots << QPoint(x, bottom);
  }
  for (int y = top + 1; y < bottom; ++y) {
    if (dotted(left, y)) dots << QPoint(left, y);
    if (right != left && dotted(right, y)) dots << QPoint(right, y);
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  // XOR with white inverts every colour bit, which is what makes a second call restore the pixels.
  // Antialiasing is off so that dots cover whole pixels.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(QPen(QColor(255, 255, 255), 0));
  painter.drawPoints(dots);
  painter.restore();
}

// ---- Lightness -------------------------------------------------------------------------------

namespace {

// Hue, lightness and saturation all run from 0 to 240, so a sixth of the colour circle is 40.
constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;

struct THls {
  int H, L, S;
};

THls RgbToHls(int r, int g, int b) {
  const int high = std::max({r, g, b});
  const int low = std::min({r, g, b});
  THls hls{kHlsMax * 2 / 3, ((high + low) * kHlsMax + kRgbMax) / (2 * kRgbMax), 0};
  if (high == low) return hls;  // grey: no hue
  const int range = high - low;
  // Neither divisor can be zero: high and low differ here, so their sum is above 0 and below 510.
  hls.S = hls.L <= kHlsMax / 2
              ? (range * kHlsMax + (high + low) / 2) / (high + low)
              : (range * kHlsMax + (2 * kRgbMax - high - low) / 2) / (2 * kRgbMax - high - low);
  auto delta = [&](int channel) { return ((high - channel) * (kHlsMax / 6) + range / 2) / range; };
  if (r == high)
    hls.H = delta(b) - delta(g);
  else if (g == high)
    hls.H = kHlsMax / 3 + delta(r) - delta(b);
  else
    hls.H = 2 * kHlsMax / 3 + delta(g) - delta(r);
  // A red that leans to blue comes out negative: (255, 0, 128) gives 20 - 40 = -20, wrapped to
  // 220.
  if (hls.H < 0) hls.H += kHlsMax;
  if (hls.H > kHlsMax) hls.H -= kHlsMax;
  return hls;
}

int HueToChannel(int m1, int m2, int hue) {
  // One wrap is enough, because LighterColor passes a hue of 0 to 240 shifted by at most 80.
  if (hue < 0) hue += kHlsMax;
  if (hue > kHlsMax) hue -= kHlsMax;
  // Over the circle a channel climbs from m1 to m2 up to hue 40, holds m2 until 120, falls back by
  // 160 and stays at m1. Adding 20 before dividing by 40 rounds to nearest.
  if (hue < kHlsMax / 6) return m1 + ((m2 - m1) * hue + kHlsMax / 12) / (kHlsMax / 6);
  if (hue < kHlsMax / 2) return m2;
  if (hue < kHlsMax * 2 / 3)
    return m1 + ((m2 - m1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
  return m1;
}

}  // namespace

TColor LighterColor(TColor c, int amount) {
  THls hls = RgbToHls(RedOf(c), GreenOf(c), BlueOf(c));
  // amount is in steps of the 240 scale, and a negative one darkens.
  hls.L = std::clamp(hls.L + amount, 0, kHlsMax);
  int r, g, b;
  if (hls.S == 0) {
    // Truncates, so even an amount of 0 can shift a grey: 128 has lightness 120 and comes back as
    // 127.
    r = g = b = hls.L * kRgbMax / kHlsMax;
  } else {
    // m2 is the highest and m1 the lowest channel level, with the lightness midway between. Pure
    // red lightened by 60 has lightness 180, so m2 is 240 and m1 is 120, and the result is (255,
    // 128, 128).
    const int m2 = hls.L <= kHlsMax / 2 ? (hls.L * (kHlsMax + hls.S) + kHlsMax / 2) / kHlsMax
                                        : hls.L + hls.S - (hls.L * hls.S + kHlsMax / 2) / kHlsMax;
    const int m1 = 2 * hls.L - m2;
    auto channel = [&](int hue) {
      return ClampByte((HueToChannel(m1, m2, hue) * kRgbMax + kHlsMax / 2) / kHlsMax);
    };
    r = channel(hls.H + kHlsMax / 3);
    g = channel(hls.H);
    b = channel(hls.H - kHlsMax / 3);
  }
  return (c & 0xFF000000u) | (TColor(r) << 16) | (TColor(g) << 8) | TColor(b);
}
