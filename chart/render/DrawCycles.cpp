// The cycle badges at the bottom centre of the window: one square badge per cycle in
// use, with its title and a dial of the ruler's divisions and their dates.
#include <QPainter>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "chart/ChartHelpers.h"
#include "chart/Format.h"
#include "chart/GannChart.h"
#include "chart/render/Draw.h"
#include "chart/render/Painters.h"
#include "chart/render/ScreenPanels.h"

namespace {

// DrawCycles goes through the three entries of CycleEntries twice, first counting the shown cycles
// so that the row can be centred, then drawing them. For each one it fills a TBadge;
// DrawCyclePanel paints the panel and sets the dial centre, and DrawDial then places arcs, chords,
// dates and the ruler's icon around that centre, so the panel has to come first. The dial radius
// is not kept in the badge but in context.RingOffset, which must be set before the dial is drawn.
// CycleLabelTexts reads the same entries but only returns their date texts.
constexpr double kPi = 3.14159265358979323846;
constexpr int kBadgeSize = 150;

double Radians(double degrees) { return degrees * kPi / 180.0; }

// A whole number of degrees kept within one turn, so huge longitudes keep their
// precision in the trigonometry; not finite counts as 0.
double WholeDegrees(long double degrees) {
  if (!std::isfinite(degrees)) return 0;
  // Rounding comes before the reduction and fmod keeps the sign: 725.4 becomes 5 and -10.2 becomes
  // -10.
  return double(std::fmod(std::nearbyint(degrees), 360.0L));
}

// What the nested routines of one badge share.
struct TBadge {
  TRenderContext& Context;
  double Left = 0;
  double Top = 0;
  double CX = 0;  // dial centre, 8 px below the badge centre
  double CY = 0;
  bool Clockwise = true;
  double Angle = 0;  // CosmogramAngle

  double E() const { return Clockwise ? 180 : 0; }
  double F() const { return Clockwise ? 1 : -1; }
  double Radius() const { return Context.RingOffset; }
  QRectF DialBox() const {
    return QRectF(CX - Radius(), CY - Radius(), 2 * Radius(), 2 * Radius());
  }
  // The screen point of division offset a.
  QPointF Division(double longitude, double a) const {
    // Screen y grows downwards, so a growing t turns clockwise. With longitude and Angle 0 and a =
    // 90, t is 270 on a clockwise dial and -90 otherwise, the top of the dial in both cases.
    const double t = Radians(E() + F() * (longitude + Angle + a));
    return QPointF(CX + Radius() * std::cos(t), CY + Radius() * std::sin(t));
  }
};

void DrawCyclePanel(TBadge& badge, const QString& title) {
  TRenderContext& context = badge.Context;
  QPainter& painter = *context.Graphics;
  const double x = badge.Left;
  const double y = badge.Top;
  badge.CX = x + 75;
  badge.CY = y + 83;

  TPathBuilder shape;
  shape.Reset();
  shape.StartFigure();
  // Quarter arcs of radius 15, clockwise from the top left corner. No straight sides are added, so
  // the edges depend on the builder joining each arc to the next.
  shape.AddArc(QRectF(x, y, 30, 30), 180, 90);
  shape.AddArc(QRectF(x + 120, y, 30, 30), 270, 90);
  shape.AddArc(QRectF(x + 120, y + 120, 30, 30), 0, 90);
  shape.AddArc(QRectF(x, y + 120, 30, 30), 90, 90);
  shape.CloseFigure();
  context.Path = shape.Path();
  PaintPanel(context, QPointF(x, y), PanelChartColor(context.Colors),
             QPointF(x, y + kBadgeSize), PanelEdgeColor(context.Colors));
  context.Pen.setWidthF(1);

  context.Brush = QBrush(ToQColor(context.Colors.BtnText));
  DrawPanelText(painter, title, ChartFont(context.FontFamily, 9, true), context.Colors.BtnText,
                QPointF(x + 75, y + 12));
}

// A dial date's label in both its orders: the day and month first (on the line nearer
// the dial below it), and the year first (above it).
struct TDateLabels {
  QString DayMonthFirst;
  QString YearFirst;
};

TDateLabels DateLabels(TDateTime date) {
  const QString dayMonth = FormatDateTime(QStringLiteral("dd mmm"), date, ChartFormatSettings);
  const QString year = FormatDateTime(QStringLiteral("yyyy"), date, ChartFormatSettings);
  return {dayMonth + QStringLiteral("\n\r") + year, year + QStringLiteral("\n\r") + dayMonth};
}

void DrawCycleDateLabel(TBadge& badge, bool reverse, TDateTime date, float offset,
                        double startLongitude, double radius) {
  TRenderContext& context = badge.Context;
  QPainter& painter = *context.Graphics;
  // A reversed cycle counts back from its start: offset 90 from longitude 10 gives -80 instead of
  // 100.
  const double m = (reverse ? -1 : 1) * double(offset) + startLongitude;
  const double degrees = badge.E() + badge.F() * (badge.Angle + m);
  context.Angle = Radians(degrees);
  context.X1 = badge.CX + (radius + 15) * std::cos(context.Angle);
  context.Y1 = badge.CY + (radius + 15) * std::sin(context.Angle);
  const QPointF anchor(context.X1, context.Y1);

  // Tangential, the day and month on the line nearer the dial.
  TDateLabels labels = DateLabels(date);
  double rotation;
  // A positive sine means the lower half of the dial. For both dial directions the rotation comes
  // to degrees - 90 there and degrees + 90 in the upper half, so a label straight below gets 0 and
  // one straight above 360, both upright.
  if (std::sin(context.Angle) > 0) {
    rotation = (badge.Clockwise ? 90 : 270) + badge.F() * (m + badge.Angle);
    context.Text = std::move(labels.DayMonthFirst);
  } else {
    rotation = (badge.Clockwise ? 270 : 90) + badge.F() * (m + badge.Angle);
    context.Text = std::move(labels.YearFirst);
  }
  context.Matrix = RotationAbout(anchor, rotation);

  TPathBuilder label;
  label.Reset();
  AddCentredText(label, context.Text, context.FontFamily, 10, false, anchor);
  label.Transform(context.Matrix);
  context.Path = label.Path();
  const TColor text = context.Colors.BtnText;
  // The exact comparison holds because the first division passes 0 * step; the later dates are
  // fainter.
  const TColor color = offset == 0 ? text : WithAlpha(text, 150);
  context.Brush = QBrush(ToQColor(color));
  painter.fillPath(context.Path, context.Brush);
}

// The chords of a dial as pairs of division indices, in drawing order.
struct TChord {
  int From;
  int To;
};
// Indices count steps from the start longitude and may reach past a full turn: at 90 degrees a
// step, index 4 is point 0 again and closes the square.
constexpr std::array<TChord, 4> kSquareChords = {{{0, 1}, {1, 2}, {2, 3}, {3, 4}}};
constexpr std::array<TChord, 5> kStarChords = {{{0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 6}}};
// The even triangle, then the odd one. In each of the three tables every division of the turn is
// From exactly once, which is how DrawDial gets one label per date.
constexpr std::array<TChord, 6> kTriangleChords = {
    {{0, 2}, {2, 4}, {4, 6}, {1, 3}, {3, 5}, {5, 7}}};

void DrawDial(TBadge& badge, const TCycle& cycle, int step, std::span<const TDateTime> dates,
              std::span<const TChord> chords) {
  TRenderContext& context = badge.Context;
  QPainter& painter = *context.Graphics;
  const double L = WholeDegrees(cycle.StartLongitude);
  // The cycle's direction on screen, 1 for clockwise; a reversed cycle on an anticlockwise dial
  // gives -1 * -1 = 1.
  const double D = badge.F() * (cycle.Reverse ? -1 : 1);
  const double start = badge.E() + badge.F() * (L + badge.Angle + 0.25);
  const TColor text = context.Colors.BtnText;
  const TColor mixed = MixColors(text, context.Colors.BtnFace);

  // The circle less the first half step in the cycle's direction.
  context.Pen.setColor(ToQColor(WithAlpha(text, 150)));
  context.Pen.setWidthF(1);
  context.Pen.setStyle(Qt::SolidLine);
  context.Pen.setCapStyle(Qt::RoundCap);
  // With step 90, D = 1 and start = 180.25, the sweep of -314.5 ends at 225.75 after a turn is
  // added. That leaves 45.5 degrees open, of which the arrow below takes 44.5.
  DrawArc(painter, context.Pen, badge.DialBox(), start, D * (step / 2.0 - 359.5));

  context.Pen.setColor(ToQColor(mixed));
  for (const TChord& chord : chords) {
    context.Pen.setWidthF(3);
    // Division ignores Reverse, which does no harm here: the steps divide the turn evenly, so
    // counting backwards reaches the same points and gives the same closed figure.
    DrawLine(painter, context.Pen, badge.Division(L, chord.From * step),
             badge.Division(L, chord.To * step));
    context.Pen.setWidthF(1);
    const int k = chord.From;
    // A division beyond the end of dates keeps its chord and gets no label.
    if (k >= 0 && k < int(dates.size()))
      DrawCycleDateLabel(badge, cycle.Reverse, dates[k], float(k * step), L, badge.Radius());
  }

  // The direction arrow, just under half a step long.
  context.Pen.setColor(ToQColor(text));
  context.Pen.setCapStyle(Qt::FlatCap);
  TChartPen arrow(context.Pen);
  arrow.EndCap = OpenArrowCap;
  DrawArc(painter, arrow, badge.DialBox(), start, D * (step / 2.0 - 0.5));

  const QPointF dot = badge.Division(L, 0);
  painter.setPen(context.Pen);
  painter.setBrush(ToQColor(mixed));
  painter.drawEllipse(dot, 3.0, 3.0);
  painter.setBrush(Qt::NoBrush);

  // The ruler indexes PlanetNames, so a value from PlanetCount upwards draws no icon.
  if (cycle.Ruler < PlanetCount) {
    TColor tint = text;
    if (cycle.Ruler == PlanetSun || cycle.Ruler == PlanetMoon)
      tint = ColorByName(QStringLiteral("Red"));
    else if (cycle.Ruler == PlanetEarth)
      tint = ColorByName(QStringLiteral("Blue"));
    DrawPanelIcon(painter, QString::fromLatin1(PlanetNames[cycle.Ruler]),
                  QPointF(badge.CX - 8, badge.CY - 8), tint, false);
  }
}

// Refers into the chart and copies nothing, so an entry must not outlive the chart or a change in
// the size of its date lists.
struct TCycleEntry {
  const TCycle& Cycle;
  int Step;
  std::span<const TDateTime> Dates;
  std::span<const TChord> Chords;
};

// The row order fixes each cycle's tool slot in DrawCycles, and each step divides 360 evenly.
std::array<TCycleEntry, 3> CycleEntries(const TGannChart& chart) {
  return {{
      {chart.FTetragram, 90, chart.FTetragramDates, kSquareChords},
      {chart.FPentagram, 72, chart.FPentagramDates, kStarChords},
      {chart.FHexagram, 60, chart.FHexagramDates, kTriangleChords},
  }};
}

}  // namespace

// Both orders are returned because the one drawn depends on the half of the dial a date falls in,
// which is not worked out here.
QStringList CycleLabelTexts(const TGannChart& chart) {
  QStringList texts;
  for (const TCycleEntry& entry : CycleEntries(chart)) {
    if (!CycleShown(entry.Cycle)) continue;
    for (const TDateTime date : entry.Dates) {
      const TDateLabels labels = DateLabels(date);
      texts << labels.DayMonthFirst << labels.YearFirst;
    }
  }
  return texts;
}

void DrawCycles(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  // All three slots are hidden first; the loop below places only those of the shown cycles again.
  HideToolSlots(context, ToolFirstCycle, ToolFirstCycle + 2);

  const std::array<TCycleEntry, 3> entries = CycleEntries(chart);
  int used = 0;
  for (const TCycleEntry& entry : entries)
    if (CycleShown(entry.Cycle)) ++used;

  int drawn = 0;
  for (int i = 0; i < int(entries.size()); ++i) {
    const TCycleEntry& entry = entries[i];
    if (!CycleShown(entry.Cycle)) continue;
    TBadge badge{context};
    // Badges are 160 px apart, which leaves 10 between them. For used = 3 the left edges lie at
    // -235, -75 and 85 from the middle; for used = 1 at -75, half a badge.
    badge.Left = (context.Width / 2) - 80 * (used - 2 * drawn) + 5;
    badge.Top = context.Height - 159;
    badge.Clockwise = chart.FCosmogramClockwise;
    badge.Angle = chart.FCosmogramAngle;
    context.RingOffset = kBadgeSize / 4.0;
    DrawCyclePanel(badge, entry.Cycle.Title);
    DrawDial(badge, entry.Cycle, entry.Step, entry.Dates, entry.Chords);
    // The slot follows i and not drawn, so a cycle keeps its own slot when an earlier one is
    // hidden.
    PlaceToolSlot(context, ToolFirstCycle + i, RoundClamped<int>(badge.Left + 75),
                  RoundClamped<int>(badge.Top + 75));
    ++drawn;
  }
}
