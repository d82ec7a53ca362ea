// Strokes of long straight sides with a pen a little wider than a device pixel, blended
// straight into the image. Qt fills such a stroke's outline with a rasteriser that walks
// every edge of the outline from end to end once for each band of a few dozen rows: a
// polygon layout's ring that crosses the whole image costs it some forty walks of every
// side. This walks each edge once, over the image's rows alone, with the rasteriser's own
// fixed-point steps, and blends each span as Qt blends a solid span of that coverage.
#pragma once

#include <cstdint>

#include <QTransform>

#include "chart/render/Walks.h"

class QImage;
class QPainter;
class QPainterPath;
class QPen;

// Strokes path (world coordinates, lines and curves) with pen into image, the painter's
// device, leaving the pixels painter.strokePath(path, pen) leaves. The outline is the one
// Qt's stroker makes (QPainterPathStroker gives it: its offsets of curves are fitted to
// the pen's width, not to the device); its curves and joins' arcs are flattened as Qt
// flattens them where they can reach the image, and drawn as their chords beyond it,
// where an arc and its chord wind alike for every pixel that shows. False, with nothing
// drawn, where the painter would take another way: a painter that WalkablePainter
// (Walks.h) refuses or whose device is not image, a pen WideWalkablePen refuses (one that
// is not a solid line of one colour, a cosmetic pen, one no wider than a device pixel),
// a path of lone segments
// without round caps (Qt's line rasteriser draws those), or an outline beyond the raster's
// coordinate range.
bool StrokeWideOutline(QPainter& painter, QImage& image, const QPainterPath& path,
                       const QPen& pen);

// On by default; off, StrokeWideOutline refuses every path (for tests comparing with Qt).
void SetWideOutlineWalks(bool on);
bool WideOutlineWalks();

// The strokes StrokeWideOutline has drawn in this process: a test that a scene's strokes
// still take this way reads it before and after.
uint64_t WideOutlineStrokes();

// Fills path (world coordinates, lines and curves) as the raster engine fills it with an
// antialiased solid brush of the premultiplied ink, by its own fill rule, mapped by world,
// which must be a zoom (the same on both axes, above nought) and a shift, into image, a
// premultiplied ARGB image: the walk StrokeWideOutline takes for its outline. The caller
// makes sure the path lies within the raster's coordinate range (2^14 device pixels).
void BlendWalkedFill(QImage& image, const QPainterPath& path, const QTransform& world,
                     unsigned ink);
