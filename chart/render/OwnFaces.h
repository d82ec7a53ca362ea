// Glyph outlines that no drawing moves.
//
// Qt's FreeType engine keeps one face of a font file per thread for all its sizes, and leaves
// on it the sub-pixel shift of the glyph that QPainter::drawText rendered last; outlines read
// through that face afterwards (QPainterPath::addText) lie up to 3/32 px off at the outline
// size. A line laid out after some text was drawn on the thread would not be the line laid
// out before. The glyphs' places still come from Qt's shaping of the font; their outlines
// come from a face that each thread opens for itself on the same font tables, and that
// nothing draws with.

#pragma once

#include <QByteArray>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>

// A face as this thread's layouts give it, and the same tables opened for this thread alone.
struct TOwnFace {
  QRawFont Shaped;
  QRawFont Own;  // invalid when there are no tables to open: Qt's own outlines serve then
  QHash<quint32, QPainterPath> Glyphs;  // outlines at the origin, by glyph index
};

// A font file of the face's tables. Empty when the face has none (it is not an sfnt) or
// varies: Qt may show another instance of it than the default, which the copy would give.
[[nodiscard]] QByteArray FontFileOf(const QRawFont& face);

// The calling thread's own face for a face of its layouts.
TOwnFace& OwnFace(const QRawFont& shaped);

// The outline of a glyph of the face at the origin, from the thread's own face (valid).
QPainterPath GlyphOutline(TOwnFace& face, quint32 glyph);
