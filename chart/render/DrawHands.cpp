#include "chart/render/Painters.h"

void DrawHands(TRenderContext&) {}
