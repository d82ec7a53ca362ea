#include <QCursor>
#include <QPixmap>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

#include <cmath>
#include <future>

#include "chart/render/ScreenPanels.h"
#include "resources/Icons.h"
#include "resources/Resources.h"

namespace {

struct TInk {
  int Pixels = 0;          // pixels with any alpha
  double AlphaSum = 0;     // alpha-weighted sums of the straight colour
  double LumaSum = 0;
  int MaxChroma = 0;       // largest channel spread of a pixel with real coverage
};

TInk InkOf(const QImage& image) {
  TInk ink;
  const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < straight.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
    for (int x = 0; x < straight.width(); ++x) {
      const int a = qAlpha(line[x]);
      if (a == 0) continue;
      ++ink.Pixels;
      const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
      ink.AlphaSum += a;
      ink.LumaSum += a * (0.3 * r + 0.59 * g + 0.11 * b);
      if (a >= 64) ink.MaxChroma = std::max(ink.MaxChroma, std::max({r, g, b}) - std::min({r, g, b}));
    }
  }
  return ink;
}

TEST(IconsTest, EveryRendererIconExistsAtItsSize) {
  ASSERT_EQ(RendererIconNames().size(), qsizetype(RendererIcons().size()));
  for (const TRendererIcon& icon : RendererIcons()) {
    const QString name = QString::fromLatin1(icon.Name);
    const QImage image = LoadIcon(name);
    ASSERT_FALSE(image.isNull()) << icon.Name;
    EXPECT_EQ(image.size(), QSize(icon.Width, icon.Height)) << icon.Name;
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied) << icon.Name;
    // Resource names compare without regard to case.
    EXPECT_EQ(LoadIcon(name.toLower()).size(), image.size()) << icon.Name;
    EXPECT_EQ(LoadIcon(name.toUpper()), image) << icon.Name;
  }
}

TEST(IconsTest, PaintersAskForTheNamesTheirTablesGive) {
  // The families of names the painters build by rule, each checked against the table.
  const QSet<QString> names(RendererIconNames().begin(), RendererIconNames().end());
  auto expectAll = [&](std::initializer_list<const char*> stems, const char* suffix) {
    for (const char* stem : stems)
      EXPECT_TRUE(names.contains(QString::fromLatin1(stem) + QString::fromLatin1(suffix)))
          << stem << suffix;
  };
  expectAll({"Sun", "Earth", "Moon", "Mercury", "Venus", "Mars", "Ceres", "Jupiter", "Saturn",
             "Uranus", "Neptune", "Pluto", "Eris"},
            "Icon");
  expectAll({"Sun", "Earth", "Moon", "Mercury", "Venus", "Mars", "Ceres", "Jupiter", "Saturn",
             "Uranus", "Neptune", "Pluto", "Eris"},
            "IconOdd");
  expectAll({"Quote", "Sun", "Earth", "Moon", "Mercury", "Venus", "Mars", "Ceres", "Jupiter",
             "Saturn", "Uranus", "Neptune", "Pluto", "Eris", "Summary", "Average"},
            "");
  expectAll({"NewMoon", "WaxingCrescent", "FirstQuarter", "WaxingGibbous", "FullMoon",
             "WaningGibbous", "LastQuarter", "WaningCrescent"},
            "Icon");
  expectAll({"NewMoon", "WaxingCrescent", "FirstQuarter", "WaxingGibbous", "FullMoon",
             "WaningGibbous", "LastQuarter", "WaningCrescent", "SolarEclipse", "LunarEclipse"},
            "");
  expectAll({"Triangle", "Square", "Pentagon", "Hexagon", "Septagon", "Octagon", "Nonagon",
             "Decagon", "Vectors", "Locator", "Vortex"},
            "Figure");
  expectAll({"Bull", "Bear"}, "OpeningPrice");
  expectAll({"Bull", "Bear"}, "ClosingPrice");
  expectAll({"Median"}, "Price");

  // The larger Sun picture on cells of every view.
  EXPECT_EQ(LoadIcon(QStringLiteral("SunIcon")).size(), QSize(19, 19));
  EXPECT_EQ(LoadIcon(QStringLiteral("SunIconOdd")).size(), QSize(19, 19));
  EXPECT_EQ(LoadIcon(QStringLiteral("MarsIconOdd")).size(), QSize(17, 17));
}

TEST(IconsTest, TintedArtIsDarkInkAndColouredArtHasColour) {
  for (const TRendererIcon& icon : RendererIcons()) {
    const TInk ink = InkOf(LoadIcon(QString::fromLatin1(icon.Name)));
    ASSERT_GT(ink.Pixels, icon.Width * icon.Height / 20) << icon.Name << " is nearly empty";
    const double meanLuma = ink.LumaSum / ink.AlphaSum;
    if (icon.Tinted) {
      // A screen-blend tint colours black and keeps white: the art must be neutral and
      // mostly black, or the tint would show the wrong shade.
      EXPECT_LE(ink.MaxChroma, 2) << icon.Name;
      EXPECT_LT(meanLuma, 60) << icon.Name;
    } else {
      EXPECT_GT(ink.MaxChroma, 20) << icon.Name << " looks grey";
    }
  }
}

// Pixels neither empty nor fully covered: the soft rim of the art.
int PartlyCovered(const QImage& image) {
  int partly = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const int a = qAlpha(image.pixel(x, y));
      if (a > 0 && a < 255) ++partly;
    }
  return partly;
}

QImage WithoutRatio(QImage image) {
  image.setDevicePixelRatio(1);
  return image;
}

TEST(IconsTest, AtAPixelRatioAnIconIsItsSvgRasteredAtThatScale) {
  // The renderer's icons and a few of the toolbar's and the sidebar's.
  QStringList names = RendererIconNames();
  names << QStringLiteral("Bullet") << QStringLiteral("Combobox") << QStringLiteral("Picker")
        << QStringLiteral("StatusOn") << QStringLiteral("Collapsed");
  int sharpRim = 0, upscaledRim = 0;
  for (const QString& name : names) {
    const QImage plain = LoadIcon(name);
    ASSERT_FALSE(plain.isNull()) << name.toStdString();
    const QImage sharp = LoadIcon(name, 2);
    EXPECT_EQ(sharp.size(), 2 * plain.size()) << name.toStdString();
    EXPECT_EQ(sharp.devicePixelRatio(), 2) << name.toStdString();
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(plain.size())) << name.toStdString();
    EXPECT_EQ(sharp.format(), QImage::Format_ARGB32_Premultiplied) << name.toStdString();
    EXPECT_EQ(WithoutRatio(sharp), LoadResourceImage(name, 2 * plain.size())) << name.toStdString();
    sharpRim += PartlyCovered(sharp);
    upscaledRim += PartlyCovered(plain.scaled(2 * plain.size(), Qt::IgnoreAspectRatio,
                                              Qt::SmoothTransformation));
  }
  // Edges rastered at the device's scale are a pixel wide; an upscaled icon's are two.
  EXPECT_LT(sharpRim, upscaledRim * 3 / 4);

  const QImage sun = LoadIcon(QStringLiteral("SunIconOdd"));
  // A ratio that is no high density, or none at all, gives the icon itself.
  for (qreal ratio : {1.0, 0.5, 0.0, -2.0, 9.0, qQNaN(), qInf()})
    EXPECT_EQ(LoadIcon(QStringLiteral("SunIconOdd"), ratio), sun) << ratio;
  // Between whole ratios the pixels round up, and the icon keeps its own size.
  const QImage between = LoadIcon(QStringLiteral("sunICONodd"), 1.5);
  EXPECT_EQ(between.size(), QSize(29, 29));
  EXPECT_NEAR(between.deviceIndependentSize().width(), 19, 1e-9);
  EXPECT_TRUE(LoadIcon(QStringLiteral("NoSuchIcon"), 2).isNull());
  // Kept per ratio, and a caller's changes stay its own.
  QImage changed = LoadIcon(QStringLiteral("Trine"), 2);
  changed.fill(Qt::red);
  EXPECT_EQ(LoadIcon(QStringLiteral("Trine"), 2).pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(LoadIcon(QStringLiteral("Trine"), 3).size(), QSize(48, 48));
}

// Icons rastered ahead on another thread, while this one asks for the same, are the ones
// LoadIcon makes itself; a name without an icon is passed over.
TEST(IconsTest, IconsWarmedOnAnotherThreadAreTheOnesLoadIconMakes) {
  QStringList names = RendererIconNames();
  names.insert(3, QStringLiteral("NoSuchIcon"));
  names << QStringLiteral("Bullet") << QStringLiteral("Collapsed");
  constexpr qreal kRatio = 1.75;  // a ratio no other test rasters at
  std::future<void> warmed = WarmIcons(names, kRatio);
  for (auto it = names.crbegin(); it != names.crend(); ++it) LoadIcon(*it, kRatio);
  warmed.get();
  for (const QString& name : names) {
    const QImage icon = LoadIcon(name, kRatio);
    if (name == u"NoSuchIcon") {
      EXPECT_TRUE(icon.isNull());
      continue;
    }
    const QImage plain = LoadIcon(name);
    const QSize size(int(std::ceil(plain.width() * kRatio)), int(std::ceil(plain.height() * kRatio)));
    EXPECT_EQ(icon.deviceIndependentSize(), QSizeF(plain.size())) << name.toStdString();
    EXPECT_EQ(WithoutRatio(icon), LoadResourceImage(name, size)) << name.toStdString();
  }
}

TEST(IconsTest, APanelIconOnAHighDensityFrameGetsEveryDevicePixelOfItsRaster) {
  // The screen panels' transform on a frame of two device pixels to each of its own: the
  // pixel centres, then the ratio.
  for (qreal ratio : {1.0, 2.0}) {
    QImage frame(int(120 * ratio), int(120 * ratio), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    {
      QPainter painter(&frame);
      painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
      painter.setWorldTransform(QTransform::fromTranslate(0.5, 0.5) *
                                QTransform::fromScale(ratio, ratio));
      DrawPanelIcon(painter, QStringLiteral("CircleOf12"), QPointF(10, 20), std::nullopt, false);
    }
    const QImage icon = WithoutRatio(LoadIcon(QStringLiteral("CircleOf12"), ratio));
    const QRect where(int(10 * ratio), int(20 * ratio), icon.width(), icon.height());
    EXPECT_EQ(frame.copy(where), icon) << ratio;
    // Nothing beside it: the icon is neither shifted nor spread.
    const QImage outside = frame.copy(where.adjusted(-2, -2, 2, 2));
    for (int x = 0; x < outside.width(); ++x)
      for (int y : {0, 1, outside.height() - 2, outside.height() - 1})
        EXPECT_EQ(qAlpha(outside.pixel(x, y)), 0) << ratio << " at " << x << "," << y;
  }
}

TEST(IconsTest, CallersMayChangePixelsOfTheirCopy) {
  QImage first = LoadIcon(QStringLiteral("Trine"));
  ASSERT_FALSE(first.isNull());
  first.fill(Qt::red);
  const QImage second = LoadIcon(QStringLiteral("Trine"));
  EXPECT_NE(second.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(second.pixelColor(0, 0).alpha(), 0);
}

TEST(IconsTest, MissingIconsAreNull) {
  for (const char* name : {"", "NoSuchIcon", "Sun.bmp", "icons/Sun", "Hand_Cursor"})
    EXPECT_TRUE(LoadIcon(QString::fromLatin1(name)).isNull()) << name;
}

TEST(IconsTest, IconNamesAreUniqueWithoutRegardToCase) {
  const QStringList names = IconNames();
  QSet<QString> lower;
  for (const QString& name : names) EXPECT_FALSE(lower.contains(name.toLower())) << name.toStdString();
  for (const QString& name : names) lower.insert(name.toLower());
  for (const QString& name : RendererIconNames())
    EXPECT_TRUE(lower.contains(name.toLower())) << name.toStdString();
}

TEST(IconsTest, CursorsHaveTheirPictureAndHotSpotOnTheInk) {
  ASSERT_EQ(ChartCursors().size(), 6u);
  for (const TChartCursor& entry : ChartCursors()) {
    const QCursor cursor = LoadChartCursor(QString::fromLatin1(entry.Name).toUpper());
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor) << entry.Name;
    const QImage picture = cursor.pixmap().toImage();
    ASSERT_EQ(picture.size(), QSize(32, 32)) << entry.Name;
    EXPECT_EQ(cursor.hotSpot(), QPoint(entry.HotX, entry.HotY)) << entry.Name;
    // The hot spot is on the drawn shape or touches it, never in empty space.
    int ink = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        ink = std::max(ink, qAlpha(picture.pixel(entry.HotX + dx, entry.HotY + dy)));
    EXPECT_GT(ink, 128) << entry.Name;
  }
  EXPECT_EQ(LoadChartCursor(QStringLiteral("No_Cursor")).shape(), Qt::ArrowCursor);
}

}  // namespace
