// The glyph outlines of the chart's texts, centred on a point, and their fill.
//
// What a caller may rely on:
// - The outlines are those QPainterPath::addText gives on a thread that has drawn no text,
//   the same on every thread, after any text a thread drew before, and with the cache on
//   or off.
// - Every function here may be called from any thread at once (the band threads do).
// - With the cache on, a line is laid out by one thread at a time: another that asks for
//   it waits for its outlines rather than lay it out beside it.
// - The cache holds the outlines of lines at one size, not pixels: every em size, origin
//   and transform of a text takes the same entries.
#pragma once

#include <QBrush>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "chart/PathGeometry.h"

class QPainter;

// Adds the glyph outlines of text to path, each line centred horizontally on origin.x and
// the block of lines (line spacing of the font) centred vertically on origin.y. The em
// size is in the path's units, so the text scales with whatever transform draws it. The
// outlines are the same on every thread and after any text a thread drew before: those
// that QPainterPath::addText gives on a thread that has drawn none. A line that Qt's line
// layout places otherwise than addText (tabs, soft hyphens, separators, right-to-left text
// in several faces), or that holds a face that is no font file (a script no face holds),
// is laid out by addText itself, on a thread that draws nothing.
void AddCentredText(QPainterPath& path, const QString& text, const QString& family,
                    qreal emSize, bool bold, QPointF origin);
// The same for a fill that shows nothing outside visible (in the path's units, with room
// for antialiasing): of a text of thousands of glyphs, in one line or many, it adds only
// those that may reach visible, and the few that hold the text's extreme points, which
// gives the same pixels there as the whole text.
void AddCentredText(QPainterPath& path, const QString& text, const QString& family,
                    qreal emSize, bool bold, QPointF origin, const QRectF& visible);
// Fills the text with the brush as the painter's fillPath fills those outlines (even-odd),
// for a painter that shows nothing outside visible, in any state, with any brush. A long
// text is filled in pieces that share no pixel, each fill no larger than a short text's,
// where the painter and brush are ones the walks model (WalkablePainter and WalkableBrush
// in Walks.h: each pixel is then blended once, as by one fill); in one fill of the glyphs
// that may reach visible otherwise.
void FillCentredText(QPainter& painter, const QBrush& brush, const QString& text,
                     const QString& family, qreal emSize, bool bold, QPointF origin,
                     const QRectF& visible);
// The fills FillCentredText has made in pieces so far.
quint64 PiecewiseTextFills();
// The same as closed figures of a builder's path.
void AddCentredText(TPathBuilder& path, const QString& text, const QString& family,
                    qreal emSize, bool bold, QPointF origin);

// AddCentredText keeps the glyph outlines of the lines it lays out (per line text, face and
// place in the block) for later calls, in at most 1,200,000 path elements (about 30 MB):
// charts paint the same captions on every frame. Lines that the current frame has used
// are kept before new ones. A line of more than 75,000 elements (a label of thousands of
// characters), and every line of a text of more than 2,048 characters (a pasted note),
// is kept outside that bound for as long as every frame uses it; such a text is split
// into lines and measured once in that time too. Threads that ask for a line another is
// laying out wait for its outlines, and lay out other lines of the text meanwhile. Off
// (which also empties the cache), every call lays its lines out anew; the paths are the
// same either way.
void SetTextOutlineCaching(bool on);
bool TextOutlineCaching();
// Starts a frame for the cache: called by each render before its painters.
void BeginTextOutlineFrame();
// The path elements the cache holds now.
qsizetype TextOutlineCacheElements();
// The lines laid out anew so far, cache on or off.
quint64 TextOutlineLayouts();
// The texts measured (shaped for their widths) anew so far, cache on or off.
quint64 TextMeasures();

// Makes the calling thread's font engines, and its own faces that the outlines are read
// from, for the faces of the chart's cell texts (Tahoma, regular and bold, at the outline
// size), with the digits' outlines. Qt keeps font engines per thread; a band thread that
// meets a face first in a frame builds its engine there, inside the frame.
void WarmChartFaces();

// Lays out the lines of text into the cache AddCentredText takes them from (at any size
// and place): for a thread with time to spare before a frame that draws text.
void WarmTextOutlines(const QString& text, const QString& family, bool bold);

// Width of the widest line and height of the block of lines that AddCentredText lays out.
QSizeF MeasureCentredText(const QString& text, const QString& family, qreal emSize, bool bold);
