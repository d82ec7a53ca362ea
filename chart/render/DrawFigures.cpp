#include "chart/render/Painters.h"

void DrawFigures(TRenderContext&) {}
