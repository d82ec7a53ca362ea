// The user drawings: the rubber band of a new shape, its completion on release,
// moving and resizing by body and handles, and the keys that move, select and scroll.
#include <QKeyEvent>
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"

namespace {


// Drawings loaded from a document may lie anywhere in the int range.
int Add(int a, int64_t b) {
  return int(std::clamp<int64_t>(int64_t(a) + b, INT_MIN, INT_MAX));
}

TPoint Add(TPoint p, int dx, int dy) { return {Add(p.X, dx), Add(p.Y, dy)}; }

enum class TKind { Line, Triangle, Rectangle, Ellipse, Label };

TKind KindOf(const TSegment& drawing) {
  if (dynamic_cast<const TTriangleObject*>(&drawing)) return TKind::Triangle;
  if (dynamic_cast<const TRectangleObject*>(&drawing)) return TKind::Rectangle;
  if (dynamic_cast<const TEllipseObject*>(&drawing)) return TKind::Ellipse;
  if (dynamic_cast<const TLabelObject*>(&drawing)) return TKind::Label;
  return TKind::Line;  // lines, arrows and double arrows
}

// The handle held (1..5), 0 for the body.
int HeldHandle(const TSegment& drawing) {
  for (int i = 1; i <= 5; ++i)
    if (drawing.GrabbedHandles[i]) return i;
  return 0;
}

// W(a) = from + R(a)(from - m): the pointer m turned about from.
QPointF Turned(TPoint from, QPointF m, double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  const double vx = from.X - m.x(), vy = from.Y - m.y();
  return {from.X + std::cos(a) * vx + std::sin(a) * vy,
          from.Y - std::sin(a) * vx + std::cos(a) * vy};
}

// The regular shape's new centre with its vertex under the pointer m, the first vertex
// from kept: the circle through from, m and the vertex on from's other side.
TPoint CentreFor(TPoint from, QPointF m, double degrees) {
  return CircleCenter(QPointF(from.X, from.Y), m, Turned(from, m, degrees));
}

bool IsArrow(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

// Multiplied before the division, so that exact halves stay exact and round to even.
QPointF TGannChart::UnroundedChartUnits(TPoint q) const {
  const double cx = FLayoutWidth / 2, cy = FLayoutHeight / 2;
  return {(cx - q.X) * 100.0 / FZoom, (cy - q.Y) * 100.0 / FZoom};
}

TPoint TGannChart::ChartUnits(TPoint q) const {
  const QPointF units = UnroundedChartUnits(q);
  return {RoundToInt(units.x()), RoundToInt(units.y())};
}

void TGannChart::StretchNewDrawing(TPoint q) {
  if (FDrawings.empty() || FDrawings.back()->Completed) return;
  FDrawings.back()->To = ChartUnits(q);
  Invalidate();
}

// The movement is the difference of the two positions in chart units, not the rounded
// pixel step: rounding each step on its own loses the remainder, so at zoom 200 a slow
// drag would never move and at zoom 150 it would run ahead of the pointer.
void TGannChart::EditGrabbedDrawing(TPoint q) {
  if (FDrawings.empty() || !FDrawings.back()->Grabbed) return;
  TSegment& drawing = *FDrawings.back();
  const TPoint now = ChartUnits(q);
  const TPoint before = ChartUnits(drawing.DragOrigin);
  const int dx = int(std::clamp<int64_t>(int64_t(now.X) - before.X, INT_MIN, INT_MAX));
  const int dy = int(std::clamp<int64_t>(int64_t(now.Y) - before.Y, INT_MIN, INT_MAX));
  const QPointF m = UnroundedChartUnits(q);
  const int handle = HeldHandle(drawing);
  TPoint& from = drawing.From;
  TPoint& to = drawing.To;
  switch (KindOf(drawing)) {
    case TKind::Line:
      if (handle != 2) from = Add(from, dx, dy);
      if (handle != 1) to = Add(to, dx, dy);
      break;
    case TKind::Triangle:
      if (handle == 3)
        to = CentreFor(from, m, 240);
      else if (handle == 4)
        to = CentreFor(from, m, 120);
      else {
        if (handle != 2) from = Add(from, dx, dy);
        if (handle != 1) to = Add(to, dx, dy);
      }
      break;
    case TKind::Rectangle:
      if (handle == 3)
        to = CentreFor(from, m, 270);
      else if (handle == 4)
        to = {RoundToInt((from.X + m.x()) / 2), RoundToInt((from.Y + m.y()) / 2)};
      else if (handle == 5)
        to = CentreFor(from, m, 90);
      else {
        if (handle != 2) from = Add(from, dx, dy);
        if (handle != 1) to = Add(to, dx, dy);
      }
      break;
    case TKind::Ellipse:
      if (handle == 0 || handle == 1) from.X = Add(from.X, dx);
      if (handle == 0 || handle == 2) from.Y = Add(from.Y, dy);
      if (handle == 0 || handle == 3) to.X = Add(to.X, dx);
      if (handle == 0 || handle == 4) to.Y = Add(to.Y, dy);
      break;
    case TKind::Label:
      from = Add(from, dx, dy);  // its handle only moves it
      break;
  }
  drawing.DragOrigin = q;
  Invalidate();
}

// Only the drawing still in construction can be dropped: a completed drawing (one
// loaded from a document, or a label, whose second point is always the centre) keeps
// its place in the list whatever its points.
void TGannChart::CompleteDrawingOnRelease(int x, int y) {
  if (FDrawings.empty()) return;
  for (const auto& drawing : FDrawings) {
    drawing->Grabbed = false;
    drawing->GrabbedHandles.fill(false);
  }
  TSegment& top = *FDrawings.back();
  if (!top.Completed && KindOf(top) != TKind::Label) {
    if (QRect(0, 0, ClientWidth(), ClientHeight()).contains(x, y))
      top.To = ChartUnits(ChartPoint(x, y));
    const bool flat = KindOf(top) == TKind::Ellipse ? top.From.X == top.To.X || top.From.Y == top.To.Y
                                                    : top.From == top.To;
    if (flat)
      FDrawings.pop_back();
    else
      top.Completed = true;
  }
  Invalidate();
}

void TGannChart::SelectAllDrawings() {
  for (const auto& drawing : FDrawings) drawing->Selected = true;
  Invalidate();
}

void TGannChart::MoveSelectedDrawings(int dx, int dy) {
  for (const auto& drawing : FDrawings) {
    if (!drawing->Selected) continue;
    drawing->From = Add(drawing->From, dx, dy);
    // A label's second point stays at the centre.
    if (KindOf(*drawing) != TKind::Label) drawing->To = Add(drawing->To, dx, dy);
    Invalidate();
  }
}

bool TGannChart::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  bool used = false;
  const bool ctrl = shift & Qt::ControlModifier;
  const bool selected = std::any_of(FDrawings.begin(), FDrawings.end(),
                                    [](const auto& drawing) { return drawing->Selected; });
  if (ctrl && key == Qt::Key_A) {
    SelectAllDrawings();
    used = true;
  } else if (!ctrl && selected && IsArrow(key)) {
    const int step = FShowLayout ? FCellSize : 24;
    switch (key) {
      case Qt::Key_Left:
        MoveSelectedDrawings(step, 0);
        break;
      case Qt::Key_Right:
        MoveSelectedDrawings(-step, 0);
        break;
      case Qt::Key_Up:
        MoveSelectedDrawings(0, step);
        break;
      default:
        MoveSelectedDrawings(0, -step);
        break;
    }
    used = true;
  } else if (key != Qt::Key_8) {
    // "*" is a character: the key that types it differs between layouts, and Shift with
    // the 8 key types other characters on many of them.
    used = ScrollByKey(key, shift);
  }
  if (OnKeyDown) OnKeyDown(this, key, shift);
  return used;
}

void TGannChart::keyPressEvent(QKeyEvent* event) {
  int key = event->key();
  if (event->text() == QStringLiteral("*")) key = Qt::Key_Asterisk;
  const bool used = KeyDown(key, event->modifiers());
  if (used || key == 0)
    event->accept();
  else
    QWidget::keyPressEvent(event);
}
