#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "resources/BoldOutlines.h"
#include "resources/Resources.h"

namespace {

QFontInfo InfoAt11Px(const QString& family, bool bold = false) {
  QFont font(family);
  font.setPixelSize(11);
  font.setBold(bold);
  return QFontInfo(font);
}

class FontsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterApplicationFonts(); }
};

TEST_F(FontsTest, EmbeddedFontFilesArePresent) {
  for (const char* path : {":/fonts/tahoma.ttf", ":/fonts/tahomabd.ttf", ":/fonts/ComicNeue-Regular.otf",
                           ":/fonts/ComicNeue-Bold.otf", ":/fonts/DejaVuSansCondensed.ttf"}) {
    QFile file(QString::fromLatin1(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    EXPECT_GT(file.size(), 10000) << path;
  }
}

TEST_F(FontsTest, TahomaResolvesToWineTahoma) {
  // The system itself has no Tahoma (fontconfig maps it to some other sans): only the
  // embedded copy can answer here.
  ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("Tahoma")));
  const QFontInfo regular = InfoAt11Px(QStringLiteral("Tahoma"));
  EXPECT_EQ(regular.family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(regular.pixelSize(), 11);
  EXPECT_FALSE(regular.bold());

  // Bold comes from tahomabd.ttf, not from emboldening the regular face.
  const QFontInfo bold = InfoAt11Px(QStringLiteral("Tahoma"), true);
  EXPECT_EQ(bold.family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(bold.styleName(), QStringLiteral("Bold"));
  EXPECT_TRUE(QFontDatabase::styles(QStringLiteral("Tahoma")).contains(QStringLiteral("Bold")));
}

// Text drawn black on white at a device pixel ratio. Ink is the coverage summed over the
// image and divided by the ratio squared, in logical pixels, so that the same outlines give
// the same ink at every ratio; the stem is the coverage of one device row through the
// middle of an "l", divided by the ratio: the stroke's width in logical pixels.
struct TInk {
  qreal Ink = 0;
  qreal Stem = 0;
  int Width = 0;  // inked extent in device pixels
};

QImage TextImage(const QFont& font, qreal ratio, const QString& text) {
  const int size = font.pixelSize();
  QImage image(QSize(size * 8 + 20, size * 2 + 10) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QPointF(2, size * 1.5), text);
  return image;
}

qreal RowCoverage(const QImage& image, int y) {
  qreal sum = 0;
  const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
  for (int x = 0; x < image.width(); ++x) sum += (255 - qGray(row[x])) / 255.0;
  return sum;
}

TInk InkOf(const QString& family, int pixelSize, bool bold, qreal ratio) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  TInk ink;
  const QImage image = TextImage(font, ratio, QStringLiteral("Morvalith Pro"));
  int left = image.width(), right = -1;
  for (int y = 0; y < image.height(); ++y) {
    ink.Ink += RowCoverage(image, y);
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(row[x]) >= 128) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  ink.Ink /= ratio * ratio;
  ink.Width = right < left ? 0 : right - left + 1;
  // Half an x-height above the baseline the "l" is a straight stem.
  const QImage stem = TextImage(font, ratio, QStringLiteral("l"));
  ink.Stem = RowCoverage(stem, int((pixelSize * 1.5 - pixelSize * 0.27) * ratio)) / ratio;
  return ink;
}

// Wine's bold file alone draws strokes as thin as the regular ones: bold must show in the
// pixels, as heavy against the em at a device pixel ratio of 1.5 or 2 as at 1, and at the
// sizes where font engines stop emboldening.
TEST_F(FontsTest, BoldTahomaIsEquallyBoldAtEveryPixelRatio) {
  const QString tahoma = QStringLiteral("Tahoma");
  struct TCase {
    int Size;
    qreal Ratio;
  };
  for (const TCase c : {TCase{11, 1}, TCase{11, 1.5}, TCase{11, 2}, TCase{13, 1}, TCase{13, 2},
                        TCase{20, 2}, TCase{72, 1}}) {
    SCOPED_TRACE(testing::Message() << c.Size << " px at ratio " << c.Ratio);
    const TInk regular = InkOf(tahoma, c.Size, false, c.Ratio);
    const TInk bold = InkOf(tahoma, c.Size, true, c.Ratio);
    // Half as much again; a second emboldening would give twice as much.
    EXPECT_GT(bold.Ink, regular.Ink * 1.4);
    EXPECT_LT(bold.Ink, regular.Ink * 1.8);
    EXPECT_GT(bold.Stem, regular.Stem * 1.35);
    EXPECT_GT(bold.Width, regular.Width * 11 / 10);
    // Bold at this ratio is bold at ratio 1 scaled: the same stem, the same ink but for
    // what hinting at ratio 1 adds.
    const TInk one = InkOf(tahoma, c.Size, true, 1);
    EXPECT_NEAR(bold.Stem / one.Stem, 1.0, 0.04);
    EXPECT_NEAR(bold.Ink / one.Ink, 1.0, 0.07);
  }
  // The regular face stays as it was.
  QFont regular(tahoma);
  regular.setPixelSize(11);
  EXPECT_EQ(QFontMetrics(regular).horizontalAdvance(QStringLiteral("Morvalith Pro")), 64);
}

// The chart draws its texts as outlines laid out at 256 pixels.
TEST_F(FontsTest, BoldTahomaOutlinesAreHeavierAtEverySize) {
  for (const int size : {11, 64, 256}) {
    SCOPED_TRACE(size);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(size);
    QPainterPath regular, bold;
    regular.addText(QPointF(), font, QStringLiteral("l"));
    font.setBold(true);
    bold.addText(QPointF(), font, QStringLiteral("l"));
    EXPECT_NEAR(bold.boundingRect().width() - regular.boundingRect().width(), size / 24.0, size / 200.0);
  }
}

QByteArray ResourceBytes(const char* path) {
  QFile file(QString::fromLatin1(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The area a glyph's outline encloses: its contours' signed areas summed, holes running
// the other way.
qreal Area(const QPainterPath& path) {
  qreal twice = 0;
  for (const QPolygonF& contour : path.toSubpathPolygons())
    for (qsizetype i = 0; i < contour.size(); ++i) {
      const QPointF a = contour[i], b = contour[(i + 1) % contour.size()];
      twice += a.x() * b.y() - b.x() * a.y();
    }
  return std::abs(twice) / 2;
}

QList<quint32> AllGlyphs(const QRawFont& font) {
  const QByteArray maxp = font.fontTable("maxp");
  const int count = maxp.size() >= 6 ? qFromBigEndian<quint16>(maxp.constData() + 4) : 0;
  QList<quint32> glyphs;
  for (int g = 0; g < count; ++g) glyphs.append(quint32(g));
  return glyphs;
}

TEST(EmboldenedFaceTest, GrowsEveryOutlineByTheStrengthAndKeepsTheAdvances) {
  const QByteArray original = ResourceBytes(":/fonts/tahoma.ttf");
  const QByteArray emboldened = EmboldenedFace(original);
  ASSERT_FALSE(emboldened.isEmpty());
  constexpr qreal em = 240;  // the strength, an em over 24, is 10 pixels
  const QRawFont before(original, em), after(emboldened, em);
  ASSERT_TRUE(before.isValid());
  ASSERT_TRUE(after.isValid());
  EXPECT_EQ(after.familyName(), before.familyName());
  EXPECT_EQ(after.styleName(), before.styleName());
  EXPECT_EQ(after.weight(), before.weight());

  const QList<quint32> glyphs = AllGlyphs(before);
  ASSERT_GT(glyphs.size(), 500);
  EXPECT_EQ(after.advancesForGlyphIndexes(glyphs), before.advancesForGlyphIndexes(glyphs));
  // Every outline gains ink and no side of its box moves inwards; corners may reach out
  // further than the strength, as mitred joins do.
  int grown = 0;
  for (const quint32 g : glyphs) {
    const QPainterPath was = before.pathForGlyph(g), is = after.pathForGlyph(g);
    if (was.isEmpty()) continue;
    SCOPED_TRACE(g);
    EXPECT_GT(Area(is), Area(was) * 1.2);
    const QRectF from = was.boundingRect(), to = is.boundingRect();
    EXPECT_LE(to.left(), from.left() + 0.2);
    EXPECT_LE(to.top(), from.top() + 0.2);
    EXPECT_GE(to.right(), from.right() - 0.2);
    EXPECT_GE(to.bottom(), from.bottom() - 0.2);
    ++grown;
  }
  EXPECT_GT(grown, 500);
  // Stems and bowls, and a composite of e and an accent: wider to the right and taller
  // upwards by the strength, the left edge and the baseline side where they were.
  const QString letters = QStringLiteral("lIHoe\u00e9");
  QList<quint32> indexes = before.glyphIndexesForString(letters);
  for (qsizetype i = 0; i < indexes.size(); ++i) {
    SCOPED_TRACE(letters.mid(i, 1).toStdString());
    const QRectF from = before.pathForGlyph(indexes[i]).boundingRect();
    const QRectF to = after.pathForGlyph(indexes[i]).boundingRect();
    EXPECT_NEAR(to.width(), from.width() + 10, 0.2);
    EXPECT_NEAR(to.height(), from.height() + 10, 0.2);
    EXPECT_NEAR(to.left(), from.left(), 0.2);
    EXPECT_NEAR(to.bottom(), from.bottom(), 0.2);
  }
  // The whole file sums to the magic number of the format.
  quint32 sum = 0;
  for (qsizetype i = 0; i + 4 <= emboldened.size(); i += 4) sum += qFromBigEndian<quint32>(emboldened.constData() + i);
  EXPECT_EQ(emboldened.size() % 4, 0);
  EXPECT_EQ(sum, 0xB1B0AFBAu);
}

// Rewriting the outlines loses nothing: at no strength every glyph is as it was.
TEST(EmboldenedFaceTest, RewritesOutlinesExactly) {
  for (const char* path : {":/fonts/tahoma.ttf", ":/fonts/DejaVuSansCondensed.ttf"}) {
    SCOPED_TRACE(path);
    const QByteArray original = ResourceBytes(path);
    const QRawFont before(original, 2048, QFont::PreferNoHinting);
    const QRawFont after(EmboldenedFace(original, 0), 2048, QFont::PreferNoHinting);
    ASSERT_TRUE(after.isValid());
    int differ = 0;
    for (const quint32 g : AllGlyphs(before)) differ += before.pathForGlyph(g) != after.pathForGlyph(g);
    EXPECT_EQ(differ, 0);
  }
}

TEST(EmboldenedFaceTest, BrokenFontsGiveNothing) {
  const QByteArray tahoma = ResourceBytes(":/fonts/tahoma.ttf");
  ASSERT_FALSE(tahoma.isEmpty());
  // The table record of tag, and a copy with a 16-bit field of that table set to value.
  auto record = [&](const char* tag) {
    for (qsizetype at = 12; at + 16 <= tahoma.size(); at += 16)
      if (tahoma.mid(at, 4) == tag) return at;
    return qsizetype(-1);
  };
  auto withField = [&](const char* tag, int field, quint16 value) {
    QByteArray font = tahoma;
    qToBigEndian(value, font.data() + qFromBigEndian<quint32>(font.constData() + record(tag) + 8) + field);
    return font;
  };
  QByteArray glyfBeyondEnd = tahoma;
  qToBigEndian<quint32>(quint32(tahoma.size()), glyfBeyondEnd.data() + record("glyf") + 8);
  QByteArray noGlyf = tahoma;
  noGlyf.replace(record("glyf"), 4, "glyX");
  struct TCase {
    const char* What;
    QByteArray Font;
  };
  const TCase cases[] = {
      {"empty", QByteArray()},
      {"a header of 127 tables", QByteArray("\0\1\0\0\0\x7f\0\0\0\0\0\0", 12)},
      {"the first 200 bytes", tahoma.left(200)},
      {"glyph outlines in CFF", ResourceBytes(":/fonts/ComicNeue-Regular.otf")},
      {"a table past the end", glyfBeyondEnd},
      {"no glyph table", noGlyf},
      {"more glyphs than locations", withField("maxp", 4, 0xFFFF)},
      {"no horizontal metrics", withField("hhea", 34, 0)},
      {"locations past the glyphs", withField("loca", 20, 0xFFFF)},
  };
  for (const TCase& c : cases) EXPECT_TRUE(EmboldenedFace(c.Font).isEmpty()) << c.What;
}

TEST_F(FontsTest, ComicSansMsDrawsComicNeue) {
  EXPECT_TRUE(QFont::substitutes(QStringLiteral("Comic Sans MS")).contains(QStringLiteral("Comic Neue"), Qt::CaseInsensitive));
  EXPECT_EQ(InfoAt11Px(QStringLiteral("Comic Sans MS")).family(), QStringLiteral("Comic Neue"));
  EXPECT_EQ(InfoAt11Px(QStringLiteral("Comic Sans MS"), true).styleName(), QStringLiteral("Bold"));

  QFont comic(QStringLiteral("Comic Sans MS"));
  comic.setPixelSize(11);
  QFont neue(QStringLiteral("Comic Neue"));
  neue.setPixelSize(11);
  EXPECT_EQ(QFontMetrics(comic).horizontalAdvance(QStringLiteral("Radix 123")),
            QFontMetrics(neue).horizontalAdvance(QStringLiteral("Radix 123")));
}

TEST_F(FontsTest, NumericFontIsCondensedAndReachableByItsFace) {
  const QFontInfo numeric = InfoAt11Px(NumericFontFamily());
  EXPECT_EQ(numeric.family(), NumericFontFamily());
  EXPECT_EQ(InfoAt11Px(QStringLiteral("Numeric Sans Serif")).family(), NumericFontFamily());

  // The condensed face, not the regular width of its wider sibling.
  EXPECT_TRUE(numeric.styleName().contains(QStringLiteral("Condensed"))) << numeric.styleName().toStdString();
  QFont numericFont(NumericFontFamily());
  numericFont.setPixelSize(11);
  QFont wide(QStringLiteral("DejaVu Sans"));
  wide.setPixelSize(11);
  const QString digits = QStringLiteral("0123456789");
  EXPECT_LT(QFontMetrics(numericFont).horizontalAdvance(digits), QFontMetrics(wide).horizontalAdvance(digits));
}

TEST_F(FontsTest, RegisteringTwiceAddsNoSecondCopy) {
  const QStringList before = QFontDatabase::families();
  RegisterApplicationFonts();
  EXPECT_EQ(QFontDatabase::families(), before);
  EXPECT_EQ(QFont::substitutes(QStringLiteral("Comic Sans MS")).filter(QStringLiteral("Comic Neue"), Qt::CaseInsensitive).size(), 1);
}

// The test binary embeds its own icons under :/icons/ beside the program's.
TEST(ResourceImageTest, FindsIconsByNameWithoutRegardToCase) {
  struct Case {
    const char* name;
    QSize size;
  };
  for (const Case& c : {Case{"TestDisc", QSize(16, 12)}, Case{"testdisc", QSize(16, 12)},
                        Case{"TESTDISC.SVG", QSize(16, 12)}, Case{"testsquare", QSize(4, 4)},
                        Case{"TestSquare.svg", QSize(4, 4)}}) {
    const QImage image = LoadResourceImage(QString::fromLatin1(c.name));
    ASSERT_FALSE(image.isNull()) << c.name;
    EXPECT_EQ(image.size(), c.size) << c.name;
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied) << c.name;
  }
}

TEST(ResourceImageTest, PrefersPngAndDecodesColoursAndAlpha) {
  // TestSquare exists as a half-transparent green PNG and as an opaque blue SVG.
  const QImage byName = LoadResourceImage(QStringLiteral("TestSquare"));
  const QColor png = byName.pixelColor(1, 1);
  EXPECT_EQ(png.green(), 255);
  EXPECT_EQ(png.blue(), 0);
  EXPECT_NEAR(png.alpha(), 128, 1);

  const QColor svg = LoadResourceImage(QStringLiteral("testsquare.SVG")).pixelColor(1, 1);
  EXPECT_EQ(svg.blue(), 255);
  EXPECT_EQ(svg.alpha(), 255);

  // The SVG's left half is red, its right half transparent.
  const QImage disc = LoadResourceImage(QStringLiteral("TestDisc"));
  EXPECT_EQ(disc.pixelColor(2, 6).red(), 255);
  EXPECT_EQ(disc.pixelColor(12, 6).alpha(), 0);
}

TEST(ResourceImageTest, DrawsAtARequestedSize) {
  EXPECT_EQ(LoadResourceImage(QStringLiteral("TestDisc"), QSize(32, 24)).size(), QSize(32, 24));
  EXPECT_EQ(LoadResourceImage(QStringLiteral("TestSquare"), QSize(8, 8)).size(), QSize(8, 8));
  EXPECT_EQ(LoadResourceImage(QStringLiteral("TestSquare"), QSize()).size(), QSize(4, 4));
}

TEST(ReadPngFileTest, ReadsPngsAndWhatElseQImageReads) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage picture(7, 5, QImage::Format_ARGB32);
  picture.fill(QColor(10, 200, 30));
  struct TCase {
    const char* file;
    const char* format;  // written as; null: not an image at all
  };
  const TCase cases[] = {{"flag.png", "PNG"}, {"bitmap.png", "BMP"}, {"plain.png", nullptr}};
  for (const TCase& c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.file));
    if (c.format) {
      ASSERT_TRUE(picture.save(path, c.format));
    } else {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("no picture here");
    }
    const QImage image = ReadPngFile(path);
    EXPECT_EQ(image.isNull(), c.format == nullptr) << c.file;
    if (c.format) {
      EXPECT_EQ(image.pixelColor(6, 4), QColor(10, 200, 30)) << c.file;
    }
  }
  EXPECT_TRUE(ReadPngFile(dir.filePath(QStringLiteral("missing.png"))).isNull());
}

TEST(ResourceImageTest, MissingIconIsNull) {
  for (const char* name : {"", "NoSuchIcon", "TestDisc.png", "TestSquare.bmp", "icons/TestDisc"})
    EXPECT_TRUE(LoadResourceImage(QString::fromLatin1(name)).isNull()) << name;
}

}  // namespace
