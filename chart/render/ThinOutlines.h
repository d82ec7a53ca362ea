// Outlines of axis-aligned rectangles, and paths of lines and curves, with a thin solid
// pen, blended straight into the image. A square layout outlines thousands of cells on
// every frame, and each strokePath costs a path, its conversion and the stroker's set-up,
// far more than the few dozen pixels it blends; a circle layout's rings cross the whole
// image, and Qt blends each of their pixels as a span of its own.
#pragma once

class QPainter;
class QPainterPath;
class QPen;
class QRectF;

// Strokes rect (world coordinates) with pen into the painter's image, leaving the pixels
// that painter.strokePath of the rectangle's path leaves: Qt draws a pen no wider than a
// device pixel with its cosmetic stroker, as four antialiased lines (top, right, bottom,
// left), each pixel's coverage scaled by the pen's width in device pixels; this walks
// the same lines with the same fixed-point steps and blends each pixel as Qt blends a
// solid span of that coverage, in the same order. (Qt may blend a long run of spans on
// several threads, which can swap the order of the two blends of a corner pixel: a level
// at most, there.)
// False, with nothing drawn, where the painter would take another way or the walk does
// not model it: a painter that WalkablePainter (Walks.h) refuses, a pen ThinWalkablePen
// refuses (one that is not a solid line of one colour with flat caps, a cosmetic pen, one
// wider than a device pixel), or a rectangle that is empty or not finite (in world
// coordinates or in device pixels).
bool StrokeThinRect(QPainter& painter, const QRectF& rect, const QPen& pen);

// Strokes path (world coordinates, lines and curves) with pen into the painter's image,
// leaving the pixels painter.strokePath leaves: Qt's cosmetic stroker draws each line
// of the path, and each curve halved until flat, as one antialiased line of any slope,
// pixel by pixel in its own order. The same conditions as StrokeThinRect, and a path
// within a million device pixels of the image; false, with nothing drawn, otherwise.
bool StrokeThinPath(QPainter& painter, const QPainterPath& path, const QPen& pen);

// On by default; off, StrokeThinPath refuses every path (for tests comparing with Qt).
void SetThinPathStrokes(bool on);
bool ThinPathStrokes();
