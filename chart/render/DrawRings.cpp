#include "chart/render/Painters.h"

void DrawProtractorRing(TRenderContext&) {}
void DrawChronometerRing(TRenderContext&) {}
void DrawCosmogramRing(TRenderContext&) {}
void DrawZodiacSigns(TRenderContext&) {}
