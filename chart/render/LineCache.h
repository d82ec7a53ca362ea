// The text outlines' memory: the glyph outlines of the lines they lay out, cut into chunks
// where a line is long, and the lines and width of long texts. For chart/render/TextOutlines
// alone; its header states what callers may rely on.
#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

// A run of whole figures of a line's outlines, elements [Begin, End), and the box of their
// points (control points included).
struct TLineChunk {
  int Begin = 0;
  int End = 0;
  QRectF Box;
};

// The chunks of a long line, and which of them hold its leftmost, rightmost, topmost and
// bottommost points.
struct TChunkedLine {
  std::vector<TLineChunk> Chunks;
  std::array<size_t, 4> Extremes = {0, 0, 0, 0};
};

// The glyph outlines of one line at the outline size, as LayOutLine lays them out at the
// line's place, the box of their points (empty for a line without outlines) and, for a
// line of many elements, its chunks.
struct TLineOutlines {
  QPainterPath Glyphs;
  QRectF Box;
  std::shared_ptr<const TChunkedLine> Chunks;  // null for a line of few elements
};

// A line of more elements is cut into chunks, so that a band fills only the glyphs that
// reach it; a text of more is filled only where it may show.
inline constexpr int kChunkedLineElements = 4096;

// A text of more UTF-16 units (a pasted note) is long: its lines are kept apart from the
// cache's bound whatever their own length, for as long as frames use them, and the text's
// lines and width are kept with them.
inline constexpr qsizetype kLongTextUnits = 2048;

// The outlines of every line of a text that has characters, in order, each at its place in
// the block centred on the origin (outline size), from the cache or laid out; apart keeps
// the lines that the cache takes outside its bound. Threads that ask for the same lines at
// once share them out: each lays out those no other has begun, then waits for the others'.
std::vector<TLineOutlines> BlockOutlines(const QStringList& lines, const QString& family,
                                         bool bold, bool apart);

// The lines of a long text and the advance of its widest line at the outline size.
struct TTextLines {
  QStringList Lines;
  qreal Width = 0;
};
// Those of text: for a long text kept (and waited for) while frames use it, so that its
// lines are split and shaped for measure once; other texts are split and measured anew.
std::shared_ptr<const TTextLines> TextLinesAndWidth(const QString& text, const QString& family,
                                                    bool bold);
