// The pieces of the figures pass: regular figures, vectors, their projections onto the
// rings, the locator and the vortex. DrawFigures (Painters.h) calls them in order.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <vector>

#include "chart/Types.h"
#include "chart/render/RenderContext.h"

class TGannChart;

// Euclid on the two numbers; a must not be 0 (then b is returned).
int16_t GreatestCommonDivisor(int16_t a, int16_t b);

// "k/n" in lowest terms: the label of vertex k of a figure of n vertices.
QString VertexFraction(int k, int n);

// The screen angles of the vertices 0 to n of a figure of `step` degrees per vertex
// (n = Round(360 / step)) whose vertex 0 lies at base; vertex n is vertex 0 again, so
// the outline closes on its first vertex. Empty for a step that gives no vertex.
std::vector<double> FigureVertexAngles(double base, double step);

// The value of the chronometer's main scale under the ray at screen angle angle + 180,
// and the value the secondary scale shows there (as it labels itself).
double ChronometerReadingUnder(const TGannChart& chart, double angle);
double SecondaryChronometerReadingUnder(const TGannChart& chart, double angle);

// Sets RingOffset (where the knobs sit) and LaneOffset (where the vertices lie) for the
// figures and the vectors.
void SetFigureOffsets(TRenderContext& context);

// One regular figure of `step` degrees per vertex whose first vertex points at screen
// angle angle + 180; writes its knob position into handle.
void DrawRegularFigure(TRenderContext& context, int16_t angle, bool fill, TColor color,
                       TPoint& handle, double step);

// The ray at screen angle angle + 180 projected onto the cosmogram ring or the
// chronometer ring with its reading tags. isBase: the ray of the instrument's own
// direction, which starts at the knob.
void DrawChronometerProjection(TRenderContext& context, TColor color, double angle, bool isBase);

// The shown vectors and the vectors' knob.
void DrawVectors(TRenderContext& context);

// The locator's ring offset (kept in RingOffset for the rest of the pass), then the two
// balloons when the locator is shown.
void DrawLocator(TRenderContext& context);

// The two golden spirals of each trend and the eight axes about the vortex cell; nothing
// without the layout or without cells.
void DrawVortex(TRenderContext& context);

// One spiral arm starting at centre: step n runs `radius` x phi^(2 theta / pi) long in the
// direction of its trend (theta = 0.05 n, up to 2 x size). bear picks the counter-
// clockwise trend, reflected the second arm (the point reflection of the first through
// centre). Only what lies inside clip is kept: pieces outside it are cut off, and the
// arm ends once its spiral can no longer come back into clip, so the path stays bounded
// whatever the size.
QPainterPath VortexArmPath(QPointF centre, double turn, double radius, int size, bool bear,
                           bool reflected, const QRectF& clip);
