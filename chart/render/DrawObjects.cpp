#include "chart/render/Painters.h"

void DrawObjects(TRenderContext&) {}
