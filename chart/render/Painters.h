// The painting passes of a render, in the order RenderTo calls them.
#pragma once

#include <QStringList>
#include <cstdint>
#include <vector>

#include "chart/render/RenderContext.h"

// DrawChart: rings, cells, hands, planets and aspects, zodiac sign images.
void DrawChart(TRenderContext& context);
void DrawProtractorRing(TRenderContext& context);
void DrawChronometerRing(TRenderContext& context);
void DrawCosmogramRing(TRenderContext& context);
void DrawCells(TRenderContext& context);
// The cells of a square layout that may show in context.Visible, in order; what either
// pass over the cells draws lies within a cell's box widened by a few pixels.
std::vector<uint32_t> SquareCellsInView(const TRenderContext& context);
void DrawHands(TRenderContext& context);
void DrawPlanetsAndAspects(TRenderContext& context);
// The aspects between the shown planets, into the chart's FAspects (left as they are while
// the cosmogram is hidden). DrawPlanetsAndAspects finds them itself when it writes back,
// unless context.AspectsFound.
void FindChartAspects(TRenderContext& context);
void DrawZodiacSigns(TRenderContext& context);

// Figures, vectors, locator and vortex (unless HideFigures).
void DrawFigures(TRenderContext& context);
// The user's drawings, in "Comic Sans MS".
void DrawObjects(TRenderContext& context);

// Screen panels, in device pixels.
void DrawMoonPanel(TRenderContext& context);
void DrawCycles(TRenderContext& context);
// Both orders of every date label the shown cycles' badges may have ("dd mmm" and
// "yyyy" on two lines), for laying them out before a frame.
QStringList CycleLabelTexts(const TGannChart& chart);
void DrawViewTools(TRenderContext& context);
void DrawFigureTools(TRenderContext& context);
// Moves the tool slots of the panels whose flag is off out of reach, so buttons that are
// not on the screen cannot be hit; call after the panels.
void ResetUndrawnToolSlots(TRenderContext& context);
