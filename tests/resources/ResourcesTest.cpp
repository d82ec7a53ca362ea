#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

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

// The inked extent and the count of dark pixels of a text drawn black on white.
struct TInk {
  int Width = 0;
  int Dark = 0;
};

TInk InkOf(const QString& family, int pixelSize, bool bold, const QString& text) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  QImage image(300, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QPoint(2, 28), text);
  painter.end();
  TInk ink;
  int left = image.width(), right = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        ++ink.Dark;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ink.Width = right < left ? 0 : right - left + 1;
  return ink;
}

// Wine's bold file alone draws strokes as thin as the regular ones: bold must show in
// the pixels, wider and darker, at the sizes the window uses.
TEST_F(FontsTest, BoldTahomaDrawsBolder) {
  for (const int size : {11, 13}) {
    SCOPED_TRACE(size);
    const TInk regular = InkOf(QStringLiteral("Tahoma"), size, false, QStringLiteral("Morvalith Pro"));
    const TInk bold = InkOf(QStringLiteral("Tahoma"), size, true, QStringLiteral("Morvalith Pro"));
    EXPECT_GT(bold.Width, regular.Width * 11 / 10);
    EXPECT_GT(bold.Dark, regular.Dark * 13 / 10);
  }
  // The regular face stays as it was.
  QFont regular(QStringLiteral("Tahoma"));
  regular.setPixelSize(11);
  EXPECT_EQ(QFontMetrics(regular).horizontalAdvance(QStringLiteral("Morvalith Pro")), 64);
}

TEST(EmboldenedFace, MarksTheFaceMediumAndNotBoldAndLeavesShortDataAlone) {
  QFile file(QStringLiteral(":/fonts/tahomabd.ttf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray original = file.readAll();
  const QByteArray patched = EmboldenedFace(original);
  ASSERT_EQ(patched.size(), original.size());
  int changed = 0;
  for (qsizetype i = 0; i < original.size(); ++i) changed += original[i] != patched[i];
  EXPECT_GE(changed, 2);
  EXPECT_LE(changed, 4);  // the weight class, fsSelection's bold bit, macStyle's bold bit
  for (const QByteArray& broken : {QByteArray(), QByteArray("\0\1\0\0\0\x7f\0\0\0\0\0\0", 12), original.left(200)})
    EXPECT_EQ(EmboldenedFace(broken).size(), broken.size());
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
    if (c.format) EXPECT_EQ(image.pixelColor(6, 4), QColor(10, 200, 30)) << c.file;
  }
  EXPECT_TRUE(ReadPngFile(dir.filePath(QStringLiteral("missing.png"))).isNull());
}

TEST(ResourceImageTest, MissingIconIsNull) {
  for (const char* name : {"", "NoSuchIcon", "TestDisc.png", "TestSquare.bmp", "icons/TestDisc"})
    EXPECT_TRUE(LoadResourceImage(QString::fromLatin1(name)).isNull()) << name;
}

}  // namespace
