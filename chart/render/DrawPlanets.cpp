#include "chart/render/Painters.h"

void DrawPlanetsAndAspects(TRenderContext&) {}
