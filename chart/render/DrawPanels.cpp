/*
 * Gives four painters empty bodies, so calling them changes nothing.
 */
#include "chart/render/Painters.h"

void DrawMoonPanel(TRenderContext&) {}
void DrawCycles(TRenderContext&) {}
void DrawViewTools(TRenderContext&) {}
void DrawFigureTools(TRenderContext&) {}
