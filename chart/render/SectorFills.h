// Fills of small curved shapes (the circle layouts' sector cells) without the raster
// engine's general path fill, whose set-up for each path (the vector path, the outline
// mapper, the rasteriser's bands and span batches) costs more than the walk of a small
// outline itself.
#pragma once

class QBrush;
class QImage;
class QPainter;
class QPainterPath;

// Fills path (world coordinates) with brush into image, the painter's device, leaving the
// pixels painter.fillPath(path, brush) leaves. False, with nothing drawn, where the
// painter would take another way or the walk is off: a painter that WalkablePainter
// (Walks.h) refuses or whose device is not image, a brush WalkableBrush refuses (other
// than one solid colour), or a path beyond the raster's coordinate range.
bool FillWalkedPath(QPainter& painter, QImage& image, const QPainterPath& path,
                    const QBrush& brush);

// On by default; off, FillWalkedPath refuses every path (for tests comparing with Qt).
void SetWalkedPathFills(bool on);
bool WalkedPathFills();
