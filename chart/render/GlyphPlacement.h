// The glyph outlines of one line of text, placed as Qt places them: the faces the outlines
// are read from, their metrics, and the layout of a line at the outline size. The text
// outlines (chart/render/TextOutlines.h) keep and scale what this lays out.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QString>

// Glyph outlines are taken at this size and scaled, so they follow the font's design
// metrics and not the advances hinted for one small pixel size.
inline constexpr int kOutlineFontSize = 256;

// The unhinted font of a face at the outline size.
QFont OutlineFont(const QString& family, bool bold);

// Vertical metrics of a face in ems, the ones the chart's text layout was made with: the
// cell ascent and descent of the OS/2 table, and their sum plus the external leading as
// the line spacing. Qt's own metrics may come from the typographic values instead (Wine's
// Tahoma asks for them), which set lines a fifth of an em closer.
struct TEmMetrics {
  qreal Ascent = 0;
  qreal Descent = 0;
  qreal Spacing = 0;
};

// The metrics of font's face; any thread.
TEmMetrics EmMetrics(const QFont& font);

// The outline font of a face with its metrics; the faces are few.
struct TOutlineFace {
  QFont Font;
  QFontMetricsF Metrics{QFont()};
  TEmMetrics Em;
};

// The calling thread's own outline face of family.
TOutlineFace Face(const QString& family, bool bold);

// The glyph outlines of one line of text at the outline size, centred on x = 0 with its
// baseline at y: the ones QPainterPath::addText gives there on a thread that has drawn no
// text. Qt shapes the line; each run of glyphs starts where Qt truncates its place to
// 1/64 px, and its glyphs lie at the shaped places from there. A line that is not all such
// runs, or whose faces are no font files, is Qt's own.
QPainterPath LayOutLine(const QString& line, const QString& family, bool bold, qreal y);
