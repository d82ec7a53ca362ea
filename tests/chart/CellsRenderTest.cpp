#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

#include "chart/CellGeometry.h"
#include "chart/Cosmogram.h"
#include "chart/render/Bands.h"
#include "chart/render/Cells.h"
#include "resources/Icons.h"
#include "tests/BandSwitches.h"
#include "tests/chart/ImageDifference.h"
#include "tests/chart/RenderFixture.h"

namespace {

constexpr double kRoot2 = std::numbers::sqrt2;
constexpr int kVenus = 5;
constexpr int kMars = 6;

// The cell pass alone on a white image, as RenderTo sets it up.
class CellsRenderTest : public ChartRenderFixture {
 protected:
  QImage Paint(uint8_t zoom = 100, int scrollX = 0, int scrollY = 0) {
    QImage image(W, H, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setWorldTransform(ChartWorldTransform(W, H, scrollX, scrollY, zoom) *
                              QTransform::fromTranslate(0.5, 0.5));
    TRenderContext context(chart);
    context.Bitmap = &image;
    context.Graphics = &painter;
    context.Width = W;
    context.Height = H;
    context.ScrollX = scrollX;
    context.ScrollY = scrollY;
    context.Zoom = zoom;
    context.Radius = chart.LayoutRadius();
    context.FontFamily = QStringLiteral("Tahoma");
    context.Pen = ChartPen(0x00FFFFFF);
    context.RingOffset = 17;
    DrawCells(context);
    ringOffsetAfter = context.RingOffset;
    penAfter = context.Pen;
    return image;
  }

  TRenderContext Context() {
    TRenderContext context(chart);
    context.Width = W;
    context.Height = H;
    context.Radius = chart.LayoutRadius();
    return context;
  }

  // A projected planet of a visible record at a longitude.
  static void Project(TCosmogram& record, int planet, Extended longitude, bool clash = false) {
    record.Visible = true;
    TPlanet& p = record.Planets[size_t(planet)];
    p.Visible = true;
    p.Projection = true;
    p.ProjectionClash = clash;
    p.Longitude = longitude;
  }

  double ringOffsetAfter = -1;
  QPen penAfter;
};

// ---- Texts ----------------------------------------------------------------------------

TEST_F(CellsRenderTest, CaptionAndNumberTextsByDataType) {
  chart.FCells.assign(8, TCell{});
  TCell& cell = chart.FCells[7];
  cell.Price = 1234.5L;
  cell.Date = 45296;             // 5 January 2024
  cell.Time = 45296 + 14.5 / 24;  // 14:30
  chart.FDateFormat = QStringLiteral("dd.mm");
  chart.FTimeFormat = QStringLiteral("dd.mm");
  struct Case {
    TDataType Type;
    bool Moon;
    const char* Caption;
    const char* Number;  // with ShowNumbers
  };
  const Case cases[] = {
      {asPrice, false, "1234.5", "8\r\n\r\n"},
      {asDate, false, "05.01", "8\r\n\r\n"},
      // The moon image takes the first line of a date cell.
      {asDate, true, "\r\n05.01", "\r\n8\r\n\r\n"},
      {asTime, false, "14:30\r\n05.01", "8\r\n\r\n\r\n"},
      {asTime, true, "14:30\r\n05.01", "8\r\n\r\n\r\n"},
      {asPriceAndDate, false, "1234.5\r\n05.01", "8\r\n\r\n\r\n"},
      {asPriceAndTime, false, "1234.5\r\n14:30\r\n05.01", "8\r\n\r\n\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Type) << (c.Moon ? " moon" : ""));
    chart.FDataType = c.Type;
    chart.FShowCosmogram = c.Moon;
    chart.FShowMoonPhases = c.Moon;
    chart.FShowNumbers = false;
    EXPECT_EQ(CellCaption(chart, 7), QString::fromLatin1(c.Caption));
    EXPECT_EQ(CellCaptionText(chart, 7), QString::fromLatin1(c.Caption));
    EXPECT_EQ(CellNumberText(chart, 7), QString());
    chart.FShowNumbers = true;
    EXPECT_EQ(CellCaptionText(chart, 7), QStringLiteral("\r\n") + QString::fromLatin1(c.Caption));
    EXPECT_EQ(CellNumberText(chart, 7), QString::fromLatin1(c.Number));
  }
  // Moon phases need the cosmogram shown as well.
  chart.FDataType = asDate;
  chart.FShowCosmogram = false;
  chart.FShowMoonPhases = true;
  EXPECT_EQ(CellCaption(chart, 7), QStringLiteral("05.01"));
  // Prices in the shortest general notation.
  chart.FDataType = asPrice;
  for (auto [price, text] : {std::pair{1e20L, "1E20"}, std::pair{0.00001L, "1E-5"},
                             std::pair{-2.0L, "-2"}, std::pair{0.1L, "0.1"}}) {
    cell.Price = price;
    EXPECT_EQ(CellCaption(chart, 7), QString::fromLatin1(text));
  }
  EXPECT_EQ(CellCaption(chart, 8), QString());  // beyond the array
}

TEST_F(CellsRenderTest, FillColourPrecedence) {
  struct Case {
    bool Highlighted;
    uint8_t Mark;
    bool Found;
    bool ShowMarks;
    bool ShowHighlight;
    bool UseHighlight;  // false in polygon views
    std::optional<TColor> Fill;
  };
  const Case cases[] = {
      {false, MarkNone, false, true, true, true, std::nullopt},
      {true, MarkNone, false, true, true, true, kHighlight},
      {true, MarkNone, false, true, false, true, std::nullopt},
      {true, MarkHigh, false, true, true, true, kHigh},
      {false, MarkLow, false, true, true, true, kLow},
      {false, MarkForecast, false, true, true, true, kForecast},
      {false, MarkError, false, true, true, true, kError},
      {true, 7, false, true, true, true, kHighlight},  // not a mark
      {true, MarkHigh, false, false, true, true, kHighlight},
      {true, MarkHigh, true, true, true, true, kBlack},
      {false, MarkHigh, true, false, true, true, kBlack},
      {true, MarkNone, false, true, true, false, std::nullopt},
      {true, MarkLow, false, true, true, false, kLow},
  };
  for (const Case& c : cases) {
    TCell cell;
    cell.Highlighted = c.Highlighted;
    cell.Mark = c.Mark;
    cell.Found = c.Found;
    chart.FShowMarks = c.ShowMarks;
    chart.FShowHighlight = c.ShowHighlight;
    EXPECT_EQ(CellFillColor(chart, cell, c.UseHighlight), c.Fill)
        << c.Highlighted << " " << int(c.Mark) << " " << c.Found << " " << c.ShowMarks;
    EXPECT_EQ(CellTextColor(chart, cell), c.Found ? kWhite : kBlack);
  }
}

// ---- Planets on cells --------------------------------------------------------------------

TEST_F(CellsRenderTest, PlanetsSitOnTheCellOfTheirWholeDegree) {
  chart.FCells.assign(1, TCell{});
  chart.FDataType = asPrice;
  chart.FShowCosmogram = true;
  struct Case {
    Extended Price;
    Extended Longitude;
    bool On;
  };
  const Case cases[] = {
      {370, 10.4L, true},    // 370 reduces to 10
      {10, 10.5L, true},     // halves to even
      {11, 10.5L, false},
      {10.5L, 10.5L, false}, // a fractional price never carries a planet
      {360, 359.6L, true},
      {0, 359.6L, false},
      {720, 359.5L, true},   // 359.5 rounds to 360; 720 reduces to 360
      {-350, 10, true},
  };
  for (const Case& c : cases) {
    chart.FCells[0].Price = c.Price;
    Project(chart.FRadix, 4, c.Longitude);
    EXPECT_EQ(PlanetImageOnCell(chart, chart.FRadix, 4, 0), c.On)
        << double(c.Price) << " " << double(c.Longitude);
  }
  chart.FCells[0].Price = 10;
  Project(chart.FRadix, 4, 10);
  EXPECT_TRUE(PlanetImageOnCell(chart, chart.FRadix, 4, 0));
  chart.FRadix.Planets[4].ProjectionClash = true;
  EXPECT_FALSE(PlanetImageOnCell(chart, chart.FRadix, 4, 0));
  chart.FRadix.Planets[4].ProjectionClash = false;
  chart.FRadix.Planets[4].Projection = false;
  EXPECT_FALSE(PlanetImageOnCell(chart, chart.FRadix, 4, 0));
  chart.FRadix.Planets[4].Projection = true;
  chart.FRadix.Visible = false;
  EXPECT_FALSE(PlanetImageOnCell(chart, chart.FRadix, 4, 0));
  EXPECT_FALSE(PlanetImageOnCell(chart, chart.FRadix, 4, 1));
}

TEST_F(CellsRenderTest, RedOutlineForAClashNotCoveredByTheOtherRecord) {
  chart.FCells.assign(1, TCell{});
  chart.FCells[0].Price = 100;
  chart.FDataType = asPrice;
  chart.FShowCosmogram = true;
  Project(chart.FRadix, 6, 100.2L, true);
  chart.FTransit.Visible = true;
  EXPECT_TRUE(PlanetOutlineOnCell(chart, 0));
  // The same planet of the other record drawn on the cell hides the clash.
  Project(chart.FTransit, 6, 99.8L);
  EXPECT_FALSE(PlanetOutlineOnCell(chart, 0));
  // Another planet drawn there does not.
  chart.FTransit.Planets[6].Projection = false;
  Project(chart.FTransit, 7, 99.8L);
  EXPECT_TRUE(PlanetOutlineOnCell(chart, 0));
  // The body the system leaves out never counts.
  chart.FRadix.Planets[6].ProjectionClash = false;
  Project(chart.FRadix, PlanetEarth, 100, true);
  EXPECT_FALSE(PlanetOutlineOnCell(chart, 0));
  chart.FCosmogramSystem = 1;
  EXPECT_TRUE(PlanetOutlineOnCell(chart, 0));
  // Only price cells with the cosmogram shown.
  for (TDataType type : {asDate, asTime, asPriceAndDate, asPriceAndTime}) {
    chart.FDataType = type;
    EXPECT_FALSE(PlanetOutlineOnCell(chart, 0)) << int(type);
  }
  chart.FDataType = asPrice;
  chart.FShowCosmogram = false;
  EXPECT_FALSE(PlanetOutlineOnCell(chart, 0));
}

TEST_F(CellsRenderTest, PlanetImagesOnlyOnPriceCellsAndTheyHideTheTexts) {
  Layout(asSquareOf9, 3);
  chart.FShowCosmogram = true;
  Project(chart.FRadix, kMars, 5);  // the cell whose price is 5
  QImage image(W, H, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  TRenderContext context = Context();
  context.Graphics = &painter;
  for (TDataType type : {asPrice, asDate, asTime, asPriceAndDate, asPriceAndTime}) {
    chart.FDataType = type;
    context.PlanetImageDrawn = true;
    DrawCellPlanets(context, 4, 100, 100);
    EXPECT_EQ(context.PlanetImageDrawn, type == asPrice) << int(type);
    context.PlanetImageDrawn = true;
    DrawCellPlanets(context, 3, 100, 100);
    EXPECT_FALSE(context.PlanetImageDrawn);
  }
  painter.end();

  // The planet's cell keeps its fill and outline; its caption gives way to the image.
  chart.FDataType = asPrice;
  chart.FCells[4].Mark = MarkLow;
  chart.FCells[3].Mark = MarkLow;
  const QImage withPlanet = Paint();
  const TRectF r = chart.FCells[4].Rect;
  EXPECT_EQ(Rgb(Probe(withPlanet, r.X + 3.5, r.Y + 3.5)), kLow);
  const QImage mars = LoadIcon(QStringLiteral("MarsIconOdd"));
  ASSERT_FALSE(mars.isNull());
  const int x = int(std::ceil(r.X + r.Width / 2)) - mars.width() / 2;
  const int y = int(std::ceil(r.Y + r.Height / 2)) - mars.height() / 2;
  QImage expected(W, H, QImage::Format_ARGB32_Premultiplied);
  expected.fill(QColor::fromRgba(kLow));
  {
    QPainter p(&expected);
    p.setWorldTransform(QTransform::fromTranslate(0.5, 0.5));
    DrawImageAt(p, mars, QPoint(x, y));
  }
  // Around the icon the cell is plain fill: no caption beside or under it.
  for (int yy = int(r.Y) + 3; yy < int(r.Y + r.Height) - 3; ++yy)
    for (int xx = int(r.X) + 3; xx < int(r.X + r.Width) - 3; ++xx)
      ASSERT_EQ(withPlanet.pixel(xx, yy), expected.pixel(xx, yy)) << xx << "," << yy;
}

TEST_F(CellsRenderTest, InactiveRecordIsGreyedOverTheActiveOne) {
  const QImage sun = CellIcon(QStringLiteral("SunIconOdd"), std::nullopt, false);
  const QImage greyed = CellIcon(QStringLiteral("SunIconOdd"), std::nullopt, true);
  ASSERT_EQ(sun.size(), QSize(19, 19));
  int opaque = 0, faded = 0;
  for (int y = 0; y < sun.height(); ++y)
    for (int x = 0; x < sun.width(); ++x) {
      const QColor a = QColor::fromRgba(sun.pixel(x, y));
      const QColor b = QColor::fromRgba(greyed.pixel(x, y));
      if (a.alpha() == 255) ++opaque;
      if (a.alpha() == 255 && std::abs(b.alpha() - 128) <= 1) ++faded;
      EXPECT_LE(std::abs(b.red() - b.green()), std::abs(a.red() - a.green()) + 1);
    }
  EXPECT_GT(opaque, 0);
  EXPECT_EQ(faded, opaque);
  // A picture that is not there is nothing to draw, never an error.
  EXPECT_TRUE(CellIcon(QStringLiteral("NoSuchIcon"), kBlack, true).isNull());
}

// ---- Square layouts ---------------------------------------------------------------------------

TEST_F(CellsRenderTest, SquareCellsShowFillsOutlinesAndFrame) {
  Layout(asSquareOf9, 4);
  chart.FCells[1].Mark = MarkHigh;
  chart.FCells[2].Found = true;
  chart.FCells[3].Mark = MarkError;
  chart.FCells[3].Found = true;
  int lit = 4, plainCell = 4;
  while (!chart.FCells[size_t(lit)].Highlighted) ++lit;
  while (chart.FCells[size_t(plainCell)].Highlighted) ++plainCell;
  const QImage image = Paint();
  auto corner = [&](int i) {
    const TRectF r = chart.FCells[size_t(i)].Rect;
    return Rgb(Probe(image, r.X + 3.5, r.Y + 3.5));
  };
  EXPECT_EQ(corner(lit), kHighlight);
  EXPECT_EQ(corner(1), kHigh);
  EXPECT_EQ(corner(2), kBlack);
  EXPECT_EQ(corner(3), kBlack);
  EXPECT_EQ(corner(plainCell), kWhite);
  // The frame, 3 pixels wide, round the outermost cells.
  const int h = int(std::nearbyint(chart.LayoutRadius() / kRoot2));
  EXPECT_EQ(h, int(3.5 * chart.FCellSize));
  EXPECT_EQ(Rgb(Probe(image, Cx() - h - 1, Cy() + 0.5)), kGrid);
  EXPECT_EQ(Rgb(Probe(image, Cx() + h, Cy() + 0.5)), kGrid);
  EXPECT_EQ(Rgb(Probe(image, Cx() - h - 3, Cy() + 0.5)), kWhite);
  // The pass leaves the pen 1 pixel wide in red, and the rings start from the layout.
  EXPECT_EQ(penAfter.widthF(), 1.0);
  EXPECT_EQ(TColor(penAfter.color().rgba()), ColorByName(QStringLiteral("Red")));
  EXPECT_EQ(ringOffsetAfter, 0);

  // Marks off: the highlight shows again, a search hit stays.
  chart.FShowMarks = false;
  chart.FShowHighlight = false;
  const QImage plain = Paint();
  const TRectF r1 = chart.FCells[1].Rect;
  const TRectF r3 = chart.FCells[3].Rect;
  EXPECT_EQ(Rgb(Probe(plain, r1.X + 3.5, r1.Y + 3.5)), kWhite);
  EXPECT_EQ(Rgb(Probe(plain, r3.X + 3.5, r3.Y + 3.5)), kBlack);
}

TEST_F(CellsRenderTest, CellsFollowZoomAndScroll) {
  Layout(asPermanentSquare, 6, 150);
  chart.FCells[0].Found = true;
  const TRectF r = chart.FCells[0].Rect;
  for (auto [sx, sy] : {std::pair{0, 0}, std::pair{30, -20}}) {
    const QImage image = Paint(150, sx, sy);
    // World x lands at 400 + 1.5 (x - 400) - scroll.
    const int x = int(std::floor(Cx() + 1.5 * (r.X + 4 - Cx()) - sx));
    const int y = int(std::floor(Cy() + 1.5 * (r.Y + 4 - Cy()) - sy));
    EXPECT_EQ(Rgb(image.pixel(x, y)), kBlack) << sx;
    EXPECT_EQ(Rgb(image.pixel(x - 12, y)), kWhite) << sx;  // left of the layout
  }
}

// ---- Circle layouts -----------------------------------------------------------------------------

TEST_F(CellsRenderTest, CircleCellsRingsAndRim) {
  Layout(asCircleOf12, 2);
  chart.FShowHighlight = false;
  const double c = chart.FCellSize;
  const TCell& first = chart.FCells[0];
  ASSERT_EQ(first.Ring, 1);
  chart.FCells[0].Found = true;
  chart.FCells[13].Mark = MarkForecast;
  const double t0 = 180 + 15;  // the first cell's centre angle
  auto at = [&](double r, double t) {
    return QPointF(Cx() + r * std::cos(t * M_PI / 180), Cy() + r * std::sin(t * M_PI / 180));
  };
  QImage image = Paint();
  // Near the outer edge of the sector, clear of the caption.
  QPointF p = at(3.5 * kRoot2 * c - 4, t0 + 10);
  EXPECT_EQ(Rgb(Probe(image, p.x(), p.y())), kBlack);
  p = at(4.5 * kRoot2 * c - 4, t0 + 30 + 10);
  EXPECT_EQ(Rgb(Probe(image, p.x(), p.y())), kForecast);
  p = at(4.5 * kRoot2 * c - 4, t0 + 60 + 10);
  EXPECT_EQ(Rgb(Probe(image, p.x(), p.y())), kWhite);

  // At zoom 300 each 1-pixel line is 3 pixels wide: the rim is there only without a ring
  // instrument, which would draw it itself.
  const double R = chart.LayoutRadius();
  auto rimInked = [&](const QImage& zoomed) {
    const QPointF d = ChartWorldTransform(W, H, 0, 0, 255).map(at(R, 100));
    return Rgb(zoomed.pixel(int(d.x()), int(d.y())));
  };
  EXPECT_EQ(rimInked(Paint(255)), kGrid);
  chart.FShowChronometer = true;
  EXPECT_EQ(rimInked(Paint(255)), kWhite);
  chart.FShowChronometer = false;
  chart.FShowCosmogram = true;
  EXPECT_EQ(rimInked(Paint(255)), kGrid);  // a cosmogram without a visible record
  chart.FRadix.Visible = true;
  EXPECT_EQ(rimInked(Paint(255)), kWhite);
}

TEST_F(CellsRenderTest, CircleCellTextsTurnAlongTheRing) {
  Layout(asCircleOf12, 1);
  chart.FShowHighlight = false;
  chart.FPriceValue = 1000000;
  chart.FPriceIncrement = 0;
  chart.LayoutCells(W, H, 100, false);
  const QImage image = Paint();
  const int c = chart.FCellSize;
  // The extent of the black caption ink about a cell's label point.
  auto inkExtent = [&](int index) {
    const TPointF l = chart.FCells[size_t(index)].LabelPoint;
    int left = W, right = -1, top = H, bottom = -1;
    for (int y = int(l.Y) - c / 2; y <= int(l.Y) + c / 2; ++y)
      for (int x = int(l.X) - c / 2; x <= int(l.X) + c / 2; ++x) {
        const QColor p = QColor::fromRgb(image.pixel(x, y));
        if (p.red() < 128 && std::abs(p.red() - p.blue()) < 40) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    return QSize(right - left + 1, bottom - top + 1);
  };
  // Cell 0 lies just above the leftward horizontal: its caption runs upwards.
  const QSize side = inkExtent(0);
  EXPECT_GT(side.height(), 2 * side.width());
  // Cell 3 lies just right of the top: its caption runs nearly level.
  const QSize top = inkExtent(3);
  EXPECT_GT(top.width(), 2 * top.height());
}

// Frames find the cells they draw through the layout's index: they must draw what frames
// that walk every cell draw, where the frame cuts the layout, where the bands split it,
// with fills, marks, images, texts and red outlines.
TEST_F(CellsRenderTest, FramesThroughTheIndexDrawWhatAWalkOverEveryCellDraws) {
  TBandSwitches switches;
  chart.FShowNumbers = true;
  chart.FShowMarks = true;
  chart.FDataType = asPrice;
  chart.FShowCosmogram = true;
  Project(chart.FRadix, kVenus, 7);
  Project(chart.FTransit, kMars, 40, true);
  for (int v = 0; v < ViewCount; ++v) {
    SCOPED_TRACE(v);
    Layout(TView(v), 12);
    for (size_t i = 0; i < chart.FCells.size(); i += 5) chart.FCells[i].Mark = uint8_t(i % 5);
    for (size_t i = 2; i < chart.FCells.size(); i += 11) chart.FCells[i].Found = true;
    const int far = int(chart.LayoutRadius() * 0.7);
    struct TFrame {
      uint8_t Zoom;
      int ScrollX, ScrollY, Threads;
    };
    for (const TFrame f : {TFrame{100, 0, 0, 1}, TFrame{100, far, -far / 2, 0},
                           TFrame{40, 0, 0, 0}, TFrame{255, -far, far, 1}}) {
      SCOPED_TRACE(testing::Message() << int(f.Zoom) << " " << f.ScrollX << " " << f.Threads);
      BandSettings().Threads = f.Threads;
      BandSettings().WholeFrames = f.Threads == 1;
      chart.LayoutCells(W, H, f.Zoom, true);
      ASSERT_TRUE(chart.FCellIndex.Built());
      const QImage indexed =
          chart.RenderImage(W, H, f.ScrollX, f.ScrollY, f.Zoom, false, false, false, false);
      const TCellIndex index = chart.FCellIndex;
      chart.FCellIndex = TCellIndex();
      const QImage walked =
          chart.RenderImage(W, H, f.ScrollX, f.ScrollY, f.Zoom, false, false, false, false);
      chart.FCellIndex = index;
      EXPECT_EQ(Compare(indexed, walked, 0).Pixels, 0);
    }
  }
}

TEST_F(CellsRenderTest, RedOutlinesOfClashesInEveryView) {
  for (TView view : {asCircleOf36, asSquareOf4, asHexagon}) {
    SCOPED_TRACE(int(view));
    Layout(view, 3);
    chart.FDataType = asPrice;
    chart.FShowCosmogram = true;
    chart.FShowHighlight = false;
    Project(chart.FTransit, kVenus, 7, true);  // the cell of price 7: index 6
    const QImage image = Paint();
    const TCell& cell = chart.FCells[6];
    const double c = chart.FCellSize;
    QPointF p;
    if (view == asCircleOf36) {
      const double r = (cell.Ring + 1.5) * kRoot2 * c - 1.25;
      const double t = 180 + cell.Angle;
      p = QPointF(Cx() + r * std::cos(t * M_PI / 180), Cy() + r * std::sin(t * M_PI / 180));
    } else if (view == asSquareOf4) {
      p = QPointF(cell.Rect.X + cell.Rect.Width / 2, cell.Rect.Y);
    } else {
      const TMarker m = CellMarker(chart, cell);
      p = QPointF(m.Centre.x() + m.Radius, m.Centre.y());
    }
    const QColor probe = QColor::fromRgb(Probe(image, p.x(), p.y()));
    EXPECT_GT(probe.red(), 200);
    EXPECT_LT(probe.green(), 80);
    EXPECT_LT(probe.blue(), 80);
    // No planet, no outline.
    chart.FTransit.Planets[kVenus].Projection = false;
    const QColor none = QColor::fromRgb(Probe(Paint(), p.x(), p.y()));
    EXPECT_FALSE(none.red() > 200 && none.blue() < 80);
  }
}

// ---- Moon images ---------------------------------------------------------------------------------

TEST_F(CellsRenderTest, MoonImageOfTheCellPhaseAboveTheDate) {
  Layout(asSquareOf9, 2);
  chart.FDataType = asDate;
  chart.FShowCosmogram = true;
  chart.FShowMoonPhases = true;
  chart.LayoutCells(W, H, 100, false);
  chart.FCells[0].MoonPhase = -0.9375;  // waning gibbous, the mirror of +0.9375
  chart.FCells[1].MoonPhase = 0.5;
  chart.FCells[1].Found = true;
  const QImage image = Paint();
  struct Case {
    int Index;
    const char* Icon;
    TColor Tint;
  };
  for (const Case& c : {Case{0, "WaningGibbousIcon", kBlack}, Case{1, "FirstQuarterIcon", kWhite}}) {
    SCOPED_TRACE(c.Icon);
    const TRectF r = chart.FCells[size_t(c.Index)].Rect;
    const int x = int(std::ceil(r.X + r.Width / 2));
    const int y = int(std::ceil(r.Y + r.Height / 2)) - 6;
    QImage icon = LoadIcon(QString::fromLatin1(c.Icon));
    ASSERT_FALSE(icon.isNull());
    TintBitmap(icon, c.Tint);
    QImage expected(W, H, QImage::Format_ARGB32_Premultiplied);
    expected.fill(QColor::fromRgba(
        CellFillColor(chart, chart.FCells[size_t(c.Index)], true).value_or(kWhite)));
    const QPoint topLeft(int(std::nearbyint(x - icon.width() / 2.0)),
                         int(std::nearbyint(y - icon.height() / 2.0)));
    {
      QPainter p(&expected);
      p.setWorldTransform(QTransform::fromTranslate(0.5, 0.5));
      DrawImageAt(p, icon, topLeft);
    }
    // The upper part of the icon: the date line below may reach into its bottom rows.
    for (int yy = topLeft.y(); yy < topLeft.y() + icon.height() - 6; ++yy)
      for (int xx = topLeft.x(); xx < topLeft.x() + icon.width(); ++xx)
        ASSERT_EQ(image.pixel(xx, yy), expected.pixel(xx, yy)) << xx << "," << yy;
  }
  // Without the moon phases the place above the date is empty.
  chart.FShowMoonPhases = false;
  chart.LayoutCells(W, H, 100, false);
  const QImage without = Paint();
  const TRectF r = chart.FCells[0].Rect;
  EXPECT_EQ(Rgb(Probe(without, r.X + r.Width / 2, r.Y + r.Height / 2 - 10)),
            CellFillColor(chart, chart.FCells[0], true).value_or(kWhite));
}

// The ink is the unlit part of the moon, as in almanacs: a new moon is a solid disc, a
// full moon an empty circle, on a white chart as on a black one.
TEST_F(CellsRenderTest, MoonImagesInkTheUnlitPart) {
  struct Phase {
    double MoonPhase;
    const char* Ink;  // icon columns 4, 6, 9, 11 of row 8: '#' ink, '.' clear
  };
  const Phase phases[] = {{0, "####"},     {0.25, "###."},  {0.5, "##.."}, {0.75, "#..."},
                          {1, "...."},     {-0.75, "...#"}, {-0.5, "..##"}, {-0.25, ".###"}};
  constexpr int kColumns[] = {4, 6, 9, 11};
  for (const TColor background : {kWhite, kBlack}) {
    SCOPED_TRACE(background == kWhite ? "white" : "black");
    Layout(asSquareOf9, 2);
    chart.FBackgroundColor = background;
    chart.FShowHighlight = false;
    chart.FDataType = asDate;
    chart.FShowCosmogram = true;
    chart.FShowMoonPhases = true;
    chart.LayoutCells(W, H, 100, false);
    for (size_t i = 0; i < std::size(phases); ++i) chart.FCells[i].MoonPhase = phases[i].MoonPhase;
    const QImage image = chart.RenderImage(W, H, 0, 0, 100, false, false, false, false);
    for (size_t i = 0; i < std::size(phases); ++i) {
      SCOPED_TRACE(phases[i].MoonPhase);
      const TRectF r = chart.FCells[i].Rect;
      const int x = int(std::ceil(r.X + r.Width / 2));
      const int y = int(std::ceil(r.Y + r.Height / 2)) - 6;
      const int fill = qGray(image.pixel(x - 12, y));  // the cell left of the image
      for (int k = 0; k < 4; ++k) {
        const int gray = qGray(image.pixel(x - 8 + kColumns[k], y));
        const bool ink = std::abs(gray - fill) > 110;
        const bool clear = std::abs(gray - fill) < 45;
        if (phases[i].Ink[k] == '#')
          EXPECT_TRUE(ink) << "column " << kColumns[k] << " gray " << gray;
        else
          EXPECT_TRUE(clear) << "column " << kColumns[k] << " gray " << gray;
      }
    }
  }
}

TEST_F(CellsRenderTest, CircleMoonImagesMoveTowardsTheTopOfTheScreen) {
  Layout(asCircleOf12, 2);
  chart.FShowHighlight = false;
  chart.FDataType = asDate;
  chart.FDateFormat = QStringLiteral(" ");  // no caption ink beside the images
  chart.FShowCosmogram = true;
  chart.FShowMoonPhases = true;
  chart.LayoutCells(W, H, 100, false);
  for (TCell& cell : chart.FCells) cell.MoonPhase = 1;  // full moon
  const QImage image = Paint();
  QImage icon = LoadIcon(QStringLiteral("FullMoonIcon"));
  ASSERT_FALSE(icon.isNull());
  TintBitmap(icon, kBlack);
  // Cell 2 lies in the upper half (outwards), cell 8 in the lower half (inwards).
  for (auto [index, outwards] : {std::pair{2, true}, std::pair{8, false}}) {
    SCOPED_TRACE(index);
    const TCell& cell = chart.FCells[size_t(index)];
    const double t = (180 + cell.Angle) * M_PI / 180;
    const double q = std::hypot(cell.LabelPoint.X - Cx(), cell.LabelPoint.Y - Cy());
    const double e = outwards ? -6 : 6;
    const double x = std::ceil(std::cos(t) * (q - e)) + Cx();
    const double y = std::ceil(std::sin(t) * (q - e)) + Cy();
    ASSERT_EQ(std::sin(t) < 0, outwards);
    ASSERT_TRUE(QRect(0, 0, W, H).contains(QRect(int(x) - 8, int(y) - 8, 16, 16)));
    QImage expected(W, H, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    const QPoint topLeft(int(std::nearbyint(x - 8)), int(std::nearbyint(y - 8)));
    {
      QPainter p(&expected);
      p.setWorldTransform(QTransform::fromTranslate(0.5, 0.5));
      DrawImageAt(p, icon, topLeft);
    }
    for (int yy = topLeft.y(); yy < topLeft.y() + 16; ++yy)
      for (int xx = topLeft.x(); xx < topLeft.x() + 16; ++xx)
        ASSERT_EQ(image.pixel(xx, yy), expected.pixel(xx, yy)) << xx << "," << yy;
  }
}

// ---- Polygon layouts -----------------------------------------------------------------------------

class PolygonBands : public CellsRenderTest {
 protected:
  // A point of the band just outside ring polygon o, on the side from the first vertex to
  // the second, away from the cells and their texts.
  QPointF BandPoint(int o) {
    const TRenderContext context = Context();
    const QPolygonF inner = RingPolygon(context, o);
    const QPolygonF outer = RingPolygon(context, o + 1);
    const QPointF mid = (inner[0] + inner[1]) / 2 * 0.5 + (outer[0] + outer[1]) / 2 * 0.5;
    // Halfway between the side's midpoint and its first vertex: between two cells.
    const QPointF v = (inner[0] + outer[0]) / 2;
    return (mid + v) / 2;
  }
  TColor At(const QImage& image, QPointF p) { return Rgb(Probe(image, p.x(), p.y())); }
};

TEST_F(PolygonBands, HighlightBandsAndCross) {
  chart.FShowNumbers = false;
  // Levels: polygons 4 and 2 highlighted, 3 and 1 plain.
  Layout(asHexagon, 3);
  chart.FHighlightFill = asLevels;
  QImage image = Paint();
  EXPECT_EQ(At(image, BandPoint(3)), kHighlight);
  EXPECT_EQ(At(image, BandPoint(2)), kWhite);
  EXPECT_EQ(At(image, BandPoint(1)), kHighlight);
  EXPECT_EQ(At(image, QPointF(Cx() + 3, Cy() + 0.3 * chart.FCellSize)), kWhite);
  // With Size 2 the outermost polygon (3) takes the background.
  Layout(asHexagon, 2);
  image = Paint();
  EXPECT_EQ(At(image, BandPoint(2)), kWhite);
  EXPECT_EQ(At(image, BandPoint(1)), kHighlight);

  // Cross with Size 1: no arms, polygon 2 highlighted, polygon 1 plain.
  chart.FHighlightFill = asCross;
  Layout(asPentagon, 1);
  image = Paint();
  EXPECT_EQ(At(image, BandPoint(1)), kHighlight);
  EXPECT_EQ(At(image, QPointF(Cx() + 3, Cy() + 0.3 * chart.FCellSize)), kWhite);

  // Cross with Size 4: bands beyond polygon 2 are plain between the arms, highlighted on
  // them.
  Layout(asOctagon, 4);
  image = Paint();
  EXPECT_EQ(At(image, BandPoint(3)), kWhite);
  const double c = chart.FCellSize;
  // On the arm of the vertex axis at 0 degrees, between ring 2's and ring 3's cells.
  EXPECT_EQ(At(image, QPointF(Cx() + 3.4 * c, Cy() + 0.3 * c)), kHighlight);

  // No highlight: nothing is filled.
  chart.FShowHighlight = false;
  image = Paint();
  for (int o = 1; o <= 3; ++o) EXPECT_EQ(At(image, BandPoint(o)), kWhite) << o;
  EXPECT_EQ(At(image, QPointF(Cx() + 3.4 * c, Cy() + 0.3 * c)), kWhite);
  // The outermost polygon is drawn 3 pixels wide.
  const QPolygonF rim = RingPolygon(Context(), 5);
  const QPointF sideMid = (rim[2] + rim[3]) / 2;
  EXPECT_EQ(At(image, sideMid), kGrid);
}

TEST_F(PolygonBands, MarkersFillMarksAndHitsAndOutlineMarks) {
  chart.FShowNumbers = false;
  chart.FShowHighlight = false;
  Layout(asTetragon, 2);
  chart.FCells[1].Mark = MarkHigh;
  chart.FCells[1].Found = true;
  chart.FCells[2].Found = true;
  chart.FCells[3].Mark = MarkLow;
  chart.FCells[3].Highlighted = true;  // not used by polygon views
  chart.FCells[4].Highlighted = true;
  const uint8_t zoom = 255;
  const QImage image = Paint(zoom);
  const double z = zoom / 100.0;
  auto device = [&](const TMarker& m, double dx, double dy) {
    const QPointF d = ChartWorldTransform(W, H, 0, 0, zoom).map(QPointF(m.Centre));
    return Rgb(image.pixel(int(d.x() + dx * z), int(d.y() + dy * z)));
  };
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    const TMarker m = CellMarker(chart, chart.FCells[size_t(i)]);
    EXPECT_EQ(m.Radius, int(std::nearbyint((chart.FCellSize - 8) * 0.75 / kRoot2)));
    const TColor fill = i <= 2 ? kBlack : i == 3 ? kLow : kWhite;
    // Inside the circle, below the caption.
    EXPECT_EQ(device(m, 0, m.Radius - 3), fill);
    // Just outside it: the outline of a marked cell only.
    const QColor rim = QColor::fromRgba(device(m, 0, m.Radius + 0.25));
    EXPECT_EQ(rim.blue() - rim.red() > 100, i == 1 || i == 3);
  }
}

TEST_F(PolygonBands, ClockwiseTurnsOnlyTheOddPolygons) {
  for (TView view : {asTetragon, asPentagon, asHexagon, asSeptagon, asOctagon}) {
    SCOPED_TRACE(int(view));
    Layout(view, 3);
    chart.FClockwise = true;
    const QPolygonF on = RingPolygon(Context(), 2);
    chart.FClockwise = false;
    const QPolygonF off = RingPolygon(Context(), 2);
    const int n = PolygonCorners(view);
    ASSERT_EQ(on.size(), 2 * n);
    auto hasPoint = [](const QPolygonF& polygon, QPointF p) {
      return std::any_of(polygon.begin(), polygon.end(), [&](QPointF q) {
        return std::abs(q.x() - p.x()) < 0.51 && std::abs(q.y() - p.y()) < 0.51;
      });
    };
    const QPointF left(Cx() - 2.25 * chart.FCellSize, Cy());
    const QPointF right(Cx() + 2.25 * chart.FCellSize, Cy());
    const bool odd = n % 2 == 1;
    EXPECT_TRUE(hasPoint(on, left));
    EXPECT_EQ(hasPoint(on, right), !odd);
    EXPECT_TRUE(hasPoint(off, right));
    EXPECT_EQ(hasPoint(off, left), !odd);
    // Every vertex of one orientation is a vertex of the other, or its mirror.
    for (QPointF p : on) {
      EXPECT_TRUE(hasPoint(off, QPointF(2 * Cx() - p.x(), p.y())));
      if (!odd) {
        EXPECT_TRUE(hasPoint(off, p));
      }
    }
    // The axis-parallel sides join whole pixels.
    for (int side = 0; side < n; ++side) {
      const QPointF a = on[2 * side];
      const QPointF b = on[2 * side + 1];
      if (std::abs(a.x() - b.x()) < 1 || std::abs(a.y() - b.y()) < 1) {
        EXPECT_EQ(a, QPointF(std::nearbyint(a.x()), std::nearbyint(a.y()))) << side;
        EXPECT_EQ(b, QPointF(std::nearbyint(b.x()), std::nearbyint(b.y()))) << side;
      }
    }
  }
}

TEST_F(PolygonBands, ArmPiecesJoinFromRingToRing) {
  Layout(asHexagon, 4);
  const TRenderContext context = Context();
  const double c = chart.FCellSize;
  for (double theta : PolygonVertexAngles(asHexagon, true)) {
    for (int o = 2; o < 4; ++o) {
      const auto piece = ArmPiece(context, o, theta);
      const auto next = ArmPiece(context, o + 1, theta);
      // A is the label point of ring o - 1 on the axis; D the next polygon's vertex.
      const QPointF a = piece[0] - QPointF(Cx(), Cy());
      EXPECT_NEAR(std::hypot(a.x(), a.y()), 1.5 * (o - 1) * c, 1e-9);
      const QPointF d = piece[3] - QPointF(Cx(), Cy());
      EXPECT_NEAR(std::hypot(d.x(), d.y()), (1.5 * o + 0.75) * c, 1e-9);
      // C+ and C- of one piece are B+ and B- of the next.
      EXPECT_NEAR(piece[2].x(), next[1].x(), 1e-9);
      EXPECT_NEAR(piece[2].y(), next[1].y(), 1e-9);
      EXPECT_NEAR(piece[4].x(), next[5].x(), 1e-9);
      EXPECT_NEAR(piece[4].y(), next[5].y(), 1e-9);
    }
  }
}

TEST_F(CellsRenderTest, NothingWithoutTheLayout) {
  Layout(asSquareOf9, 3);
  chart.FCells[0].Found = true;
  chart.FShowLayout = false;
  const QImage image = Paint(150);
  EXPECT_EQ(ringOffsetAfter, 0);
  for (int y = 0; y < H; y += 7)
    for (int x = 0; x < W; x += 7) ASSERT_EQ(Rgb(image.pixel(x, y)), kWhite) << x << "," << y;
}

TEST_F(CellsRenderTest, ShortCellArraysAreReadInWholeRings) {
  // The pixels a found cell of the whole array fills black that are not black without it.
  auto foundFill = [&](size_t index) {
    const QImage plain = Paint();
    chart.FCells[index].Found = true;
    const QImage found = Paint();
    chart.FCells[index].Found = false;
    std::vector<QPoint> fill;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (Rgb(found.pixel(x, y)) == kBlack && Rgb(plain.pixel(x, y)) != kBlack) fill.push_back({x, y});
    return fill;
  };
  auto countOf = [](const QImage& image, const std::vector<QPoint>& points, TColor colour) {
    return std::count_if(points.begin(), points.end(),
                         [&](QPoint p) { return Rgb(image.pixel(p)) == colour; });
  };
  // A cell array shorter than its view (the numbering ran for another size) draws what
  // it has, each cell where the whole array has it, and reads nothing beyond: the cells
  // cut off stay found in the vector's spare room, so a read past its end would show.
  for (TView view : {asCircleOf12, asSquareOf9, asOctagon}) {
    SCOPED_TRACE(int(view));
    Layout(view, 4);
    const size_t kept = chart.FCells.size() / 3;
    const std::vector<QPoint> first = foundFill(0);
    const std::vector<QPoint> last = foundFill(kept - 1);
    const std::vector<QPoint> beyond = foundFill(kept);
    ASSERT_GT(first.size(), 20u);
    ASSERT_GT(last.size(), 20u);
    ASSERT_GT(beyond.size(), 20u);

    for (TCell& cell : chart.FCells) cell.Found = true;
    chart.FCells.resize(kept);
    const QImage shortArray = Paint();
    EXPECT_EQ(countOf(shortArray, last, kBlack), std::ssize(last));
    EXPECT_EQ(countOf(shortArray, beyond, kBlack), 0);

    chart.FCells.clear();
    EXPECT_EQ(countOf(Paint(), first, kBlack), 0);
  }
}

}  // namespace

// ---- A high-density screen -------------------------------------------------------------------

TEST_F(CellsRenderTest, AHighDensityFrameGivesEachPixelOfTheChartTwoByTwoDevicePixels) {
  Layout(asSquareOf9, 4);
  chart.FShowNumbers = true;
  chart.FCells[1].Mark = MarkHigh;
  chart.FCells[2].Found = true;
  for (uint8_t zoom : {uint8_t(100), uint8_t(50)}) {
    chart.LayoutCells(W, H, zoom, true);
    const QImage plain = chart.RenderImage(W, H, 0, 0, zoom, false, false, false, false);
    const QImage fine = chart.RenderImage(W, H, 0, 0, zoom, false, false, false, false, 2);
    ASSERT_EQ(fine.size(), 2 * plain.size());
    EXPECT_EQ(fine.devicePixelRatio(), 2);
    EXPECT_EQ(fine.deviceIndependentSize(), QSizeF(W, H));
    // Where the frame of one device pixel per unit is flat, the fine frame has the same
    // colour on all four of the pixel's device pixels: nothing moved or changed size.
    int flat = 0, differ = 0;
    for (int y = 1; y < H - 1; ++y)
      for (int x = 1; x < W - 1; ++x) {
        const QRgb c = plain.pixel(x, y);
        bool uniform = true;
        for (int dy = -1; dy <= 1 && uniform; ++dy)
          for (int dx = -1; dx <= 1 && uniform; ++dx) uniform = plain.pixel(x + dx, y + dy) == c;
        if (!uniform) continue;
        ++flat;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx)
            if (fine.pixel(2 * x + dx, 2 * y + dy) != c) ++differ;
      }
    EXPECT_GT(flat, W * H / 2) << int(zoom);
    EXPECT_EQ(differ, 0) << int(zoom);
  }
  // At zoom 100 a grid line of one unit covers two whole device columns, no more.
  chart.LayoutCells(W, H, 100, true);
  const QImage fine = chart.RenderImage(W, H, 0, 0, 100, false, false, false, false, 2);
  const TRectF r = chart.FCells[0].Rect;
  const int x = int(r.X), y = int(r.Y + r.Height / 2) + 3;
  EXPECT_EQ(Rgb(fine.pixel(2 * x, 2 * y)), kGrid);
  EXPECT_EQ(Rgb(fine.pixel(2 * x + 1, 2 * y)), kGrid);
  EXPECT_NE(Rgb(fine.pixel(2 * x - 1, 2 * y)), kGrid);
  EXPECT_NE(Rgb(fine.pixel(2 * x + 2, 2 * y)), kGrid);
}
