#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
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

TEST(ResourceImageTest, MissingIconIsNull) {
  for (const char* name : {"", "NoSuchIcon", "TestDisc.png", "TestSquare.bmp", "icons/TestDisc"})
    EXPECT_TRUE(LoadResourceImage(QString::fromLatin1(name)).isNull()) << name;
}

}  // namespace
