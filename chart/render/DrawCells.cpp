// The cell pass: fills, images, numbers and captions of every layout, the polygon rings
// and the red outlines of clashing projected planets.
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "chart/CellGeometry.h"
#include "chart/ChartHelpers.h"
#include "chart/Cosmogram.h"
#include "chart/Format.h"
#include "chart/GannChart.h"
#include "chart/render/Cells.h"
#include "chart/render/Culling.h"
#include "chart/render/Draw.h"
#include "chart/render/Painters.h"
#include "chart/render/SectorFills.h"
#include "chart/render/TextRaster.h"
#include "chart/render/ThinOutlines.h"
#include "chart/render/WideOutlines.h"
#include "resources/Icons.h"

namespace {

constexpr double kRoot2 = std::numbers::sqrt2;
constexpr double kTextSize = 9;
// Beyond a cell's own box its texts and images may reach this far (world pixels): a
// caption is no wider than its cell, but a block of up to eight lines of 9 px is taller.
constexpr double kCullMargin = 48;

const QString& LineBreak() {
  static const QString text = QStringLiteral("\r\n");
  return text;
}


double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

QPointF Direction(double degrees) {
  const double a = Radians(std::fmod(degrees, 360.0));
  return QPointF(std::cos(a), std::sin(a));
}

QPointF Rounded(QPointF p) { return QPointF(std::nearbyint(p.x()), std::nearbyint(p.y())); }

QRectF CircleBox(const TRenderContext& context, double r) {
  return QRectF(context.CenterX() - r, context.CenterY() - r, 2 * r, 2 * r);
}

bool MoonPhasesShown(const TGannChart& chart) {
  return chart.FDataType == asDate && chart.FShowCosmogram && chart.FShowMoonPhases;
}

const TCell* CellAt(const TGannChart& chart, int index) {
  if (index < 0 || size_t(index) >= chart.FCells.size()) return nullptr;
  return &chart.FCells[size_t(index)];
}

// The part of the world where a cell's box must lie for its texts or images to show:
// cells outside it are skipped, which is what keeps large layouts cheap to paint. A cell
// in it whose box does not show (MayShow) draws only what does.
QRectF VisibleWorld(const TRenderContext& context) {
  return context.Visible.adjusted(-kCullMargin, -kCullMargin, kCullMargin, kCullMargin);
}

// How far from its centre a cell's block of texts may reach: captions are no wider than
// a cell, and the block is at most eight lines of 9 px.
double TextBlockReach(const TGannChart& chart) {
  return std::hypot(std::max(chart.FCellSize, 0) / 2.0 + kTextSize, 50.0);
}

// How far beyond a cell's box in the layout's index (CellGeometry.h) the cell pass and the
// outlines may draw something of that cell, or test whether to.
double CellReach(const TGannChart& chart) {
  return std::max(kCullMargin, TextBlockReach(chart)) + 4;
}

// The cells that may reach the painted area, ascending: the given ones, or those the
// layout's index finds near the area, or every cell where the index was built for cells
// placed otherwise than these are now.
class TCellsNear {
 public:
  TCellsNear(const TRenderContext& context, const std::vector<uint32_t>* only = nullptr)
      : list_(only) {
    const TGannChart& chart = context.Chart;
    count_ = chart.FCells.size();
    if (list_) return;
    const TCellIndex& index = chart.FCellIndex;
    const TLayoutFrame frame{context.CenterX(), context.CenterY(), chart.FCellSize,
                             chart.FSize,       chart.FClockwise,  100};
    if (!index.Built() || !(index.Key() == CellIndexKey(chart.FCells, chart.FView, frame)))
      return;
    const double reach = CellReach(chart);
    const QRectF& v = context.Visible;
    index.Find(v.left() - reach, v.top() - reach, v.right() + reach, v.bottom() + reach, found_);
    list_ = &found_;
  }
  size_t size() const { return list_ ? list_->size() : count_; }
  size_t operator[](size_t k) const { return list_ ? (*list_)[k] : k; }

 private:
  const std::vector<uint32_t>* list_ = nullptr;
  size_t count_ = 0;
  std::vector<uint32_t> found_;
};

void FillPath(TRenderContext& context, TColor color, bool shows = true) {
  context.Brush = QBrush(ToQColor(color));
  if (shows) context.Graphics->fillPath(context.Path, context.Brush);
}

// A sector's fill, walked rather than handed to Qt's general path fill where the walk
// leaves the same pixels.
void FillSector(TRenderContext& context, TColor color, bool shows) {
  context.Brush = QBrush(ToQColor(color));
  if (shows && !(context.Bitmap && FillWalkedPath(*context.Graphics, *context.Bitmap,
                                                  context.Path, context.Brush)))
    context.Graphics->fillPath(context.Path, context.Brush);
}

void StrokeCurrentPath(TRenderContext& context) {
  context.Graphics->strokePath(context.Path, context.Pen);
}

// The number and the caption of a cell centred on origin, turned by turn degrees about it
// when given; unless boxShows, only when they reach the painted area.
void FillCellTexts(TRenderContext& context, int index, QPointF origin, bool boxShows,
                   std::optional<double> turn = std::nullopt) {
  if (context.PlanetImageDrawn) return;
  const TGannChart& chart = context.Chart;
  const TCell* cell = CellAt(chart, index);
  if (!cell) return;
  const QString number = CellNumberText(chart, index);
  const QString caption = CellCaptionText(chart, index);
  const QColor colour = ToQColor(CellTextColor(chart, *cell));
  if (turn) context.Matrix = RotationAbout(origin, *turn);
  // The coverage cache, which also skips what lies off the image.
  if (FillCentredTextRaster(*context.Graphics, {{number, false}, {caption, true}},
                            context.FontFamily, kTextSize, origin, colour, turn.value_or(0))) {
    context.Path = QPainterPath();
    context.Brush = QBrush(colour);
    return;
  }
  context.Path = QPainterPath();
  if (!number.isEmpty())
    AddCentredText(context.Path, number, context.FontFamily, kTextSize, false, origin);
  AddCentredText(context.Path, caption, context.FontFamily, kTextSize, true, origin);
  if (turn) context.Path = context.Matrix.map(context.Path);
  FillPath(context, CellTextColor(chart, *cell),
           boxShows || MayShow(context, context.Path.boundingRect()));
}

// The annular sector of a circle cell at sector centre a (the cell's Angle).
QPainterPath SectorPath(const TRenderContext& context, double r1, double r2, double a,
                        double halfStep, bool clockwise) {
  const double base = clockwise ? 180.0 : 0.0;
  const double dir = clockwise ? 1.0 : -1.0;
  TPathBuilder path;
  path.StartFigure();
  path.AddArc(CircleBox(context, r1), base + dir * a - halfStep, 2 * halfStep);
  path.AddArc(CircleBox(context, r2), base + dir * a + halfStep, -2 * halfStep);
  path.CloseFigure();
  return path.Path();
}

// The directions of a sector's sides and middle at screen angle t, spanning halfStep
// either side, and how far its outer arc bulges beyond its chord for each unit of radius:
// the same for the sector at t in every ring.
struct TSectorTurn {
  QPointF Directions[3];
  double Bulge = 0;
};

TSectorTurn SectorTurn(double t, double halfStep) {
  return {{Direction(t - halfStep), Direction(t), Direction(t + halfStep)},
          1 - std::cos(Radians(halfStep))};
}

// The box round an annular sector from r1 to r2 turned as turn.
QRectF SectorBounds(const TRenderContext& context, double r1, double r2, const TSectorTurn& turn) {
  QRectF box;
  for (const QPointF& direction : turn.Directions)
    for (double r : {r1, r2}) {
      const QPointF p = QPointF(context.CenterX(), context.CenterY()) + r * direction;
      box = box.united(QRectF(p, QSizeF(0.001, 0.001)));
    }
  const double bulge = r2 * turn.Bulge;
  return box.adjusted(-bulge, -bulge, bulge, bulge);
}

// The box round an annular sector at screen angle t, spanning halfStep either side.
QRectF SectorBounds(const TRenderContext& context, double r1, double r2, double t,
                    double halfStep) {
  return SectorBounds(context, r1, r2, SectorTurn(t, halfStep));
}

// Which sides of the ring polygons join whole-pixel points: the axis-parallel ones.
bool SideOnWholePixels(TView view, int side) {
  switch (view) {
    case asPentagon: return side == 2;
    case asHexagon: return side == 1 || side == 4;
    case asSeptagon: return side == 3;
    default: return false;
  }
}

QPointF PolarPoint(const TRenderContext& context, double j, double theta) {
  return QPointF(context.CenterX(), context.CenterY()) +
         j * context.Chart.FCellSize * Direction(theta);
}

double PolygonJ(int o) { return 1.5 * (o - 1) + 0.75; }

// True when no side of the closed polygon comes within reach of the visible area.
bool SidesMiss(const TRenderContext& context, const QPolygonF& polygon, double reach) {
  const QRectF area = context.Visible.adjusted(-reach, -reach, reach, reach);
  const qsizetype n = polygon.size();
  double t0 = 0, t1 = 0;
  for (qsizetype i = 0; i < n; ++i)
    if (ClipSegmentParameters(polygon[i], polygon[(i + 1) % n], area, t0, t1)) return false;
  return true;
}

// True when the closed polygon holds the whole visible area with room for antialiasing:
// no side comes near it and one of its corners lies inside.
bool Covers(const TRenderContext& context, const QPolygonF& polygon) {
  return polygon.size() >= 3 && SidesMiss(context, polygon, 2) &&
         polygon.containsPoint(context.Visible.topLeft(), Qt::OddEvenFill);
}

}  // namespace

// ---- Texts and fills ------------------------------------------------------------------

QString CellCaption(const TGannChart& chart, int index) {
  const TCell* cell = CellAt(chart, index);
  if (!cell) return QString();
  // Each type formats only what it shows: every cell's caption is made on every frame.
  auto timePattern = [&] { return QStringLiteral("hh:nn") + LineBreak() + chart.FTimeFormat; };
  switch (chart.FDataType) {
    case asPrice:
      return FloatToStr(cell->Price);
    case asDate:
      return FormatDateTime((MoonPhasesShown(chart) ? LineBreak() : QString()) + chart.FDateFormat,
                            cell->Date, ChartFormatSettings);
    case asTime:
      return FormatDateTime(timePattern(), cell->Time, ChartFormatSettings);
    case asPriceAndDate:
      return Format(QStringLiteral("%s\r\n%s"),
                    {FloatToStr(cell->Price),
                     FormatDateTime(chart.FDateFormat, cell->Date, ChartFormatSettings)});
    case asPriceAndTime:
      return Format(QStringLiteral("%s\r\n%s"),
                    {FloatToStr(cell->Price),
                     FormatDateTime(timePattern(), cell->Time, ChartFormatSettings)});
  }
  return QString();
}

QString CellNumberText(const TGannChart& chart, int index) {
  if (!chart.FShowNumbers) return QString();
  QString text;
  if (MoonPhasesShown(chart)) text += LineBreak();
  text += QString::number(qint64(index) + 1);
  text += LineBreak();
  text += LineBreak();
  const TDataType type = chart.FDataType;
  if (type == asTime || type == asPriceAndDate || type == asPriceAndTime) text += LineBreak();
  if (type == asPriceAndTime) text += LineBreak();
  return text;
}

QString CellCaptionText(const TGannChart& chart, int index) {
  return (chart.FShowNumbers ? LineBreak() : QString()) + CellCaption(chart, index);
}

std::optional<TColor> CellFillColor(const TGannChart& chart, const TCell& cell,
                                    bool useHighlight) {
  std::optional<TColor> fill;
  if (useHighlight && cell.Highlighted && chart.FShowHighlight) fill = chart.FHighlightColor;
  if (chart.FShowMarks) {
    switch (cell.Mark) {
      case MarkHigh: fill = chart.FHighColor; break;
      case MarkLow: fill = chart.FLowColor; break;
      case MarkForecast: fill = chart.FForecastColor; break;
      case MarkError: fill = chart.FErrorColor; break;
      default: break;
    }
  }
  if (cell.Found) fill = ContrastColor(chart.FBackgroundColor);
  return fill;
}

TColor CellTextColor(const TGannChart& chart, const TCell& cell) {
  return cell.Found ? chart.FBackgroundColor : ContrastColor(chart.FBackgroundColor);
}

// ---- Planets on cells -------------------------------------------------------------------

bool PlanetImageOnCell(const TGannChart& chart, const TCosmogram& cosmogram, int planet,
                       int index) {
  const TCell* cell = CellAt(chart, index);
  if (!cell || !cosmogram.Visible || planet < PlanetSun || planet > PlanetEris) return false;
  const TPlanet& p = cosmogram.Planets[size_t(planet)];
  return Projected(p) && !p.ProjectionClash &&
         RoundedDegree(p.Longitude) == ReduceAngle(cell->Price);
}

bool PlanetOutlineOnCell(const TGannChart& chart, int index) {
  const TCell* cell = CellAt(chart, index);
  if (!cell || chart.FDataType != asPrice || !chart.FShowCosmogram) return false;
  const int leftOut = LeftOutBody(chart.FCosmogramSystem);
  const Extended reduced = ReduceAngle(cell->Price);
  for (int planet = PlanetSun; planet <= PlanetEris; ++planet) {
    if (planet == leftOut) continue;
    for (const auto& [cosmogram, other] :
         {std::pair{&chart.FRadix, &chart.FTransit}, std::pair{&chart.FTransit, &chart.FRadix}}) {
      if (!cosmogram->Visible || PlanetImageOnCell(chart, *other, planet, index)) continue;
      const TPlanet& p = cosmogram->Planets[size_t(planet)];
      if (Projected(p) && p.ProjectionClash && RoundedDegree(p.Longitude) == reduced) return true;
    }
  }
  return false;
}

// ---- Images -------------------------------------------------------------------------------

QImage CellIcon(const QString& name, std::optional<TColor> tint, bool greyed, qreal ratio) {
  QImage image = LoadIcon(name, ratio);
  if (image.isNull()) return image;
  if (tint) TintBitmap(image, *tint);
  if (greyed) {
    DesaturateBitmap(image, 192);
    FadeBitmap(image, 50);
  }
  return image;
}

void DrawCellMoonPhase(TRenderContext& context, int index, double x, double y) {
  const TGannChart& chart = context.Chart;
  const TCell* cell = CellAt(chart, index);
  if (!cell || !MoonPhasesShown(chart)) return;
  QString name;
  chart.MoonPhaseName(cell->MoonPhase, name);
  const QImage image = CellIcon(name + QStringLiteral("Icon"), CellTextColor(chart, *cell), false,
                                context.PixelRatio);
  if (image.isNull()) return;
  // Placed by its own size, whatever the pixels it was rastered with.
  const QSize size = LoadIcon(name + QStringLiteral("Icon")).size();
  DrawImageAt(*context.Graphics, image,
              QPoint(RoundToInt(x - size.width() / 2.0), RoundToInt(y - size.height() / 2.0)),
              QSizeF(size), context.PixelRatio);
}

void DrawCellPlanetImages(TRenderContext& context, const TCosmogram& cosmogram, bool active,
                          int index, double x, double y) {
  const TGannChart& chart = context.Chart;
  if (!cosmogram.Visible || !CellAt(chart, index)) return;
  const int leftOut = LeftOutBody(chart.FCosmogramSystem);
  const QString suffix =
      CircleRingCells(chart.FView) > 0 ? QStringLiteral("Icon") : QStringLiteral("IconOdd");
  for (int planet = PlanetEris; planet >= PlanetSun; --planet) {
    if (planet == leftOut || !PlanetImageOnCell(chart, cosmogram, planet, index)) continue;
    const QString name = QString::fromLatin1(PlanetNames[size_t(planet)]) + suffix;
    const QImage image = CellIcon(name, std::nullopt, !active, context.PixelRatio);
    // A missing picture is skipped: the cell then keeps its texts.
    if (image.isNull()) continue;
    context.PlanetImageDrawn = true;
    const QSize size = LoadIcon(name).size();
    DrawImageAt(*context.Graphics, image,
                QPoint(RoundToInt(x) - size.width() / 2, RoundToInt(y) - size.height() / 2),
                QSizeF(size), context.PixelRatio);
  }
}

void DrawCellPlanets(TRenderContext& context, int index, double x, double y) {
  context.PlanetImageDrawn = false;
  const TGannChart& chart = context.Chart;
  if (chart.FDataType != asPrice || !chart.FShowCosmogram) return;
  DrawCellPlanetImages(context, *chart.ActiveCosmogram(), true, index, x, y);
  DrawCellPlanetImages(context, *chart.InactiveCosmogram(), false, index, x, y);
}

// ---- Square and circle layouts ------------------------------------------------------------

QPointF SquareCellCentre(const TCell& cell) {
  return QPointF(std::ceil(double(cell.Rect.X) + double(cell.Rect.Width) / 2),
                 std::ceil(double(cell.Rect.Y) + double(cell.Rect.Height) / 2));
}

void WarmSquareCellTexts(const QString& number, const QString& caption, const QString& family,
                         QPointF centre, const QTransform& world) {
  WarmCentredTextRaster({{number, false}, {caption, true}}, family, kTextSize, centre, world);
}

void DrawSquareCells(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  const QRectF visible = VisibleWorld(context);
  const double d = chart.FShowNumbers ? 12 : 6;
  const TCellsNear near(context, context.FrameCells);
  for (size_t k = 0; k < near.size(); ++k) {
    const size_t i = near[k];
    const TCell& cell = chart.FCells[i];
    const QRectF rect(cell.Rect.X, cell.Rect.Y, cell.Rect.Width, cell.Rect.Height);
    if (!visible.intersects(rect.adjusted(-1, -1, 1, 1))) continue;
    const bool shows = MayShow(context, rect.adjusted(-2, -2, 2, 2));
    const int index = int(i);
    // The rectangle's path only where Qt fills or strokes it: most cells have no fill,
    // and their outline is blended here.
    const auto fill = CellFillColor(chart, cell, true);
    auto rectanglePath = [&] {
      context.Path = QPainterPath();
      context.Path.addRect(rect);
    };
    if (fill) {
      rectanglePath();
      FillPath(context, *fill, shows);
    }
    const QPointF centre = SquareCellCentre(cell);
    const double x = centre.x();
    const double y = centre.y();
    DrawCellMoonPhase(context, index, x, y - d);
    DrawCellPlanets(context, index, x, y);
    if (shows && !StrokeThinRect(*context.Graphics, rect, context.Pen)) {
      rectanglePath();
      StrokeCurrentPath(context);
    }
    FillCellTexts(context, index, QPointF(x, y), shows);
  }
  const int h = RoundToInt(context.Radius / kRoot2);
  context.Pen.setWidthF(3);
  context.Path = QPainterPath();
  context.Path.addRect(QRectF(context.CenterX() - h, context.CenterY() - h, 2.0 * h, 2.0 * h));
  StrokeCurrentPath(context);
  context.Pen.setWidthF(1);
}

void DrawCircleCells(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  const double s = CircleHalfStep(chart.FView);
  const int sectors = CircleRingCells(chart.FView);
  if (sectors == 0) return;
  const bool clockwise = chart.FClockwise;
  const double base = clockwise ? 180.0 : 0.0;
  const double dir = clockwise ? 1.0 : -1.0;
  const double c = chart.FCellSize;
  const int size = chart.FSize;
  const QRectF visible = VisibleWorld(context);
  const double d = chart.FShowNumbers ? 12 : 6;
  const bool moon = MoonPhasesShown(chart);
  const double textReach = TextBlockReach(chart);
  const TCellsNear near(context);
  size_t next = 0;  // of near
  // The sector at each place of a ring, as every ring has it.
  std::vector<TSectorTurn> turns;
  std::vector<double> sines, cosines;
  turns.reserve(size_t(sectors));
  for (int j = 0; j < sectors; ++j) {
    const double t = base + dir * (s + 2 * s * double(size_t(j)));
    turns.push_back(SectorTurn(t, s));
    sines.push_back(std::sin(Radians(t)));
    cosines.push_back(std::cos(Radians(t)));
  }

  for (int k = 1; k <= size + 1; ++k) {
    const double r1 = (k + 1.5) * kRoot2 * c;
    const double r2 = (k + 2.5) * kRoot2 * c - (k == size ? 0.25 : 0.0);
    if (k > size) {
      // The ring instruments draw the rim themselves.
      if (chart.FShowProtractor || chart.FShowChronometer || chart.CosmogramVisible()) break;
    } else {
      // Ring k holds the cells from (k - 1) * sectors on, one to a sector.
      const size_t first = size_t(k - 1) * size_t(sectors);
      for (; next < near.size() && near[next] < first + size_t(sectors); ++next) {
        const int index = int(near[next]);
        const TCell& cell = chart.FCells[size_t(index)];
        const size_t place = size_t(index) - first;
        const double a = s + 2 * s * double(place);
        const double t = base + dir * a;
        const QRectF box = SectorBounds(context, r1, r2, turns[place]);
        const QPointF label(cell.LabelPoint.X, cell.LabelPoint.Y);
        if (!visible.intersects(box) && !MayShow(context, label, textReach)) continue;
        const bool shows = MayShow(context, box.adjusted(-2, -2, 2, 2));
        context.Path = SectorPath(context, r1, r2, a, s, clockwise);
        if (const auto fill = CellFillColor(chart, cell, true)) FillSector(context, *fill, shows);

        const double sinT = sines[place];
        const double cosT = cosines[place];
        QPointF point(std::ceil(cell.LabelPoint.X), std::ceil(cell.LabelPoint.Y));
        if (moon) {
          const double q = std::hypot(double(cell.LabelPoint.X) - context.CenterX(),
                                      double(cell.LabelPoint.Y) - context.CenterY());
          const double e = (sinT > 0 ? 1 : -1) * d;
          point = QPointF(std::ceil(cosT * (q - e)) + context.CenterX(),
                          std::ceil(sinT * (q - e)) + context.CenterY());
        }
        DrawCellMoonPhase(context, index, point.x(), point.y());
        DrawCellPlanets(context, index, point.x(), point.y());

        FillCellTexts(context, index, label, shows, sinT > 0 ? t - 90 : t + 90);
      }
    }
    context.Path = QPainterPath();
    context.Path.addEllipse(CircleBox(context, r1));
    const QPointF centre(context.CenterX(), context.CenterY());
    if (MayShowRing(context, centre, r1 - 2, r1 + 2) &&
        !StrokeThinPath(*context.Graphics, context.Path, context.Pen) &&
        !(context.Bitmap &&
          StrokeWideOutline(*context.Graphics, *context.Bitmap, context.Path, context.Pen)))
      StrokeCurrentPath(context);
  }

  const double inner = 2.5 * kRoot2 * c;
  for (int j = 1; j <= sectors; ++j) {
    const QPointF e = Direction(180 - 2 * s * j);
    const QPointF centre(context.CenterX(), context.CenterY());
    DrawLineCulled(context, context.Pen, centre + inner * e, centre + context.Radius * e);
  }
}

// ---- Polygon layouts ------------------------------------------------------------------------

std::vector<double> PolygonVertexAngles(TView view, bool clockwise) {
  const int n = PolygonCorners(view);
  std::vector<double> angles;
  angles.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    double theta = 0;
    switch (view) {
      case asTetragon: theta = 180.0 + 90.0 * i; break;
      case asPentagon: theta = clockwise ? 180.0 - 72.0 * i : -72.0 * i; break;
      case asHexagon: theta = -60.0 * i; break;
      case asSeptagon: theta = (clockwise ? 180.0 - (360.0 / 7) * i : (360.0 / 7) * i); break;
      case asOctagon: theta = -45.0 * i; break;
      default: break;
    }
    theta = std::fmod(theta, 360.0);
    angles.push_back(theta < 0 ? theta + 360.0 : theta);
  }
  return angles;
}

QPolygonF RingPolygon(const TRenderContext& context, int o) {
  const TGannChart& chart = context.Chart;
  const std::vector<double> angles = PolygonVertexAngles(chart.FView, chart.FClockwise);
  const int n = int(angles.size());
  QPolygonF points;
  points.reserve(2 * n);
  for (int side = 0; side < n; ++side) {
    QPointF from = PolarPoint(context, PolygonJ(o), angles[size_t(side)]);
    QPointF to = PolarPoint(context, PolygonJ(o), angles[size_t((side + 1) % n)]);
    if (SideOnWholePixels(chart.FView, side)) {
      from = Rounded(from);
      to = Rounded(to);
    }
    points << from << to;
  }
  return points;
}

std::array<QPointF, 6> ArmPiece(const TRenderContext& context, int o, double theta) {
  const TGannChart& chart = context.Chart;
  const int n = std::max(PolygonCorners(chart.FView), 1);
  const double c = chart.FCellSize;
  const double step = 360.0 / n;
  const QPointF a = PolarPoint(context, PolygonJ(o) - 0.75, theta);
  const QPointF bPlus = a + 0.75 * c * Direction(theta + step);
  const QPointF bMinus = a + 0.75 * c * Direction(theta - step);
  const QPointF cPlus = bPlus + 1.5 * c * Direction(theta);
  const QPointF cMinus = bMinus + 1.5 * c * Direction(theta);
  const QPointF d = PolarPoint(context, PolygonJ(o) + 1.5, theta);
  return {a, bPlus, cPlus, d, cMinus, bMinus};
}

TMarker CellMarker(const TGannChart& chart, const TCell& cell) {
  return CellMarker(cell, PolygonMarkerRadius(chart.FView, chart.FCellSize));
}

TMarker CellMarker(const TCell& cell, int radius) {
  return {QPoint(cell.MarkerCentre.X, cell.MarkerCentre.Y), radius};
}

void DrawPolygonRings(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  const int size = chart.FSize;
  const std::vector<double> angles = PolygonVertexAngles(chart.FView, chart.FClockwise);
  const bool cross = chart.FShowHighlight && chart.FHighlightFill == asCross;
  const bool levels = chart.FShowHighlight && chart.FHighlightFill == asLevels;
  context.Brush = QBrush(ToQColor(chart.FHighlightColor));

  if (cross) {
    for (int o = size; o >= 2; --o)
      for (double theta : angles) {
        const auto p = ArmPiece(context, o, theta);  // A, B+, C+, D, C-, B-
        if (!MayShow(context, QPolygonF(QList<QPointF>(p.begin(), p.end())).boundingRect()))
          continue;
        context.Path = QPainterPath();
        context.Path.moveTo(p[5]);
        for (int k : {0, 1, 2, 3, 4}) context.Path.lineTo(p[size_t(k)]);
        context.Path.closeSubpath();
        context.Graphics->fillPath(context.Path, context.Brush);
      }
  }

  auto fillOf = [&](int o) -> std::optional<TColor> {
    if (levels) return o % 2 == 0 ? chart.FHighlightColor : chart.FBackgroundColor;
    if (cross && (o == 1 || o == 2)) return o == 2 ? chart.FHighlightColor : chart.FBackgroundColor;
    return std::nullopt;
  };
  // The rings outside the innermost one whose opaque fill covers the whole visible area
  // are painted over by it.
  int covering = 0;
  for (int o = 1; o <= size + 1 && covering == 0; ++o) {
    const std::optional<TColor> fill = fillOf(o);
    if (fill && qAlpha(*fill) == 255 && Covers(context, RingPolygon(context, o))) covering = o;
  }

  for (int o = size + 1; o >= 1; --o) {
    const QPolygonF outline = RingPolygon(context, o);
    context.Path = QPainterPath();
    if (!outline.isEmpty()) {
      context.Path.moveTo(outline.front());
      for (qsizetype k = 1; k < outline.size(); ++k) context.Path.lineTo(outline[k]);
      context.Path.closeSubpath();
    }
    const std::optional<TColor> fill = fillOf(o);
    context.Brush = QBrush(ToQColor(fill.value_or(chart.FBackgroundColor)));
    if (fill && (covering == 0 || o <= covering) && MayShow(context, outline.boundingRect()))
      context.Graphics->fillPath(context.Path, context.Brush);
    context.Pen.setWidthF(o == size + 1 ? 3 : 1);
    // A ring far larger than the image, once its pen is wider than a device pixel, is
    // walked once over the image's rows rather than by Qt's rasteriser in every band.
    if (!SidesMiss(context, outline, context.Pen.widthF() + 2) &&
        !(context.Bitmap &&
          StrokeWideOutline(*context.Graphics, *context.Bitmap, context.Path, context.Pen)))
      StrokeCurrentPath(context);
  }
  context.Pen.setWidthF(1);

  if (cross && size >= 1) {
    for (double theta : angles) {
      const auto outer = ArmPiece(context, size, theta);
      const auto inner = ArmPiece(context, 2, theta);
      for (auto [c, b] : {std::pair{2, 1}, std::pair{4, 5}}) {
        const QPointF from = Rounded(outer[size_t(c)]);
        const QPointF to = Rounded(inner[size_t(b)]);
        if (from != to) DrawLineCulled(context, context.Pen, from, to);
      }
    }
  }
}

void DrawPolygonCells(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  const QRectF visible = VisibleWorld(context);
  const double d = chart.FShowNumbers ? 12 : 6;
  const double textReach = TextBlockReach(chart);
  const int radius = PolygonMarkerRadius(chart.FView, chart.FCellSize);
  const TCellsNear near(context);
  for (size_t k = 0; k < near.size(); ++k) {
    const size_t i = near[k];
    const TCell& cell = chart.FCells[i];
    const TMarker marker = CellMarker(cell, radius);
    const QPointF m(marker.Centre);
    const double r = marker.Radius;
    const QRectF box(m.x() - r, m.y() - r, 2 * r, 2 * r);
    if (!visible.intersects(box.adjusted(-1, -1, 1, 1)) && !MayShow(context, m, textReach))
      continue;
    const bool shows = MayShow(context, box.adjusted(-3, -3, 3, 3));
    const int index = int(i);
    context.Path = QPainterPath();
    context.Path.addEllipse(box);
    const QPainterPath circle = context.Path;
    if (const auto fill = CellFillColor(chart, cell, false)) FillPath(context, *fill, shows);
    DrawCellMoonPhase(context, index, m.x(), m.y() - d);
    DrawCellPlanets(context, index, m.x(), m.y());
    if (chart.FShowMarks && cell.Mark != MarkNone) {
      context.Path = circle;
      if (shows) StrokeCurrentPath(context);
    }
    FillCellTexts(context, index, m, shows);
  }
}

// ---- Red outlines --------------------------------------------------------------------------

namespace {

// Whether the red outline of cell can reach the visible area: circle cells are sectors
// of their ring, polygon cells circles about their marker, square cells their box.
bool OutlineMayShow(const TRenderContext& context, const QRectF& visible, const TCell& cell,
                    bool circle, bool polygon, int markerRadius) {
  const TGannChart& chart = context.Chart;
  if (circle) {
    const double c = chart.FCellSize;
    const double s = CircleHalfStep(chart.FView);
    const double t = (chart.FClockwise ? 180.0 : 0.0) + (chart.FClockwise ? 1.0 : -1.0) * cell.Angle;
    return visible.intersects(SectorBounds(context, (cell.Ring + 1.5) * kRoot2 * c - 1.25,
                                           (cell.Ring + 2.5) * kRoot2 * c + 1.25, t, s));
  }
  if (polygon) {
    const TMarker marker = CellMarker(cell, markerRadius);
    const double r = marker.Radius + 2;
    return visible.intersects(
        QRectF(marker.Centre.x() - r, marker.Centre.y() - r, 2 * r + 1, 2 * r + 1));
  }
  return visible.intersects(
      QRectF(cell.Rect.X, cell.Rect.Y, cell.Rect.Width, cell.Rect.Height).adjusted(-2, -2, 2, 2));
}

}  // namespace

void DrawPlanetOutlines(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  context.Pen.setWidthF(3);
  context.Pen.setColor(ToQColor(ColorByName(QStringLiteral("Red"))));
  if (chart.FDataType == asPrice && chart.FShowCosmogram) {
    const double c = chart.FCellSize;
    const double s = CircleHalfStep(chart.FView);
    const bool circle = CircleRingCells(chart.FView) > 0;
    const bool polygon = PolygonCorners(chart.FView) > 0;
    const QRectF visible = VisibleWorld(context);
    const int markerRadius = polygon ? PolygonMarkerRadius(chart.FView, chart.FCellSize) : 0;
    const TCellsNear near(context, circle || polygon ? nullptr : context.FrameCells);
    for (size_t k = 0; k < near.size(); ++k) {
      const size_t i = near[k];
      const TCell& cell = chart.FCells[i];
      if (!OutlineMayShow(context, visible, cell, circle, polygon, markerRadius)) continue;
      if (!PlanetOutlineOnCell(chart, int(i))) continue;
      context.Path = QPainterPath();
      if (circle) {
        context.Path = SectorPath(context, (cell.Ring + 1.5) * kRoot2 * c - 1.25,
                                  (cell.Ring + 2.5) * kRoot2 * c + 1.25, cell.Angle, s,
                                  chart.FClockwise);
      } else if (polygon) {
        const TMarker marker = CellMarker(cell, markerRadius);
        const double r = marker.Radius;
        context.Path.addEllipse(
            QRectF(marker.Centre.x() - r, marker.Centre.y() - r, 2 * r, 2 * r));
      } else {
        context.Path.addRect(QRectF(cell.Rect.X, cell.Rect.Y, cell.Rect.Width, cell.Rect.Height));
      }
      StrokeCurrentPath(context);
    }
  }
  context.Pen.setWidthF(1);
}

std::vector<uint32_t> SquareCellsInView(const TRenderContext& context) {
  const QRectF visible = VisibleWorld(context);
  std::vector<uint32_t> cells;
  const std::vector<TCell>& all = context.Chart.FCells;
  const TCellsNear near(context);
  for (size_t k = 0; k < near.size(); ++k) {
    const size_t i = near[k];
    const auto& r = all[i].Rect;
    if (visible.intersects(QRectF(r.X, r.Y, r.Width, r.Height).adjusted(-2, -2, 2, 2)))
      cells.push_back(uint32_t(i));
  }
  return cells;
}

void DrawCells(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  if (chart.FShowLayout) {
    context.Pen = ChartPen(chart.FGridColor, 1);
    switch (chart.FView) {
      case asSquareOf4:
      case asSquareOf9:
      case asPermanentSquare: DrawSquareCells(context); break;
      case asCircleOf12:
      case asCircleOf24:
      case asCircleOf36: DrawCircleCells(context); break;
      case asTetragon:
      case asPentagon:
      case asHexagon:
      case asSeptagon:
      case asOctagon:
        DrawPolygonRings(context);
        DrawPolygonCells(context);
        break;
    }
    DrawPlanetOutlines(context);
  }
  context.RingOffset = 0;
}
