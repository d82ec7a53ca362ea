// What a paint may leave out. Every paint still draws the whole chart from its properties,
// but work that cannot reach a pixel of the image is skipped: shapes wholly outside the
// painted area, the parts of long lines and large polygons beyond it, and Qt's threaded
// blending of thin translucent strokes, which costs far more than the pixels it blends.
#pragma once

#include <QBrush>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <functional>

#include "chart/render/Draw.h"
#include "chart/render/RenderContext.h"

// Switches for tests; all on in the program. Skip: painters leave out shapes whose box
// lies outside the painted area (context.Visible). Clip: long lines and large polygons are
// cut to the area round the image (context.ClipArea) before the rasteriser walks them.
// Translucent: thin translucent shapes are blended by PaintTranslucent's own loop.
struct TRenderCulling {
  bool Skip = true;
  bool Clip = true;
  bool Translucent = true;
};
TRenderCulling& RenderCulling();

// Sets context.Visible (the painter's rows) and context.ClipArea (round the whole frame)
// from the painter's world transform; called by the render once the transform is set. Without a plain zoom-and-shift transform both
// cover everything.
void SetUpCulling(TRenderContext& context);
// The same with Visible set by rows, in the painter's device pixels, in place of its device.
void SetUpCulling(TRenderContext& context, const QRectF& rows);

// The painter's world transform as a painter of the whole frame has it (a band's painter
// is shifted by its first row), and the world area that frame shows.
QTransform FrameTransform(const TRenderContext& context);
QRectF FrameWorld(const TRenderContext& context);

// False when nothing inside the world box can reach the painted area.
bool MayShow(const TRenderContext& context, const QRectF& box);
// The same for the disc of radius reach about p.
bool MayShow(const TRenderContext& context, QPointF p, double reach);
// The same for the ring between the circles of radius inner and outer about centre.
bool MayShowRing(const TRenderContext& context, QPointF centre, double inner, double outer);

// A radius about a text's centre that holds its glyphs at em size whatever its rotation:
// no glyph is wider than an em, lines are set less than 1.25 em apart.
double TextReach(const QString& text, double emSize);

// Liang-Barsky: the parameters t0 <= t1 of the part a + t (b - a), 0 <= t <= 1, of the
// segment inside box. False when none of it is.
bool ClipSegmentParameters(QPointF a, QPointF b, const QRectF& box, double& t0, double& t1);

// The closed polygon cut to box (Sutherland-Hodgman); empty when nothing is left.
QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& box);

// Strokes a dashed path as a painter of the whole frame strokes it. Qt's stroker of thin
// lines cuts each piece of a path to its device and counts the dashes on the pieces it
// keeps, so a band's painter would start the pattern afresh where the path enters its
// rows. A band strokes it on a device that meets the frame's edges where the path does,
// its own rows copied in and out. Anything else goes to the painter as it is.
void StrokeDashedPath(TRenderContext& context, const QPainterPath& path, const QPen& pen);

// Strokes the segment from..to with the pen and its caps as DrawLine does, skipped when
// it cannot show. The segment is cut to the clip area first: an end that lies outside is
// moved onto it (its cap dropped, as the whole head is outside too) and dashes keep their
// phase; but a line without caps no wider than a device pixel is left whole to Qt's
// cosmetic stroker, which cuts lines itself. Translucent pens go through PaintTranslucent.
void DrawLineCulled(TRenderContext& context, const TChartPen& pen, QPointF from, QPointF to);

// Fills the closed polygon with the brush, cut to the clip area.
void FillPolygonCulled(TRenderContext& context, const QPolygonF& polygon, const QBrush& brush);

// Runs paint, one fill or stroke in the painter's world coordinates in one solid colour,
// so that the image gets the same pixels as paint(*context.Graphics, colour) would give,
// but without Qt's parallel span blending, which for a long thin shape costs far more than
// the pixels it blends: the shape is rasterised in opaque white into a transparent
// scratch image with the same transform, which gives each pixel's coverage, and blended
// here with the raster engine's own source-over arithmetic. reach is a world path that
// holds everything paint covers (a stroke's outline, a fill's path); only the rows and
// columns near it are visited. paint must cover each pixel once (one fill, one stroke of
// a single line). Falls back to paint(*context.Graphics, colour) where the blending could
// differ (opaque colours, other composition modes, clipping, images too large for a
// scratch copy), and on a thread of Qt's global pool, whose painters blend their spans
// themselves.
void PaintTranslucent(TRenderContext& context, const QPainterPath& reach, const QColor& colour,
                      const std::function<void(QPainter&, const QColor&)>& paint);

// True when the scratch image of PaintTranslucent holds no pixel (for tests: every shape
// blended from it was cleared again).
bool TranslucentScratchClean();
