// The chart's painting with QPainter, as the renderer of chart/ChartRenderer.h.
#pragma once

// Makes the QPainter renderer the one every chart paints with. Each program calls it once
// at start, before its first chart paints; calling it again changes nothing.
void InstallChartPainter();
