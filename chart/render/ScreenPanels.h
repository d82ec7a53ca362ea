// What the screen panels share: the system colours they are painted in, the panel
// background, plain centred strings, icons from the resources and the tool slots.
// The panels draw in device pixels, after the world transform has been reset.
#pragma once

#include <QFont>
#include <QPointF>
#include <QString>
#include <optional>

#include "chart/Types.h"

class QPainter;
class QPainterPath;
struct TRenderContext;

struct TFrameColors;

// The frame's system colours, from the application palette: call on the GUI thread.
TFrameColors PaletteColors();

// The ends of a panel gradient: opaque clBtnFace on the side of the window edge,
// clWindow at alpha 245 on the side of the chart.
TColor PanelEdgeColor(const TFrameColors& colors);
TColor PanelChartColor(const TFrameColors& colors);

// Fills the panel shape in context.Path with a linear gradient from fromColor at from
// to toColor at to, blended in linear light, and outlines it with context.Pen at 3 px
// in opaque clBtnFace (the pen keeps that width and colour).
void PaintPanel(TRenderContext& context, QPointF from, TColor fromColor, QPointF to,
                TColor toColor);

// A plain string of the panels: hinted text in font, each line centred on origin.x and
// the block of lines centred on origin.y. Nothing, and no font engine made, when the
// block lies wholly above or below the painter's device (a band off the panel's rows).
void DrawPanelText(QPainter& painter, const QString& text, const QFont& font, TColor color,
                   QPointF origin);

// Loads the icon called name, tints it when a tint is given, greys it (desaturated with
// weight 192, then faded to 50 %) when greyed, and draws it at its natural size with
// its top-left corner at the rounded topLeft. On a frame of several device pixels to
// each panel pixel (the painter's transform scales by the frame's pixel ratio) the icon
// is rastered at that scale. A missing icon is skipped.
void DrawPanelIcon(QPainter& painter, const QString& name, QPointF topLeft,
                   std::optional<TColor> tint, bool greyed);

// The position a paint gives the tool slots it does not draw: far outside any client
// area, so no click or hover finds a button that is not on the screen.
inline constexpr int ToolSlotHidden = -32768;

// Moves the tool slots first..last (inclusive) to ToolSlotHidden; hints stay.
void HideToolSlots(TRenderContext& context, int first, int last);

// Writes back where tool slot tool is drawn, or its hint.
void PlaceToolSlot(TRenderContext& context, int tool, int x, int y);
void SetToolHint(TRenderContext& context, int tool, const QString& hint);
