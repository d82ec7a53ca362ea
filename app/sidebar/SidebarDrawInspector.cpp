// "InspectorGrid", the angles between the snapshots' planets: Radix angles below the
// diagonal, Transit angles above it, each planet's movement on it; recomputed on every paint.
#include <QFontMetrics>
#include <QPainter>

#include "app/Main.h"
#include "app/sidebar/SidebarDrawCell.h"
#include "chart/ChartHelpers.h"
#include "chart/Format.h"
#include "chart/GannChart.h"
#include "documents/ChartValues.h"
#include "resources/Resources.h"

namespace {

// "Caption: dd.mm.yyyy hh:nn"; a snapshot that follows the clock shows the current date or time.
QString Heading(const TCosmogram& snapshot, TDateTime now) {
  // Date and time follow the clock independently, so a heading can pair today's date with a fixed
  // hour.
  const QString day = DocDate(snapshot.Today ? now : snapshot.Date);
  const QString hour = DocTime(snapshot.Now ? now : snapshot.Time);
  return Format(QStringLiteral("%s: %s %s"), {snapshot.Caption, day, hour});
}

// The kind is a position in the aspect list: k grows with each entry tested, so kind 2 returns the
// third entry's colour. Reordering the list changes the colours; a kind outside it gives the
// window text colour.
TColor AspectColorOfKind(const TGannChart& chart, int kind) {
  int k = 0;
#define SIDEBAR_ASPECT_COLOR(A) \
  if (k++ == kind) return chart.A##Color();
  GANN_ASPECTS(SIDEBAR_ASPECT_COLOR)
#undef SIDEBAR_ASPECT_COLOR
  return clWindowText;
}

}  // namespace

void DrawInspectorGrid(TSidebarCell& c) {
  TSidebarCanvas& canvas = c.Canvas;
  const TGannChart& chart = c.Chart;
  const int d = c.Grid.DividerPosition();
  const uint8_t system = chart.FCosmogramSystem;
  // Read once, so both headings and the angles below agree even if the minute changes during the
  // paint.
  const TDateTime now = NowToMinute();
  const bool visible = chart.CosmogramVisible();
  // Kept because the headings and the number cells overwrite the canvas's colour and font.
  const TColor valueColour = canvas.TextColor;
  const QFont valueFont = canvas.Font;

  canvas.TextColor = clGrayText;
  const QString transit = Heading(chart.FTransit, now);
  const int width = canvas.TextWidth(transit);
  // With d at 150, a text 200 wide starts at 149 - 100 = 49 and one 201 wide at 150 - 100 = 50.
  const int centre = width % 2 == 0 ? d - 1 : d;
  // Subtracting the ascent from 12 sets the heading by its baseline, whatever the font's height.
  const int ascent = QFontMetrics(canvas.Font).ascent();
  canvas.PlacedText(QPointF(centre - width / 2, 12 - ascent), transit);
  canvas.VerticalText(Heading(chart.FRadix, now), QPointF(8, (33 + canvas.Height()) / 2.0));

  const TInspectorState state = InspectorStateOf(chart, now);
  QFont numbers(NumericFontFamily());
  numbers.setPixelSize(8);
  for (int a = 1; a <= PlanetEris; ++a) {
    // A negative slot means the body has no place in this cosmogram system; the inner loop skips
    // by the same test.
    const int column = InspectorColumnSlot(a, system);
    if (column < 0) continue;
    // Each row starts from the saved font and colour, as the number cells of the row before
    // changed the text colour.
    canvas.Font = valueFont;
    TColor colour = valueColour;
    if (a == PlanetSun || a == PlanetMoon) colour = PaletteColor("Red");
    if (a == PlanetEarth) colour = PaletteColor("Blue");
    // Tested last so that grey overrides the red and blue bodies too.
    if (!visible) colour = clGrayText;
    canvas.TextColor = colour;
    const QString glyph = QLatin1String(PlanetNames[size_t(a)]);
    canvas.Image(glyph, InspectorRowHeading(a, system, d), TImageLook::Tinted, colour);
    canvas.Image(glyph, InspectorColumnHeading(a, system, d), TImageLook::Tinted, colour);

    // The whole square is walked, not half of it, because (a, b) and (b, a) are different cells
    // with their own angles.
    for (int b = 1; b <= PlanetEris; ++b) {
      if (InspectorColumnSlot(b, system) < 0) continue;
      const int angle = InspectorAngle(state, a, b);
      const QRect cell = InspectorCell(a, b, system, d);
      const QRect area = InspectorFilledArea(a, b, system, d);
      const bool marked = c.Form.FAspectPairs[size_t(a)][size_t(b)];
      // The fills are layered: base, then the mark's highlight, then the glyph or number. Diagonal
      // cells get no base fill.
      if (a != b) canvas.Fill(area, LighterColor(clBtnFace, 10));
      if (marked) canvas.Fill(area, visible ? clHighlight : LighterColor(clHighlight, 50));
      const int aspect = InspectorAspect(state, a, b, angle);
      // An aspect whose pair is not visible falls to the else branch and shows its angle as a
      // number.
      if (aspect >= 0 && InspectorPairVisible(state, a, b)) {
        if (a == b && !marked)
          canvas.Fill(QRectF(area.topLeft(), QSizeF(19, 19)),
                      visible ? chart.MarkerColor() : WithAlpha(chart.MarkerColor(), 50), true);
        const TColor tint = marked ? clHighlightText
                            : !visible ? clGrayText
                                       : AspectColorOfKind(chart, aspect);
        // The order table runs backwards: aspect 0 takes entry 8 and aspect 8 entry 0. An aspect
        // above 8 would make the index wrap.
        canvas.Image(QLatin1String(InspectorAspectOrder[size_t(8 - aspect)].Name),
                     QPointF(cell.left() + 2, cell.top() + 1), TImageLook::Tinted, tint);
      } else {
        // The small font must be set before the width is measured, or the number would be off
        // centre.
        canvas.Font = numbers;
        canvas.TextColor = marked ? clHighlightText : clGrayText;
        const QString text = IntToStr(angle) + QStringLiteral("\u00B0");
        canvas.PlacedText(QPointF(cell.left() + (cell.width() - canvas.TextWidth(text)) / 2.0,
                                  cell.top() + 4),
                          text);
        canvas.Font = valueFont;
      }
    }
  }
  const TColor lines = c.Grid.DividerColor;
  // Drawn last, over the fills. The 13 lines each way bound 12 cells of 21: vertical ones run from
  // d - 126 to d + 126, horizontal ones from 33 to 285.
  for (int i = 1; i <= 13; ++i) {
    canvas.Line(QPointF(d - 147 + 21 * i, 33), QPointF(d - 147 + 21 * i, canvas.Height()), lines,
                1, {}, false);
    canvas.Line(QPointF(d - 126, 12 + 21 * i), QPointF(d + 126, 12 + 21 * i), lines, 1, {}, false);
  }
}
