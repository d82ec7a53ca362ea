// What lies under the mouse: the screen panels and their buttons, the instrument
// handles, planets, aspects, cells and the user drawings. Every test reads the
// positions the last paint wrote back, so it is only as current as that paint.
#include <QGuiApplication>
#include <QPolygonF>
#include <QRectF>
#include <cmath>
#include <algorithm>
#include <climits>
#include <numbers>
#include <vector>

#include "chart/CellGeometry.h"
#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"
#include "chart/PathGeometry.h"

namespace {

// Half the side of a button's square hit box. A slot at X 100 takes points from 84 up to but not
// including 116.
constexpr int ToolHalfBox = 16;

// Half-open on the right and bottom, so two boxes that share an edge cannot both claim a point on
// it.
bool InRect(double left, double top, double right, double bottom, double x, double y) {
  return left <= x && x < right && top <= y && y < bottom;
}

// The ellipse inscribed in the box (x, y, w, h); boundary points count as inside.
bool InEllipse(double x, double y, double w, double h, double px, double py) {
  // A negative size means the box was given from its right or bottom edge; x 10 with w -4 becomes
  // x 6 with w 4. Ellipse drawings rely on this when To lies left of or above From.
  if (w < 0) { x += w; w = -w; }
  if (h < 0) { y += h; h = -h; }
  // An empty or NaN box holds nothing, and the half axes divided by below must not be zero.
  if (!(w > 0 && h > 0)) return false;
  const double a = w / 2, b = h / 2;
  const double dx = (px - (x + a)) / a;
  const double dy = (py - (y + b)) / b;
  return dx * dx + dy * dy <= 1;
}

bool PathContains(const QPainterPath& path, TPoint p) { return path.contains(QPointF(p.X, p.Y)); }

QRectF Box(double x, double y, double w, double h) { return QRectF(x, y, w, h); }


}  // namespace

// ---- Screen panels (client points) ------------------------------------------------------

bool TGannChart::PtInToolPanels(TPoint point) const {
  if (!FShowTools) return false;
  if (FShowLayout) {
    // The left panel starts at -2, outside the window, so its square left side runs off the edge
    // and the right corners alone are rounded. The numbers must match the painted panel, or clicks
    // near its rim go to the chart behind it.
    const double x = -2, y = (FLayoutHeight / 2) - 207, w = 50, h = 413;
    TPathBuilder path;
    path.Reset();
    path.AddLine(QPointF(x, y + h), QPointF(x, y));
    path.AddArc(Box(x + w - 30, y, 30, 30), 270, 90);
    path.AddArc(Box(x + w - 30, y + h - 30, 30, 30), 0, 90);
    path.CloseFigure();
    if (PathContains(path.Path(), point)) return true;
  }
  if (!FHideFigures) {
    // The mirror of the left panel: 51 wide from 49 inside the right edge, so it ends 2 pixels
    // beyond the window. Without the layout panel it is 36 pixels shorter, and the top moves down
    // by 18 to keep it centred.
    const double x = FLayoutWidth - 49;
    const double y = (FLayoutHeight / 2) - (FShowLayout ? 207 : 189);
    const double w = 51, h = FShowLayout ? 413 : 377;
    TPathBuilder path;
    path.Reset();
    path.AddLine(QPointF(x + w, y), QPointF(x + w, y + h));
    path.AddArc(Box(x, y + h - 30, 30, 30), 90, 90);
    path.AddArc(Box(x, y, 30, 30), 180, 90);
    path.CloseFigure();
    if (PathContains(path.Path(), point)) return true;
  }
  return false;
}

namespace {

// Any badge other than 0 and 1 yields the hexagram, so callers must keep the number within 0 to 2
// themselves.
const TCycle& BadgeCycle(const TGannChart& chart, int badge) {
  return badge == 0 ? chart.FTetragram : badge == 1 ? chart.FPentagram : chart.FHexagram;
}

// The rounded square of a cycle badge centred on (cx, cy).
bool PtInCycleBadge(int cx, int cy, TPoint point) {
  // The slot holds the badge's centre, not its corner: a centre at 200 gives a square from 125 to
  // 275.
  const double x = double(cx) - 75, y = double(cy) - 75, w = 150, h = 150;
  TPathBuilder path;
  path.Reset();
  path.AddArc(Box(x, y, 30, 30), 180, 90);
  path.AddArc(Box(x + w - 30, y, 30, 30), 270, 90);
  path.AddArc(Box(x + w - 30, y + h - 30, 30, 30), 0, 90);
  path.AddArc(Box(x, y + h - 30, 30, 30), 90, 90);
  path.CloseFigure();
  return PathContains(path.Path(), point);
}

}  // namespace

bool TGannChart::PtInCyclesPanel(TPoint point) const {
  if (!FShowCosmogram || !FShowCycles) return false;
  for (int badge = 0; badge < 3; ++badge) {
    // A cycle that is not shown is passed over before its slot is read, because the position there
    // may be left from an earlier paint.
    if (!CycleShown(BadgeCycle(*this, badge))) continue;
    const TTool& slot = FTools[ToolFirstCycle + badge];
    if (PtInCycleBadge(slot.X, slot.Y, point)) return true;
  }
  return false;
}

bool TGannChart::PtInMoonPhasesPanel(TPoint point) const {
  if (!FShowCosmogram || !FShowMoonPhases) return false;
  // Both widths are centred on the window: 293 starts 147 left of the middle, 213 starts 107 left
  // of it. The top lies 2 pixels above the window, leaving 76 of the 78 visible.
  const double x = (FLayoutWidth / 2) - (FShowEclipses ? 147 : 107);
  const double y = -2, w = FShowEclipses ? 293 : 213, h = 78;
  TPathBuilder path;
  path.Reset();
  path.AddLine(QPointF(x + w, y), QPointF(x, y));
  // The outline runs from top right to top left and then down, against the direction of the tool
  // panels, so the corner arcs need negative sweeps.
  path.AddArc(Box(x, y + h - 30, 30, 30), 180, -90);
  path.AddArc(Box(x + w - 30, y + h - 30, 30, 30), 90, -90);
  path.CloseFigure();
  return PathContains(path.Path(), point);
}

// Takes client points, as the panels stay put while the chart scrolls. A chart point must have the
// scroll offsets subtracted first, as HitTestDrawings does.
bool TGannChart::PtOnPanel(TPoint point) const {
  return PtInToolPanels(point) || PtInCyclesPanel(point) || PtInMoonPhasesPanel(point);
}

namespace {

// Whether the paint draws the button of slot: the same conditions under which the render
// pipeline paints its panel (a slot of a panel it skips keeps an old position).
bool ToolSlotDrawn(const TGannChart& chart, int slot) {
  // The tests form a ladder over ascending slot ranges, each relying on the ones above having
  // returned. A new group of slots has to be entered at its place in that order.
  if (slot < ToolFirstFigure) return chart.FShowTools && chart.FShowLayout;
  if (slot < ToolFirstMoonPhase) return chart.FShowTools && !chart.FHideFigures;
  if (slot < ToolSolarEclipse) return chart.FShowCosmogram && chart.FShowMoonPhases;
  // An eclipse button also needs a known eclipse: a NaN time means there is none to show, even
  // with the panel open.
  if (slot <= ToolLunarEclipse)
    return chart.FShowCosmogram && chart.FShowMoonPhases && chart.FShowEclipses &&
           !std::isnan(slot == ToolSolarEclipse ? chart.FSolarEclipse : chart.FLunarEclipse);
  return false;  // the badge centres are no buttons
}

}  // namespace

// Both ends of the range are included and are cut to the slot table, so a caller may pass a wider
// range. The lowest matching slot wins; -1 means no button.
int TGannChart::ToolButtonAt(TPoint point, int first, int last) const {
  if (first < 0) first = 0;
  if (last > ToolCount - 1) last = ToolCount - 1;
  for (int i = first; i <= last; ++i) {
    if (!ToolSlotDrawn(*this, i)) continue;
    // Widened to 64 bits so that adding or subtracting the half box cannot overflow.
    const int64_t x = FTools[i].X, y = FTools[i].Y;
    if (x - ToolHalfBox <= point.X && point.X < x + ToolHalfBox && y - ToolHalfBox <= point.Y &&
        point.Y < y + ToolHalfBox)
      return i;
  }
  return -1;
}

int TGannChart::ToolPanelButtonAt(TPoint point) const {
  // With the layout panel hidden the last figure slot is left out, in step with the shorter right
  // panel in PtInToolPanels. The view slots stay in the range, but ToolSlotDrawn rejects them
  // then.
  return ToolButtonAt(point, ToolFirstView, FShowLayout ? ToolFirstMoonPhase - 1 : ToolFirstMoonPhase - 2);
}

int TGannChart::MoonPanelButtonAt(TPoint point) const {
  return ToolButtonAt(point, ToolFirstMoonPhase, FShowEclipses ? ToolLunarEclipse : ToolSolarEclipse - 1);
}

bool TGannChart::PtInCycleRuler(int badge, TPoint point) const {
  // The range check has to come first: BadgeCycle would take 3 for the hexagram, and the number
  // also indexes the slot table.
  if (badge < 0 || badge > 2 || !FShowCosmogram || !FShowCycles) return false;
  if (!CycleShown(BadgeCycle(*this, badge))) return false;
  const TTool& slot = FTools[ToolFirstCycle + badge];
  // A 13 pixel circle just below the badge's centre, unscaled because badges ignore the zoom. A
  // slot at (200, 100) gives the box 193 to 206 by 101 to 114.
  return InEllipse(double(slot.X) - 7, double(slot.Y) + 1, 13, 13, point.X, point.Y);
}

// ---- Instruments, planets and aspects (chart points) -------------------------------------

bool TGannChart::PtInKnob(TPoint handle, int radius, TPoint point) const {
  // The handle is already a zoomed position, so the radius alone is scaled: 6 at 150 % becomes 9.
  const double rz = radius * (FZoom / 100.0);
  return InEllipse(handle.X - rz, handle.Y - rz, 2 * rz, 2 * rz, point.X, point.Y);
}

bool TGannChart::PtInMarkerTag(TMarkerTag tag, TPoint point) const {
  TPoint m;
  // The protractor's direction and angle are the defaults, and both counter marks turn with them.
  // The chronometer's marker replaces them with its own.
  bool clockwise = FProtractorClockwise;
  int angle = FProtractorAngle;
  int relative = 0;
  bool tall = false;
  switch (tag) {
    case mtProtractorMarker:
      m = FProtractorMarkerHandle;
      relative = FProtractorMarkerAngle;
      break;
    case mtCounterStart:
      m = FCounterStartHandle;
      relative = FCounterStartAngle;
      break;
    case mtCounterEnd:
      m = FCounterEndHandle;
      relative = FCounterEndAngle;
      break;
    case mtChronometerMarker:
      m = FChronometerMarkerHandle;
      clockwise = FChronometerClockwise;
      angle = FChronometerAngle;
      relative = FChronometerMarkerAngle;
      tall = FChronometerRange != asDaily;
      break;
  }
  const double z = FZoom / 100.0;
  // Half heights to the outer arcs' boxes: with the 5 of the lower box added, the tag reaches 15.5
  // either side of its tip, or 20.5 when tall, before zooming.
  const double a = tall ? 20.5 : 15.5;
  const double b = tall ? 15.5 : 10.5;
  const double mx = m.X, my = m.Y;
  // Turns the two angles into a rotation. With 30 and 15 it is -45 counterclockwise and 180 + 45 =
  // 225 clockwise.
  const double t = (clockwise ? 180.0 : 0.0) + (clockwise ? 1.0 : -1.0) * (double(angle) + relative);
  TPathBuilder path;
  path.Reset();
  path.AddLine(QPointF(mx, my), QPointF(mx + 2.5 * z, my - 2.5 * z));
  path.AddArc(Box(mx + 2.5 * z, my - a * z, 10 * z, 5 * z), 180, 180);
  path.AddArc(Box(mx + 2.5 * z, my + b * z, 10 * z, 5 * z), 0, 180);
  path.AddLine(QPointF(mx + 2.5 * z, my + 2.5 * z), QPointF(mx, my));
  path.CloseFigure();
  // The tag is laid out to the right of its tip and then turned about that tip, so the tip stays
  // on the handle at any angle.
  path.Transform(RotationAbout(QPointF(mx, my), t));
  return PathContains(path.Path(), point);
}

bool TGannChart::PtOnVortex(TPoint point) const {
  return PtNearSegment(point, FVortexStart, FVortexEnd, 3);
}

int TGannChart::AspectAt(TPoint point) const {
  const double z = FZoom / 100.0;
  // Walked from the end, so where two symbols overlap the later aspect is found.
  for (int k = int(FAspects.size()) - 1; k >= 0; --k) {
    const TAspect& aspect = *FAspects[k];
    if (aspect.Kind == 0) continue;
    if (InEllipse(aspect.X - 11 * z, aspect.Y - 11 * z, 21 * z, 21 * z, point.X, point.Y)) return k;
  }
  return -1;
}

int TGannChart::PlanetAt(const TCosmogram& cosmogram, TPoint point) const {
  const double z = FZoom / 100.0;
  // The body at the centre of the chosen system is not offered: the Earth for system 0, otherwise
  // the Sun.
  const int leftOut = FCosmogramSystem == 0 ? PlanetEarth : PlanetSun;
  for (int i = 0; i < PlanetCount; ++i) {
    if (i == leftOut) continue;
    const TPlanet& planet = cosmogram.Planets[i];
    if (!Placed(planet)) continue;
    if (InEllipse(planet.Position.X - 7 * z, planet.Position.Y - 7 * z, 13 * z, 13 * z, point.X,
                  point.Y))
      return i;
  }
  return -1;
}

// ---- Cells (chart points) ---------------------------------------------------------------

bool TGannChart::PtInCell(int index, TPoint point) const {
  if (index < 0 || index >= int(FCells.size())) return false;
  const TCell& cell = FCells[index];
  const double z = FZoom / 100.0;
  switch (FView) {
    case asCircleOf12:
    case asCircleOf24:
    case asCircleOf36: {
      const double cx = FLayoutWidth / 2, cy = FLayoutHeight / 2;
      // Rings are one unit thick and start 1.5 units from the centre. With a cell size of 20 at
      // 100 % the unit is about 28.3, so ring 0 spans radii of about 42.4 to 70.7.
      const double unit = std::numbers::sqrt2 * FCellSize * z;
      const double r1 = (cell.Ring + 1.5) * unit;
      const double r2 = (cell.Ring + 2.5) * unit;
      const double h = CircleHalfStep(FView);
      const double s = (FClockwise ? 180.0 : 0.0) + (FClockwise ? 1.0 : -1.0) * cell.Angle;
      TPathBuilder path;
      path.Reset();
      path.AddArc(Box(cx - r1, cy - r1, 2 * r1, 2 * r1), s - h, 2 * h);
      // The outer arc is swept backwards from where the inner one ends, which closes a ring
      // sector. With equal signs the outline would cross itself.
      path.AddArc(Box(cx - r2, cy - r2, 2 * r2, 2 * r2), s + h, -2 * h);
      path.CloseFigure();
      return PathContains(path.Path(), point);
    }
    case asSquareOf4:
    case asSquareOf9:
    case asPermanentSquare: {
      const double side = FCellSize * z;
      // The added 1 keeps the grid line out: a cell at 10 with side 20 takes pixels 11 to 29, so
      // the lines at 10 and 30 belong to no cell.
      const int left = RoundToInt(cell.ZoomedRect.X) + 1;
      const int top = RoundToInt(cell.ZoomedRect.Y) + 1;
      const int right = RoundToInt(cell.ZoomedRect.X + side);
      const int bottom = RoundToInt(cell.ZoomedRect.Y + side);
      return InRect(left, top, right, bottom, point.X, point.Y);
    }
    default: {
      // The remaining views test a circle around the label, not the cell's true outline. Size 40
      // in the tetragon gives 32 * 0.75 / 1.414, a radius of 17 at 100 %.
      const int d = FView == asTetragon ? 8 : (FView == asPentagon || FView == asHexagon) ? 4 : 6;
      const int cx = RoundToInt(cell.ZoomedLabelPoint.X);
      const int cy = RoundToInt(cell.ZoomedLabelPoint.Y);
      const int r = RoundToInt((FCellSize - d) * 0.75 / std::numbers::sqrt2 * z);
      return InEllipse(double(cx) - r, double(cy) - r, 2.0 * r, 2.0 * r, point.X, point.Y);
    }
  }
}

int TGannChart::CellAt(TPoint point) const {
  if (!FShowLayout) return -1;
  const TLayoutFrame frame = FrameFor(FLayoutWidth, FLayoutHeight, FCellSize, FSize, FClockwise, FZoom);
  // The index answers only while its key matches the current cells, view and frame. Otherwise the
  // plain walk below gives the same result more slowly. The zoom test guards the divisions by z.
  if (FZoom > 0 && FCellIndex.Built() && FCellIndex.Key() == CellIndexKey(FCells, FView, frame)) {
    // The index holds the unzoomed geometry; the margin takes in the rounding of the
    // zoomed shapes that PtInCell tests. The cells come in ascending order, so the first
    // hit is the one the walk below finds.
    const double z = FZoom / 100.0;
    // Undoes the zoom about the chart's centre: with the centre at 500 and 200 %, point 700
    // becomes 600.
    const double x = frame.CenterX + (double(point.X) - frame.CenterX) / z;
    const double y = frame.CenterY + (double(point.Y) - frame.CenterY) / z;
    // In unzoomed units: two screen pixels plus 2, which is 6 at 50 % and 3 at 200 %. Too small a
    // margin would lose cells, since a miss here is final and does not fall back to the walk.
    const double m = 2 / z + 2;
    std::vector<uint32_t> near;
    FCellIndex.Find(x - m, y - m, x + m, y + m, near);
    for (const uint32_t i : near)
      if (PtInCell(int(i), point)) return int(i);
    return -1;
  }
  for (int i = 0; i < int(FCells.size()); ++i)
    if (PtInCell(i, point)) return i;
  return -1;
}

// ---- Segments and drawings --------------------------------------------------------------

// Not in 32 bits: the sums of squares overflow there once the points are some 32,000
// pixels apart.
bool TGannChart::PtNearSegment(TPoint point, TPoint p1, TPoint p2, uint8_t tolerance) const {
  // A segment without length is never hit, and its length is a divisor below.
  if (p1 == p2) return false;
  const int64_t ax = int64_t(p1.X) - point.X, ay = int64_t(p1.Y) - point.Y;
  const int64_t bx = int64_t(p2.X) - point.X, by = int64_t(p2.Y) - point.Y;
  const int64_t lx = int64_t(p2.X) - p1.X, ly = int64_t(p2.Y) - p1.Y;
  // Differences reach 2^32, their squares 2^64: long double holds those without loss
  // of anything that matters here.
  auto sq = [](int64_t v) { return (long double)v * (long double)v; };
  const long double dA = std::sqrt(sq(ax) + sq(ay));
  const long double dB = std::sqrt(sq(bx) + sq(by));
  const long double length = std::sqrt(sq(lx) + sq(ly));
  // Cuts the endless line down to the segment: a point farther from one end than the segment is
  // long lies beyond the other. On a length of 100, a point 1 past the end is 101 from the start
  // and fails.
  if (dA > length || dB > length) return false;
  // The cross product is twice the area of the triangle the point forms with the segment, so
  // divided by the length it gives the distance from the line.
  const long double cross = (long double)lx * (long double)ay - (long double)ax * (long double)ly;
  const long double d = std::fabs(cross) / length;
  return (long double)tolerance * FZoom / 100 >= d;
}

namespace {

struct THandle {
  QPointF Point;
  int Number;  // 0: the label's, which sets no flag
  int Cursor;
};

}  // namespace

// On a hit it sets index, may change the cursor and may mark a handle as grabbed. On a miss index
// keeps its old value, so callers must look at the result first.
bool TGannChart::HitTestDrawings(TPoint point, int& index) {
  if (FDrawingTool != dtNone) return false;
  const bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
  const double z = FZoom / 100.0;
  const double cx = FLayoutWidth / 2, cy = FLayoutHeight / 2;
  const TPoint client{int(std::clamp<int64_t>(int64_t(point.X) - FScrollX, INT_MIN, INT_MAX)),
                      int(std::clamp<int64_t>(int64_t(point.Y) - FScrollY, INT_MIN, INT_MAX))};
  // Bodies under a screen panel are never found; handles are.
  const bool onPanel = PtOnPanel(client);
  const QPointF q(point.X, point.Y);

  // From the last drawing to the first, each with its handles before its body. The body of a later
  // drawing therefore beats a handle of an earlier one.
  for (int i = int(FDrawings.size()) - 1; i >= 0; --i) {
    TSegment& drawing = *FDrawings[i];
    // Drawings are stored as unzoomed offsets from the centre with the sign reversed: From.X 50
    // with the centre at 400 and 200 % lands at 300.
    const QPointF f(cx - drawing.From.X * z, cy - drawing.From.Y * z);
    const QPointF t(cx - drawing.To.X * z, cy - drawing.To.Y * z);
    // Turns From about To, so for triangles and rectangles To is the centre and From one corner.
    // At 180 degrees it gives the opposite corner, and at 90 a From 10 right of To moves to 10
    // above it.
    auto vertex = [&](double degrees) {
      const double a = degrees * std::numbers::pi / 180;
      const double dx = f.x() - t.x(), dy = f.y() - t.y();
      return QPointF(t.x() + std::cos(a) * dx + std::sin(a) * dy,
                     t.y() - std::sin(a) * dx + std::cos(a) * dy);
    };
    const bool triangle = dynamic_cast<TTriangleObject*>(&drawing) != nullptr;
    const bool rectangle = dynamic_cast<TRectangleObject*>(&drawing) != nullptr;
    const bool ellipse = dynamic_cast<TEllipseObject*>(&drawing) != nullptr;
    TLabelObject* label = dynamic_cast<TLabelObject*>(&drawing);

    if (drawing.Selected) {
      std::vector<THandle> handles;
      if (triangle) {
        handles = {{vertex(240), 4, crChartSize}, {vertex(120), 3, crChartSize},
                   {t, 2, crChartSize}, {f, 1, crChartSize}};
      } else if (rectangle) {
        handles = {{vertex(270), 5, crChartSize}, {vertex(180), 4, crChartSize},
                   {vertex(90), 3, crChartSize}, {t, 2, crChartSize}, {f, 1, crChartSize}};
      } else if (ellipse) {
        // An ellipse has From and To as opposite corners of its box, and its handles sit at the
        // middles of the four sides.
        const double midX = f.x() + RoundToInt((t.x() - f.x()) / 2);
        const double midY = t.y() - RoundToInt((t.y() - f.y()) / 2);
        handles = {{QPointF(midX, t.y()), 4, crChartSizeVertical},
                   {QPointF(t.x(), midY), 3, crChartSizeHorizontal},
                   {QPointF(midX, f.y()), 2, crChartSizeVertical},
                   {QPointF(f.x(), midY), 1, crChartSizeHorizontal}};
      } else if (label) {
        handles = {{f, 0, crChartSize}};
      } else {
        handles = {{t, 2, crChartSize}, {f, 1, crChartSize}};
      }
      // The first match wins, so where handles of a tiny shape overlap, the highest number in the
      // list is taken.
      for (const THandle& handle : handles) {
        const double x = handle.Point.x(), y = handle.Point.y();
        if (!InRect(x - 3 * z, y - 3 * z, x + 3 * z, y + 3 * z, q.x(), q.y())) continue;
        setCursor(ChartCursor(handle.Cursor));
        // Follows the button: pressed grabs the handle, while merely hovering clears its flag. The
        // flags of the other handles are left as they were.
        if (handle.Number > 0) drawing.GrabbedHandles[handle.Number] = FLeftButtonDown;
        index = i;
        return true;
      }
    }

    if (onPanel) continue;

    bool hit = false;
    if (triangle) {
      // With Ctrl held the filled shapes are passed over, so a line or label beneath them can be
      // reached.
      hit = !ctrl && QPolygonF({f, vertex(120), vertex(240)}).containsPoint(q, Qt::OddEvenFill);
    } else if (rectangle) {
      hit = !ctrl && QPolygonF({f, vertex(90), vertex(180), vertex(270)})
                         .containsPoint(q, Qt::OddEvenFill);
    } else if (ellipse) {
      hit = !ctrl && InEllipse(f.x(), f.y(), t.x() - f.x(), t.y() - f.y(), q.x(), q.y());
    } else if (label) {
      hit = label->Path.contains(q);
    } else {
      // Rounded to whole pixels, so a line zoomed down to a single point can no longer be hit.
      hit = PtNearSegment(point, TPoint{RoundToInt(f.x()), RoundToInt(f.y())},
                          TPoint{RoundToInt(t.x()), RoundToInt(t.y())}, 3);
    }
    if (!hit) continue;
    // While the button is down the cursor is left alone, so a drag keeps the one it began with.
    if (!FLeftButtonDown) setCursor(ChartCursor(crHandPoint));
    index = i;
    return true;
  }
  return false;
}

// For callers that need no index; the cursor and the grabbed flags change just the same.
bool TGannChart::HitTestDrawings(TPoint point) {
  int index = 0;
  return HitTestDrawings(point, index);
}
