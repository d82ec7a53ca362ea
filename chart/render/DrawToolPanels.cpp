// The two column panels at the window's left and right edges: the layout buttons and
// the figure buttons.
#include <QPainter>
#include <array>
#include <cmath>
#include <optional>

#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"
#include "chart/render/Draw.h"
#include "chart/render/Painters.h"
#include "chart/render/ScreenPanels.h"

namespace {

// In TView order.
constexpr std::array<const char*, ViewCount> ViewImageNames = {
    "CircleOf12", "CircleOf24", "CircleOf36", "SquareOf4", "SquareOf9", "PermanentSquare",
    "Tetragon",   "Pentagon",   "Hexagon",    "Septagon",  "Octagon"};
// The polygon layouts from here on are drawn as tinted line art.
constexpr int kFirstPolygonView = asTetragon;

// The image name, the switch in FigureButton and the slot ToolFirstFigure + i all go by the same
// index, so a new button must take the same place in each. A name left out of the array would be a
// null pointer.
constexpr int kFigureButtons = 11;
constexpr std::array<const char*, kFigureButtons> FigureImageNames = {
    "Triangle", "Square",  "Pentagon", "Hexagon", "Septagon", "Octagon",
    "Nonagon",  "Decagon", "Vectors",  "Locator", "Vortex"};
// Must stay the last index: without the layout DrawFigureTools uses it as the loop's count, so
// buttons 0 to 9 are drawn and only this one drops out.
constexpr int kVortexButton = 10;

// Half an icon's side, taken from its centre to get the top left corner: centre x 24 gives corner
// x 7.
constexpr int kIconHalf = 17;
constexpr int kIconPitch = 36;

// What sets one figure button apart: its tint, where none leaves the image untinted, and whether
// its figure is switched on.
struct TFigureButton {
  std::optional<TColor> Tint;
  bool Shown;
};

TFigureButton FigureButton(const TGannChart& chart, const TFrameColors& colors, int i) {
  switch (i) {
    case 0: return {chart.FTriangleColor, chart.FShowTriangle};
    case 1: return {chart.FSquareColor, chart.FShowSquare};
    case 2: return {chart.FPentagonColor, chart.FShowPentagon};
    case 3: return {chart.FHexagonColor, chart.FShowHexagon};
    case 4: return {chart.FSeptagonColor, chart.FShowSeptagon};
    case 5: return {chart.FOctagonColor, chart.FShowOctagon};
    case 6: return {chart.FNonagonColor, chart.FShowNonagon};
    case 7: return {chart.FDecagonColor, chart.FShowDecagon};
    case 8: return {chart.FVectorsColor, chart.FShowVectors};
    case 9: return {std::nullopt, chart.FShowLocator};
    // Takes the vortex at index 10; having no colour of its own in the chart, it gets the button
    // text colour.
    default: return {colors.BtnText, chart.FShowVortex};
  }
}

}  // namespace

void DrawViewTools(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  QPainter& painter = *context.Graphics;
  HideToolSlots(context, ToolFirstView, ToolFirstFigure - 1);

  const int middle = context.Height / 2;
  const double left = -2;
  // Eleven icons 36 apart span 360, so their centres run from middle - 180 to middle + 180. The
  // panel adds 27 above the first and 26 below the last, hence 207 and 413.
  const double top = middle - 207;
  const double width = 50;
  const double height = 413;

  TPathBuilder shape;
  shape.Reset();
  shape.StartFigure();
  // The straight side lies at x = -2, beyond the window's left edge, so only the two right corners
  // are rounded. The pieces follow one another clockwise; another order would cross the outline.
  shape.AddLine(QPointF(left, top + height), QPointF(left, top));
  shape.AddArc(QRectF(left + width - 30, top, 30, 30), 270, 90);
  shape.AddArc(QRectF(left + width - 30, top + height - 30, 30, 30), 0, 90);
  shape.CloseFigure();
  context.Path = shape.Path();
  PaintPanel(context, QPointF(left, top), PanelEdgeColor(context.Colors),
             QPointF(left + width, top), PanelChartColor(context.Colors));

  for (int i = 0; i < ViewCount; ++i) {
    context.X1 = 24;
    context.Y1 = middle - 180 + kIconPitch * i;
    const std::optional<TColor> tint =
        i >= kFirstPolygonView ? std::optional<TColor>(context.Colors.BtnText) : std::nullopt;
    // The last argument is true for each view except the current one; the figure column passes it
    // likewise for figures that are switched off.
    DrawPanelIcon(painter, QString::fromLatin1(ViewImageNames[i]),
                  QPointF(context.X1 - kIconHalf, context.Y1 - kIconHalf), tint,
                  i != int(chart.FView));
    PlaceToolSlot(context, ToolFirstView + i, 24, RoundClamped<int>(context.Y1));
  }
}

void DrawFigureTools(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  QPainter& painter = *context.Graphics;
  HideToolSlots(context, ToolFirstFigure, ToolFirstMoonPhase - 1);

  const bool layout = chart.FShowLayout;
  const int w = context.Width;
  const int middle = context.Height / 2;
  const double left = w - 49;
  // With ten buttons the centres run from middle - 162 to middle + 162, so top and height shrink
  // by half a pitch and a whole one: 207 to 189 and 413 to 377.
  const double top = middle - (layout ? 207 : 189);
  const double width = 51;
  const double height = layout ? 413 : 377;

  TPathBuilder shape;
  shape.Reset();
  shape.StartFigure();
  shape.AddLine(QPointF(left + width, top), QPointF(left + width, top + height));
  shape.AddArc(QRectF(left, top + height - 30, 30, 30), 90, 90);
  shape.AddArc(QRectF(left, top, 30, 30), 180, 90);
  shape.CloseFigure();
  context.Path = shape.Path();
  // The colours are swapped against the view column, so the edge colour again lies at the window's
  // edge.
  PaintPanel(context, QPointF(left, top), PanelChartColor(context.Colors),
             QPointF(left + width, top), PanelEdgeColor(context.Colors));

  // The vortex stands on the layout, so its button goes with it.
  const int count = layout ? kFigureButtons : kVortexButton;
  for (int i = 0; i < count; ++i) {
    context.X1 = w - 24;
    context.Y1 = middle - (layout ? 180 : 162) + kIconPitch * i;
    const TFigureButton button = FigureButton(chart, context.Colors, i);
    // The suffix keeps the figure images apart from the layout images, which share names such as
    // Pentagon and Octagon.
    DrawPanelIcon(painter, QString::fromLatin1(FigureImageNames[i]) + QStringLiteral("Figure"),
                  QPointF(context.X1 - kIconHalf, context.Y1 - kIconHalf), button.Tint,
                  !button.Shown);
    PlaceToolSlot(context, ToolFirstFigure + i, RoundClamped<int>(context.X1),
                  RoundClamped<int>(context.Y1));
  }
}
