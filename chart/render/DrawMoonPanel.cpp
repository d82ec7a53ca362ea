// The moon panel at the top centre of the window: five phases around the current one
// and, with ShowEclipses, the next solar and lunar eclipse, each with its date.
#include <QPainter>
#include <array>
#include <cmath>

#include "chart/ChartHelpers.h"
#include "chart/Cosmogram.h"
#include "chart/Format.h"
#include "chart/GannChart.h"
#include "chart/render/Draw.h"
#include "chart/render/Painters.h"
#include "chart/render/ScreenPanels.h"

namespace {

constexpr int kPhaseIcons = 5;
constexpr int kCurrentIcon = 2;

// The image of a phase bin; the southern hemisphere sees the waxing and waning
// shapes mirrored.
QString PhaseImage(int phase, bool southern) {
  return MoonPhaseStem(southern ? (MoonPhaseCount - phase) % MoonPhaseCount : phase);
}

}  // namespace

void DrawMoonPanel(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  QPainter& painter = *context.Graphics;
  HideToolSlots(context, ToolFirstMoonPhase, ToolLunarEclipse);

  const bool eclipses = chart.FShowEclipses;
  const int centre = context.Width / 2;
  const double left = centre - (eclipses ? 147 : 107);
  const double top = -2;
  const double width = eclipses ? 293 : 213;
  const double height = 78;

  TPathBuilder shape;
  shape.Reset();
  shape.StartFigure();
  shape.AddLine(QPointF(left + width, top), QPointF(left, top));
  shape.AddArc(QRectF(left, top + height - 30, 30, 30), 180, -90);
  shape.AddArc(QRectF(left + width - 30, top + height - 30, 30, 30), 90, -90);
  shape.CloseFigure();
  context.Path = shape.Path();
  PaintPanel(context, QPointF(left, top), PanelEdgeColor(context.Colors),
             QPointF(left, top + height), PanelChartColor(context.Colors));

  // The bin of the phase at the middle instant; the hints never mirror.
  const int current = MoonPhaseBin(double(chart.FMoonPhase), false);
  const bool southern = chart.FSouthernHemisphere;
  std::array<QString, 7> images;
  for (int k = 0; k < kPhaseIcons; ++k) {
    const int phase = (current - 2 + k + MoonPhaseCount) % MoonPhaseCount;
    images[k] = PhaseImage(phase, southern);
    if (context.WritesBack())
      SetToolHint(context, ToolFirstMoonPhase + k, chart.MoonPhaseCaption(phase));
  }
  images[5] = QStringLiteral("SolarEclipse");
  images[6] = QStringLiteral("LunarEclipse");
  SetToolHint(context, ToolSolarEclipse, chart.FSolarEclipseCaption);
  SetToolHint(context, ToolLunarEclipse, chart.FLunarEclipseCaption);

  const std::array<TDateTime, 7> dates = {
      chart.FMoonPhaseDates[0], chart.FMoonPhaseDates[1], chart.FMoonPhaseDates[2],
      chart.FMoonPhaseDates[3], chart.FMoonPhaseDates[4], chart.FSolarEclipse,
      chart.FLunarEclipse};

  const QFont font = ChartFont(context.FontFamily, 9, false);
  const TColor text = context.Colors.BtnText;
  const int count = eclipses ? 7 : kPhaseIcons;
  for (int i = 0; i < count; ++i) {
    // An eclipse the ephemeris could not find is left out.
    if (i >= kPhaseIcons && std::isnan(dates[i])) continue;
    context.X1 = centre + 40.0 * i - (eclipses ? 120 : 80);
    context.Y1 = 20;
    const bool highlighted = i == kCurrentIcon || i >= kPhaseIcons;
    DrawPanelIcon(painter, images[i], QPointF(context.X1 - 20, context.Y1 - 20), std::nullopt,
                  !highlighted);
    PlaceToolSlot(context, ToolFirstMoonPhase + i, RoundClamped<int>(context.X1),
                  RoundClamped<int>(context.Y1));
    context.Text = FormatDateTime(QStringLiteral("hh:nn\r\nd mmm\r\nyyyy"), dates[i],
                                  ChartFormatSettings);
    const TColor color = highlighted ? text : WithAlpha(text, 150);
    context.Brush = QBrush(ToQColor(color));
    DrawPanelText(painter, context.Text, font, color, QPointF(context.X1, 56));
  }
}
