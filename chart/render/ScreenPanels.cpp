#include "chart/render/ScreenPanels.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"
#include "chart/render/Draw.h"
#include "chart/render/Painters.h"
#include "chart/render/RenderContext.h"
#include "resources/Icons.h"

namespace {

TColor PaletteColor(QPalette::ColorRole role) {
  return TColor(QGuiApplication::palette().color(QPalette::Active, role).rgb()) | 0xFF000000u;
}

constexpr double kGamma = 2.2;

double ToLinear(int channel) { return std::pow(channel / 255.0, kGamma); }
int FromLinear(double value) {
  return ClampByte(RoundClamped<int64_t>(255.0 * std::pow(std::clamp(value, 0.0, 1.0), 1 / kGamma)));
}

// The colour at t (0..1) between a and b, the colour channels blended in linear light.
QColor GammaBlend(TColor a, TColor b, double t) {
  auto channel = [t](int x, int y) { return FromLinear(ToLinear(x) + (ToLinear(y) - ToLinear(x)) * t); };
  const int alpha = ClampByte(RoundClamped<int64_t>(AlphaOf(a) + (AlphaOf(b) - AlphaOf(a)) * t));
  return QColor(channel(RedOf(a), RedOf(b)), channel(GreenOf(a), GreenOf(b)),
                channel(BlueOf(a), BlueOf(b)), alpha);
}

// The panels repaint the same few icons in the same tints on every frame: each tinted
// and greyed image is made once.
// Each is rastered at the device pixels per panel pixel (ratio), so that a high-density
// screen shows it sharp.
QImage PanelIcon(const QString& name, std::optional<TColor> tint, bool greyed, qreal ratio) {
  struct TKey {
    QString Name;
    bool Tinted;
    TColor Tint;
    bool Greyed;
    qreal Ratio;
    bool operator<(const TKey& other) const {
      return std::tie(Name, Tinted, Tint, Greyed, Ratio) <
             std::tie(other.Name, other.Tinted, other.Tint, other.Greyed, other.Ratio);
    }
  };
  // Tints follow the user's colours; a long session of changes starts the cache afresh.
  constexpr size_t kMaxIcons = 256;
  static std::mutex mutex;
  static std::map<TKey, QImage> cache;
  TKey key{name, tint.has_value(), tint.value_or(0), greyed, ratio};
  {
    std::lock_guard lock(mutex);
    const auto it = cache.find(key);
    if (it != cache.end()) return it->second;
  }
  QImage image = LoadIcon(name, ratio);
  if (!image.isNull()) {
    if (tint) TintBitmap(image, *tint);
    if (greyed) {
      DesaturateBitmap(image, 192);
      FadeBitmap(image, 50);
    }
  }
  std::lock_guard lock(mutex);
  if (cache.size() >= kMaxIcons) cache.clear();
  cache.emplace(std::move(key), image);
  return image;
}

}  // namespace

TFrameColors PaletteColors() {
  TFrameColors colors;
  colors.BtnFace = PaletteColor(QPalette::Button);
  colors.Window = PaletteColor(QPalette::Base);
  colors.BtnText = PaletteColor(QPalette::ButtonText);
  return colors;
}

TColor PanelEdgeColor(const TFrameColors& colors) { return colors.BtnFace; }
TColor PanelChartColor(const TFrameColors& colors) { return WithAlpha(colors.Window, 245); }

void PaintPanel(TRenderContext& context, QPointF from, TColor fromColor, QPointF to,
                TColor toColor) {
  QPainter& painter = *context.Graphics;
  // Qt blends gradient stops in gamma space; stops taken in linear light stand in for
  // a gamma-corrected gradient.
  constexpr int kStops = 16;
  QLinearGradient gradient(from, to);
  for (int i = 0; i <= kStops; ++i) {
    const double t = double(i) / kStops;
    gradient.setColorAt(t, GammaBlend(fromColor, toColor, t));
  }
  painter.fillPath(context.Path, QBrush(gradient));
  context.Pen.setColor(ToQColor(context.Colors.BtnFace));
  context.Pen.setWidthF(3);
  context.Pen.setStyle(Qt::SolidLine);  // a dash left by an earlier painter
  painter.strokePath(context.Path, context.Pen);
}

void DrawPanelText(QPainter& painter, const QString& text, const QFont& font, TColor color,
                   QPointF origin) {
  const QStringList lines = TextLines(text);
  if (lines.isEmpty()) return;
  // A band whose rows the block cannot reach leaves it, before its font is asked for
  // anything: then only the threads that paint a panel's rows make that font's engine.
  // The bound is loose, a line spacing of at most twice the font's size.
  if (const QPaintDevice* device = painter.device(); device && font.pixelSize() > 0) {
    const qreal reach = (qreal(lines.size()) + 1) * font.pixelSize();
    const QRectF block = painter.deviceTransform().mapRect(
        QRectF(origin.x() - 1, origin.y() - reach, 2, 2 * reach));
    if (block.bottom() < 0 || block.top() > device->height()) return;
  }
  const QFontMetricsF metrics(font, painter.device());
  const qreal pitch = metrics.lineSpacing();
  const qreal top = origin.y() - pitch * qreal(lines.size()) / 2;
  painter.save();
  painter.setFont(font);
  painter.setPen(ToQColor(color));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const qreal x = origin.x() - metrics.horizontalAdvance(lines[i]) / 2;
    painter.drawText(QPointF(x, top + pitch * qreal(i) + metrics.ascent()), lines[i]);
  }
  painter.restore();
}

void DrawPanelIcon(QPainter& painter, const QString& name, QPointF topLeft,
                   std::optional<TColor> tint, bool greyed) {
  // The panels' transform is the frame's pixel ratio alone.
  const qreal ratio = std::max<qreal>(DeviceScale(painter), 1);
  const QImage image = PanelIcon(name, tint, greyed, ratio);
  if (image.isNull()) return;
  DrawImageAt(painter, image,
              QPoint(RoundClamped<int>(topLeft.x()), RoundClamped<int>(topLeft.y())),
              image.deviceIndependentSize(), ratio);
}

void PlaceToolSlot(TRenderContext& context, int tool, int x, int y) {
  context.WriteBack([tool](TGannChart& chart) -> int& { return chart.FTools[size_t(tool)].X; }, x);
  context.WriteBack([tool](TGannChart& chart) -> int& { return chart.FTools[size_t(tool)].Y; }, y);
}

void SetToolHint(TRenderContext& context, int tool, const QString& hint) {
  context.WriteBack(
      [tool](TGannChart& chart) -> QString& { return chart.FTools[size_t(tool)].Hint; }, hint);
}

void HideToolSlots(TRenderContext& context, int first, int last) {
  if (!context.WritesBack()) return;
  for (int i = std::max(first, 0); i <= std::min(last, ToolCount - 1); ++i)
    PlaceToolSlot(context, i, ToolSlotHidden, ToolSlotHidden);
}

void ResetUndrawnToolSlots(TRenderContext& context) {
  if (!context.ShowLayoutTools) HideToolSlots(context, ToolFirstView, ToolFirstFigure - 1);
  if (!context.ShowFigureTools) HideToolSlots(context, ToolFirstFigure, ToolFirstMoonPhase - 1);
  if (!context.ShowMoonPanel) HideToolSlots(context, ToolFirstMoonPhase, ToolLunarEclipse);
  if (!context.ShowCyclesPanel) HideToolSlots(context, ToolFirstCycle, ToolCount - 1);
}
