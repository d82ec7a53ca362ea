// Cell outlines from recorded coverage: a thin pen stroking a rectangle at one sub-pixel
// position blends the same pixels in the same way wherever the rectangle lies, so Qt's
// stroke is recorded once (as what it makes of every background level) and replayed.
#pragma once

#include <QPainter>
#include <QPen>
#include <QRectF>

// Paints what painter.strokePath(path of rect, pen) paints. Replays a recording when the
// painter draws antialiased, unclipped and source-over onto a premultiplied image under a
// scale and translation, the pen is solid and at most one device pixel wide, and the
// rectangle lies within the image; asks Qt otherwise, and then returns false. Safe on
// several threads at once.
bool StrokeRect(QPainter& painter, const QPen& pen, const QRectF& rect);

// Whether StrokeRect may replay recordings (on by default; off asks Qt every time).
bool& RectStrokeReplay();

// How often Qt strokes one sub-pixel position before it is recorded. A recording takes
// 259 strokes, so layouts whose cells fall on many positions stay with Qt.
int& RectStrokesBeforeRecording();
