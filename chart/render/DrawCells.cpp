#include "chart/render/Painters.h"

void DrawCells(TRenderContext&) {}
