#include "chart/render/Draw.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRawFont>
#include <QSet>
#include <QLineF>
#include <QList>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTextLayout>
#include <QWaitCondition>
#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "chart/ChartHelpers.h"
#include "chart/render/OwnFaces.h"
#include "chart/render/ThinOutlines.h"

namespace {

// Glyph outlines are taken at this size and scaled, so they follow the font's design
// metrics and not the advances hinted for one small pixel size.
constexpr int kOutlineFontSize = 256;

// The point of polygon (walked from its last point back) at distance length from its
// last point; the first point when the polygon is shorter. Nothing when every point
// coincides with the last.
std::optional<QPointF> PointBackFromEnd(const QPolygonF& polygon, qreal length) {
  if (polygon.size() < 2) return std::nullopt;
  const QPointF tip = polygon.last();
  for (int i = int(polygon.size()) - 2; i >= 0; --i) {
    const QPointF p = polygon[i];
    if (QLineF(p, tip).length() < length) continue;
    // The segment polygon[i] .. polygon[i + 1] crosses the circle of radius length
    // round the tip: solve |q + s (p - q) - tip| = length for s in [0, 1].
    const QPointF q = polygon[i + 1];
    const QPointF d = p - q;
    const QPointF m = q - tip;
    const qreal A = QPointF::dotProduct(d, d);
    const qreal B = 2 * QPointF::dotProduct(m, d);
    const qreal C = QPointF::dotProduct(m, m) - length * length;
    const qreal disc = std::max<qreal>(0, B * B - 4 * A * C);
    const qreal s = A > 0 ? std::clamp<qreal>((-B + std::sqrt(disc)) / (2 * A), 0, 1) : 1;
    return q + s * d;
  }
  const QPointF first = polygon.first();
  if (first == tip) return std::nullopt;
  return first;
}

QPointF Perpendicular(QPointF unit) { return QPointF(-unit.y(), unit.x()); }

qreal EffectiveWidth(const QPen& pen) { return pen.widthF() > 0 ? pen.widthF() : 1.0; }

// Adds one cap at the end of polygon to outline.
void ApplyCap(QPainterPath& outline, const TArrowCap& cap, const QPen& pen,
              const QPolygonF& polygon) {
  const qreal w = EffectiveWidth(pen);
  const std::optional<QPointF> from = PointBackFromEnd(polygon, cap.Height * w);
  if (!from) return;
  const QPointF tip = polygon.last();
  const QPainterPath head = ArrowHeadPath(cap, w, *from, tip);
  if (head.isEmpty()) return;
  if (cap.Filled) {
    // The line stops under the head's base; what lies between base and tip is cut away
    // so the point stays sharp.
    QLineF axis(*from, tip);
    const QPointF unit = (tip - *from) / axis.length();
    const QPointF across = Perpendicular(unit) * (cap.Width * w / 2 + w);
    const QPointF base = tip - unit * (cap.Height * w);
    const QPointF beyond = tip + unit * w;
    QPainterPath cut;
    cut.moveTo(base + across);
    cut.lineTo(beyond + across);
    cut.lineTo(beyond - across);
    cut.lineTo(base - across);
    cut.closeSubpath();
    outline = outline.subtracted(cut).united(head);
  } else {
    QPainterPathStroker stroker;
    stroker.setWidth(w);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(pen.joinStyle());
    stroker.setMiterLimit(pen.miterLimit());
    outline = outline.united(stroker.createStroke(head));
  }
}

}  // namespace

// ---- Pens -------------------------------------------------------------------------------

QPen ChartPen(TColor color, qreal width) {
  return QPen(QBrush(ToQColor(color)), width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
}

void SetDashPattern(QPen& pen, std::initializer_list<qreal> pattern) {
  if (pattern.size() == 0) {
    pen.setStyle(Qt::SolidLine);
    return;
  }
  pen.setDashPattern(QList<qreal>(pattern));
  pen.setDashOffset(0);
}

void SetLineStyle(QPen& pen, TLineStyle style, TColor color) {
  switch (style) {
    case asDash:
      pen.setWidthF(1);
      pen.setColor(ToQColor(color));
      SetDashPattern(pen, {7, 3});
      break;
    case asLine:
      pen.setWidthF(1);
      pen.setColor(ToQColor(color));
      SetDashPattern(pen, {});
      break;
    case asBoldDash:
      pen.setWidthF(3);
      pen.setColor(ToQColor(WithAlpha(color, 150)));
      SetDashPattern(pen, {5, 2});
      break;
    case asBoldLine:
      pen.setWidthF(3);
      pen.setColor(ToQColor(WithAlpha(color, 150)));
      SetDashPattern(pen, {});
      break;
  }
}

// ---- Arrow caps -------------------------------------------------------------------------

QPainterPath ArrowHeadPath(const TArrowCap& cap, qreal penWidth, QPointF from, QPointF tip) {
  QPainterPath head;
  const QLineF axis(from, tip);
  if (axis.length() <= 0 || !std::isfinite(axis.length())) return head;
  const QPointF unit = (tip - from) / axis.length();
  const QPointF base = tip - unit * (cap.Height * penWidth);
  const QPointF half = Perpendicular(unit) * (cap.Width * penWidth / 2);
  head.moveTo(base + half);
  head.lineTo(tip);
  head.lineTo(base - half);
  if (cap.Filled) head.closeSubpath();
  return head;
}

namespace {

// The outline of a straight solid stroke whose caps are filled heads (or none), built as
// one polygon: the line from its start (or the base of the start head) to the base of
// the end head, and the heads. Path operations would give the same area, but they move
// the long edges of long lines and at some angles drop a piece of them. Nothing when the
// stroke is not such a line or its heads would meet.
std::optional<QPainterPath> StraightFilledOutline(const TChartPen& pen, const QPainterPath& path) {
  if (path.elementCount() != 2 || !path.elementAt(0).isMoveTo() || !path.elementAt(1).isLineTo())
    return std::nullopt;
  if (pen.Pen.style() != Qt::SolidLine || pen.Pen.capStyle() != Qt::FlatCap) return std::nullopt;
  if ((pen.StartCap && !pen.StartCap->Filled) || (pen.EndCap && !pen.EndCap->Filled))
    return std::nullopt;
  const qreal w = EffectiveWidth(pen.Pen);
  const QPointF a = path.elementAt(0);
  const QPointF b = path.elementAt(1);
  const qreal length = QLineF(a, b).length();
  const qreal startDepth = pen.StartCap ? pen.StartCap->Height * w : 0;
  const qreal endDepth = pen.EndCap ? pen.EndCap->Height * w : 0;
  if (!std::isfinite(length) || !(length > startDepth + endDepth)) return std::nullopt;
  for (const auto& cap : {pen.StartCap, pen.EndCap})
    if (cap && !(cap->Width / 2 > 0.5)) return std::nullopt;
  const QPointF u = (b - a) / length;
  const QPointF n = Perpendicular(u);
  const QPointF edge = n * (w / 2);
  QPolygonF outline;
  if (pen.StartCap) {
    const QPointF base = a + u * startDepth;
    const QPointF wing = n * (pen.StartCap->Width * w / 2);
    outline << base - edge << base - wing << a << base + wing << base + edge;
  } else {
    outline << a - edge << a + edge;
  }
  if (pen.EndCap) {
    const QPointF base = b - u * endDepth;
    const QPointF wing = n * (pen.EndCap->Width * w / 2);
    outline << base + edge << base + wing << b << base - wing << base - edge;
  } else {
    outline << b + edge << b - edge;
  }
  QPainterPath result;
  result.setFillRule(Qt::WindingFill);
  result.addPolygon(outline);
  result.closeSubpath();
  return result;
}

}  // namespace

QPainterPath StrokeOutline(const TChartPen& pen, const QPainterPath& path) {
  if (pen.StartCap || pen.EndCap)
    if (std::optional<QPainterPath> outline = StraightFilledOutline(pen, path)) return *outline;
  QPainterPathStroker stroker(pen.Pen);
  stroker.setWidth(EffectiveWidth(pen.Pen));
  QPainterPath outline = stroker.createStroke(path);
  if (!pen.StartCap && !pen.EndCap) return outline;

  const QList<QPolygonF> figures = path.toSubpathPolygons();
  if (figures.isEmpty()) return outline;
  if (pen.StartCap) {
    QPolygonF reversed = figures.first();
    std::reverse(reversed.begin(), reversed.end());
    ApplyCap(outline, *pen.StartCap, pen.Pen, reversed);
  }
  if (pen.EndCap) ApplyCap(outline, *pen.EndCap, pen.Pen, figures.last());
  return outline;
}

void StrokePath(QPainter& painter, const TChartPen& pen, const QPainterPath& path) {
  if (!pen.StartCap && !pen.EndCap) {
    if (!StrokeThinPath(painter, path, pen.Pen)) painter.strokePath(path, pen.Pen);
    return;
  }
  painter.fillPath(StrokeOutline(pen, path), pen.Pen.brush());
}

void DrawLine(QPainter& painter, const TChartPen& pen, QPointF from, QPointF to) {
  QPainterPath path;
  path.moveTo(from);
  path.lineTo(to);
  StrokePath(painter, pen, path);
}

void DrawArc(QPainter& painter, const TChartPen& pen, const QRectF& box, qreal startAngle,
             qreal sweepAngle) {
  StrokePath(painter, pen, ArcPath(box, startAngle, sweepAngle));
}

// ---- Text -------------------------------------------------------------------------------

QStringList TextLines(const QString& text) {
  QStringList lines;
  QString line;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') {
      line.append(c);
      continue;
    }
    if (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c)
      ++i;
    lines.append(line);
    line.clear();
  }
  if (!line.isEmpty()) lines.append(line);
  return lines;
}

QFont ChartFont(const QString& family, qreal emSize, bool bold) {
  QFont font(family);
  font.setPixelSize(std::max(1, RoundClamped<int>(emSize)));
  font.setBold(bold);
  return font;
}

namespace {

QFont OutlineFont(const QString& family, bool bold) {
  QFont font(family);
  font.setPixelSize(kOutlineFontSize);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

int BigEndian16(const QByteArray& table, int offset, bool isSigned) {
  const auto hi = uint8_t(table[offset]);
  const auto lo = uint8_t(table[offset + 1]);
  const int value = (hi << 8) | lo;
  return isSigned && value >= 0x8000 ? value - 0x10000 : value;
}

// Vertical metrics of a face in ems, the ones the chart's text layout was made with: the
// cell ascent and descent of the OS/2 table, and their sum plus the external leading as
// the line spacing. Qt's own metrics may come from the typographic values instead (Wine's
// Tahoma asks for them), which set lines a fifth of an em closer.
struct TEmMetrics {
  qreal Ascent = 0;
  qreal Descent = 0;
  qreal Spacing = 0;
};

TEmMetrics ComputeEmMetrics(const QFont& font) {
  const QRawFont raw = QRawFont::fromFont(font);
  const QByteArray head = raw.fontTable("head");
  const QByteArray os2 = raw.fontTable("OS/2");
  const QByteArray hhea = raw.fontTable("hhea");
  if (head.size() >= 20 && os2.size() >= 78 && hhea.size() >= 10) {
    const int unitsPerEm = BigEndian16(head, 18, false);
    const int winAscent = BigEndian16(os2, 74, false);
    const int winDescent = BigEndian16(os2, 76, false);
    const int ascender = BigEndian16(hhea, 4, true);
    const int descender = BigEndian16(hhea, 6, true);
    const int lineGap = BigEndian16(hhea, 8, true);
    if (unitsPerEm > 0 && winAscent + winDescent > 0) {
      const int external = std::max(0, lineGap - ((winAscent + winDescent) - (ascender - descender)));
      return {qreal(winAscent) / unitsPerEm, qreal(winDescent) / unitsPerEm,
              qreal(winAscent + winDescent + external) / unitsPerEm};
    }
  }
  const QFontMetricsF metrics(font);
  return {metrics.ascent() / kOutlineFontSize, metrics.descent() / kOutlineFontSize,
          metrics.lineSpacing() / kOutlineFontSize};
}

// The chart lays out its texts on every paint; the faces are few.
TEmMetrics EmMetrics(const QFont& font) {
  static QMutex mutex;
  static QHash<QString, TEmMetrics> cache;
  const QString key = font.key();
  QMutexLocker lock(&mutex);
  auto it = cache.constFind(key);
  if (it == cache.constEnd()) it = cache.insert(key, ComputeEmMetrics(font));
  return *it;
}

}  // namespace

namespace {

// The outline font of a face with its metrics; the faces are few.
struct TOutlineFace {
  QFont Font;
  QFontMetricsF Metrics{QFont()};
  TEmMetrics Em;
};

// Each thread keeps its own faces: a font shared by threads re-points its engine to the
// asking thread's at every use, a lookup under the font database's lock, which band threads
// then queue for line after line. A copy: the table may grow meanwhile.
TOutlineFace Face(const QString& family, bool bold) {
  thread_local QHash<QString, TOutlineFace> faces;
  const QString key = (bold ? QStringLiteral("B") : QStringLiteral("R")) + family;
  auto it = faces.constFind(key);
  if (it == faces.constEnd()) {
    TOutlineFace face;
    face.Font = OutlineFont(family, bold);
    face.Metrics = QFontMetricsF(face.Font);
    face.Em = EmMetrics(face.Font);
    it = faces.insert(key, face);
  }
  return *it;
}

// To 1/64 px toward zero, as Qt's text layout takes the origin of a run of glyphs.
qreal TruncatedToFixed(qreal v) { return qreal(int(v * 64)) / 64; }

// The nearest point of the 1/64 px grid of FreeType's outline points.
QPointF OnOutlineGrid(QPointF p) {
  return QPointF(std::nearbyint(p.x() * 64) / 64, std::nearbyint(p.y() * 64) / 64);
}

// Appends glyph, an outline at the origin, to path at place, with the coordinates the font
// engine gives the glyph laid out there. The engine turns each quadratic arc of a TrueType
// outline into a cubic one after it has moved the arc's points to the glyph's place, so the
// thirds that make the new control points round there: moving the arcs made at the origin
// would move those points by a rounding. An arc whose control points are such thirds is
// made again from its off-curve point at the place; other arcs are moved.
void AppendPlacedGlyph(QPainterPath& path, const QPainterPath& glyph, QPointF place) {
  QPointF last;  // at the origin
  for (int i = 0; i < glyph.elementCount(); ++i) {
    const QPainterPath::Element e = glyph.elementAt(i);
    if (e.type == QPainterPath::MoveToElement) {
      path.moveTo(place + QPointF(e));
      last = e;
    } else if (e.type == QPainterPath::LineToElement) {
      path.lineTo(place + QPointF(e));
      last = e;
    } else if (e.type == QPainterPath::CurveToElement && i + 2 < glyph.elementCount()) {
      const QPointF c1 = e;
      const QPointF c2 = glyph.elementAt(i + 1);
      const QPointF end = glyph.elementAt(i + 2);
      i += 2;
      const QPointF q = OnOutlineGrid((3 * c1 - last) / 2);
      const QPointF third1 = (2 * q + last) / 3;
      const QPointF third2 = (2 * q + end) / 3;
      QPointF p1 = place + c1;
      QPointF p2 = place + c2;
      if (third1.x() == c1.x() && third1.y() == c1.y() && third2.x() == c2.x() &&
          third2.y() == c2.y()) {
        const QPointF off = place + q;
        p1 = (2 * off + (place + last)) / 3;
        p2 = (2 * off + (place + end)) / 3;
      }
      path.cubicTo(p1, p2, place + end);
      last = end;
    }
  }
}

// Characters that Qt's addText places otherwise than the line layout does: a tab (the
// layout moves on to the next tab stop, addText gives it no width), a soft hyphen (the
// layout shows a hyphen for one that ends the line), separators and object characters.
bool PlacedApart(QChar c) {
  switch (c.unicode()) {
    case u'\t':
    case QChar::SoftHyphen:
    case QChar::LineSeparator:
    case QChar::ParagraphSeparator:
    case QChar::ObjectReplacementCharacter:
      return true;
    default:
      return false;
  }
}

// Whether the runs are placed as addText places them: a right-to-left item of several
// faces is placed by sums of its advances that the runs' places do not give. Their faces
// must also be font files this thread can open for itself.
bool RunsAreOwn(const QList<QGlyphRun>& runs) {
  bool rightToLeft = false;
  bool severalFaces = false;
  for (const QGlyphRun& run : runs) {
    rightToLeft = rightToLeft || run.isRightToLeft();
    severalFaces = severalFaces || !(run.rawFont() == runs.first().rawFont());
    if (!OwnFace(run.rawFont()).Own.isValid()) return false;
  }
  return !(rightToLeft && severalFaces);
}

// QPainterPath::addText of lines on a thread that draws no text and so has the outlines of
// a thread that has drawn none. One thread for all callers: a new thread would find its
// faces and fallbacks anew (milliseconds a line). It ends with the application, whose font
// engines its own must not outlive.
struct TOutlineRequest {
  const QString& Line;
  const QString& Family;
  bool Bold;
  QPointF Origin;
  QPainterPath Glyphs;
  bool Done;
};

struct TOutliner {
  std::mutex Mutex;
  std::condition_variable Asked, Answered;
  std::deque<TOutlineRequest*> Requests;
  std::thread Thread;
  bool Stopping = false;
};

TOutliner& Outliner() {
  static TOutliner* const outliner = new TOutliner;  // a stopping thread may still use it
  return *outliner;
}

QPainterPath AddText(const TOutlineRequest& request) {
  QPainterPath glyphs;
  glyphs.addText(request.Origin, OutlineFont(request.Family, request.Bold), request.Line);
  return glyphs;
}

void ServeOutlines(TOutliner& outliner) {
  std::unique_lock lock(outliner.Mutex);
  for (;;) {
    outliner.Asked.wait(lock, [&] { return outliner.Stopping || !outliner.Requests.empty(); });
    if (outliner.Requests.empty()) return;
    TOutlineRequest* request = outliner.Requests.front();
    outliner.Requests.pop_front();
    lock.unlock();
    QPainterPath glyphs = AddText(*request);
    lock.lock();
    request->Glyphs = std::move(glyphs);
    request->Done = true;
    outliner.Answered.notify_all();
  }
}

void StopOutliner() {
  TOutliner& outliner = Outliner();
  std::unique_lock lock(outliner.Mutex);
  if (!outliner.Thread.joinable()) return;
  outliner.Stopping = true;
  outliner.Asked.notify_all();
  std::thread thread = std::move(outliner.Thread);
  lock.unlock();
  thread.join();
  lock.lock();
  outliner.Stopping = false;
}

QPainterPath QtsLine(const QString& line, const QString& family, bool bold, QPointF origin) {
  TOutlineRequest request{line, family, bold, origin, QPainterPath(), false};
  TOutliner& outliner = Outliner();
  std::unique_lock lock(outliner.Mutex);
  if (outliner.Stopping) {
    // The application is ending: a thread of the line's own has drawn nothing either.
    lock.unlock();
    std::thread([&] { request.Glyphs = AddText(request); }).join();
  } else {
    if (!outliner.Thread.joinable()) {
      outliner.Thread = std::thread(ServeOutlines, std::ref(outliner));
      qAddPostRoutine(StopOutliner);
    }
    outliner.Requests.push_back(&request);
    outliner.Asked.notify_all();
    outliner.Answered.wait(lock, [&] { return request.Done; });
  }
  // A line without outlines leaves the lone start point addText begins with.
  return request.Glyphs.isEmpty() ? QPainterPath() : request.Glyphs;
}

// The glyph outlines of one line of text at the outline size, centred on x = 0 with its
// baseline at y: the ones QPainterPath::addText gives there on a thread that has drawn no
// text. Qt shapes the line; each run of glyphs starts where Qt truncates its place to
// 1/64 px, and its glyphs lie at the shaped places from there. A line that is not all such
// runs, or whose faces are no font files, is Qt's own.
QPainterPath LayOutLine(const QString& line, const QString& family, bool bold, qreal y) {
  const TOutlineFace face = Face(family, bold);
  const qreal left = -face.Metrics.horizontalAdvance(line) / 2;
  // Both routes start from the truncated baseline: addText truncates its runs' places
  // itself, but the box engine's after it has moved them up by the em size, which rounds
  // the other way above the origin.
  const qreal baseline = TruncatedToFixed(y);
  if (std::any_of(line.begin(), line.end(), PlacedApart))
    return QtsLine(line, family, bold, QPointF(left, baseline));
  QTextLayout layout(line, face.Font);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  const QTextLine text = layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = text.glyphRuns();
  if (!RunsAreOwn(runs)) return QtsLine(line, family, bold, QPointF(left, baseline));
  const qreal ascent = text.ascent();
  QPainterPath glyphs;
  for (const QGlyphRun& run : runs) {
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    if (indexes.isEmpty() || positions.size() != indexes.size()) continue;
    TOwnFace& own = OwnFace(run.rawFont());
    // The run starts at its first glyph (a run that starts with a mark moved off its place
    // is no chart text).
    const qreal start = positions.first().x();
    const qreal shift = TruncatedToFixed(left + start) - start;
    for (qsizetype i = 0; i < indexes.size(); ++i)
      AppendPlacedGlyph(glyphs, GlyphOutline(own, indexes[i]),
                        QPointF(positions[i].x() + shift, baseline + (positions[i].y() - ascent)));
  }
  return glyphs;
}

// The glyph outlines of one line of text at the outline size, as LayOutLine lays them out
// at the line's place: charts paint the same captions on every frame, and
// laying them out again costs most of a cell's time. The cache is bounded in path
// elements. A new line takes the room of lines the current frame has not used; when the
// frame has used them all (a screen of more lines than fit), it is not kept, so such
// frames still find the lines already kept and do not churn memory. A line too large for
// that room (a label of thousands of characters) has an entry of its own, outside the
// bound, for as long as each frame uses it: the frame holds its outlines anyway, and
// laying it out costs every band that draws it a good part of a second. A line that one
// thread is laying out, the others wait for rather than lay out beside it.
struct TLineKey {
  QString Text;
  QString Family;
  qreal Y = 0;
  bool Bold = false;
  bool operator==(const TLineKey& o) const {
    return Bold == o.Bold && Y == o.Y && Text == o.Text && Family == o.Family;
  }
};

size_t qHash(const TLineKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.Text, key.Family, key.Y, key.Bold);
}

// 24 bytes each, a caption line has a few hundred: about 30 MB. A screen of the largest
// square layout at zoom 100 needs about two fifths of it.
constexpr qsizetype kLineCacheElements = 1200000;
// A line of more is kept apart from the bound.
constexpr qsizetype kLongLineElements = kLineCacheElements / 16;
// Random lines looked at for one that the current frame has not used.
constexpr int kEvictionProbes = 8;

// A run of whole figures of a line's outlines, elements [Begin, End), and the box of their
// points (control points included).
struct TLineChunk {
  int Begin = 0;
  int End = 0;
  QRectF Box;
};
using TLineChunks = std::shared_ptr<const std::vector<TLineChunk>>;

// A line of more elements is cut into chunks, so that a band fills only the glyphs that
// reach it; a chunk ends at the first figure after this many elements.
constexpr int kChunkedLineElements = 4096;
constexpr int kChunkElements = 64;

TLineChunks CutIntoChunks(const QPainterPath& glyphs) {
  const int count = glyphs.elementCount();
  if (count <= kChunkedLineElements) return nullptr;
  auto chunks = std::make_shared<std::vector<TLineChunk>>();
  TLineChunk chunk;
  qreal left = 0, top = 0, right = 0, bottom = 0;
  auto finish = [&](int end) {
    chunk.End = end;
    chunk.Box = QRectF(QPointF(left, top), QPointF(right, bottom));
    chunks->push_back(chunk);
  };
  for (int i = 0; i < count; ++i) {
    const QPainterPath::Element& e = glyphs.elementAt(i);
    if (e.isMoveTo() && i - chunk.Begin >= kChunkElements) {
      finish(i);
      chunk.Begin = i;
    }
    if (i == chunk.Begin) {
      left = right = e.x;
      top = bottom = e.y;
    }
    left = std::min(left, e.x);
    right = std::max(right, e.x);
    top = std::min(top, e.y);
    bottom = std::max(bottom, e.y);
  }
  finish(count);
  return chunks;
}

// The chunks that hold the leftmost, rightmost, topmost and bottommost points.
using TExtremeChunks = std::array<size_t, 4>;

TExtremeChunks ExtremeChunks(const std::vector<TLineChunk>& chunks) {
  TExtremeChunks ends = {0, 0, 0, 0};
  for (size_t k = 1; k < chunks.size(); ++k) {
    const QRectF& box = chunks[k].Box;
    if (box.left() < chunks[ends[0]].Box.left()) ends[0] = k;
    if (box.right() > chunks[ends[1]].Box.right()) ends[1] = k;
    if (box.top() < chunks[ends[2]].Box.top()) ends[2] = k;
    if (box.bottom() > chunks[ends[3]].Box.bottom()) ends[3] = k;
  }
  return ends;
}

bool IsExtreme(const TExtremeChunks& ends, size_t k) {
  return std::find(ends.begin(), ends.end(), k) != ends.end();
}

// Comparisons that hold for empty boxes.
bool BoxesMeet(const QRectF& a, const QRectF& b) {
  return a.right() >= b.left() && a.left() <= b.right() && a.bottom() >= b.top() &&
         a.top() <= b.bottom();
}

// The figures of elements [begin, end) of glyphs appended to path.
void AppendElements(QPainterPath& path, const QPainterPath& glyphs, int begin, int end) {
  for (int i = begin; i < end; ++i) {
    const QPainterPath::Element& e = glyphs.elementAt(i);
    if (e.isMoveTo()) {
      path.moveTo(e.x, e.y);
    } else if (e.isLineTo()) {
      path.lineTo(e.x, e.y);
    } else if (e.isCurveTo() && i + 2 < end) {
      const QPainterPath::Element& c2 = glyphs.elementAt(i + 1);
      const QPainterPath::Element& to = glyphs.elementAt(i + 2);
      path.cubicTo(e.x, e.y, c2.x, c2.y, to.x, to.y);
      i += 2;
    }
  }
}

struct TLineOutlines {
  QPainterPath Glyphs;
  TLineChunks Chunks;  // null for a line of few elements
};

struct TCachedLine {
  TLineKey Key;
  QPainterPath Glyphs;
  uint32_t Frame = 0;  // the last frame that used it
  TLineChunks Chunks;
};

struct TLineCache {
  QMutex Mutex;
  bool Enabled = true;
  uint32_t Frame = 0;
  QHash<TLineKey, size_t> Index;
  std::vector<TCachedLine> Lines;
  qsizetype Elements = 0;
  uint32_t Random = 12345;
  QHash<TLineKey, TCachedLine> LongLines;
  qsizetype LongElements = 0;
  QSet<TLineKey> Pending;  // being laid out
  QWaitCondition LaidOut;
  quint64 Layouts = 0;
};

TLineCache& LineCache() {
  static TLineCache cache;
  return cache;
}

void RemoveLine(TLineCache& cache, size_t k) {
  cache.Elements -= cache.Lines[k].Glyphs.elementCount();
  cache.Index.remove(cache.Lines[k].Key);
  if (k + 1 != cache.Lines.size()) {
    cache.Lines[k] = std::move(cache.Lines.back());
    cache.Index[cache.Lines[k].Key] = k;
  }
  cache.Lines.pop_back();
}

// Keeps only the long lines that the frame before the current one or the current one used.
void DropUnusedLongLines(TLineCache& cache, uint32_t usedSince) {
  for (auto it = cache.LongLines.begin(); it != cache.LongLines.end();) {
    if (uint32_t(cache.Frame - it->Frame) <= uint32_t(cache.Frame - usedSince)) {
      ++it;
      continue;
    }
    cache.LongElements -= it->Glyphs.elementCount();
    it = cache.LongLines.erase(it);
  }
}

// Makes room for size elements from lines the current frame has not used.
bool MakeRoom(TLineCache& cache, qsizetype size) {
  while (cache.Elements + size > kLineCacheElements) {
    bool removed = false;
    for (int probe = 0; probe < kEvictionProbes && !cache.Lines.empty(); ++probe) {
      cache.Random = cache.Random * 1664525u + 1013904223u;
      const size_t k = size_t(cache.Random >> 8) % cache.Lines.size();
      if (cache.Lines[k].Frame == cache.Frame) continue;
      RemoveLine(cache, k);
      removed = true;
      break;
    }
    if (!removed) return false;
  }
  return true;
}

TLineOutlines LineOutlines(const QString& line, const QString& family, bool bold, qreal y) {
  TLineCache& cache = LineCache();
  TLineKey key{line, family, y, bold};
  QMutexLocker lock(&cache.Mutex);
  if (!cache.Enabled) {
    ++cache.Layouts;
    lock.unlock();
    return {LayOutLine(line, family, bold, y), nullptr};
  }
  for (;;) {
    if (auto it = cache.Index.constFind(key); it != cache.Index.constEnd()) {
      TCachedLine& cached = cache.Lines[*it];
      cached.Frame = cache.Frame;
      return {cached.Glyphs, cached.Chunks};
    }
    if (auto it = cache.LongLines.find(key); it != cache.LongLines.end()) {
      it->Frame = cache.Frame;
      return {it->Glyphs, it->Chunks};
    }
    if (!cache.Enabled || !cache.Pending.contains(key)) break;
    cache.LaidOut.wait(&cache.Mutex);
  }
  ++cache.Layouts;
  cache.Pending.insert(key);
  lock.unlock();
  QPainterPath glyphs;
  TLineChunks chunks;
  try {
    glyphs = LayOutLine(line, family, bold, y);
    chunks = CutIntoChunks(glyphs);
  } catch (...) {
    lock.relock();
    cache.Pending.remove(key);
    cache.LaidOut.wakeAll();
    throw;
  }
  lock.relock();
  cache.Pending.remove(key);
  cache.LaidOut.wakeAll();
  const qsizetype size = glyphs.elementCount();
  if (!cache.Enabled || cache.Index.contains(key) || cache.LongLines.contains(key))
    return {glyphs, chunks};
  if (size > kLongLineElements) {
    DropUnusedLongLines(cache, cache.Frame);
    cache.LongLines.insert(key, {key, glyphs, cache.Frame, chunks});
    cache.LongElements += size;
    return {glyphs, chunks};
  }
  if (!MakeRoom(cache, size)) return {glyphs, chunks};
  cache.Index.insert(key, cache.Lines.size());
  cache.Lines.push_back({std::move(key), glyphs, cache.Frame, chunks});
  cache.Elements += size;
  return {glyphs, chunks};
}

QPainterPath LineGlyphs(const QString& line, const QString& family, bool bold, qreal y) {
  return LineOutlines(line, family, bold, y).Glyphs;
}

// The chunks of a line that may reach visible (in the line's own units), and those that
// hold its extreme points: the part keeps the whole line's box, so the raster engine takes
// the same course with it (its cut at the coordinate limit, its bounds) and leaves
// the same pixels inside visible.
void AppendReachingChunks(QPainterPath& part, const QPainterPath& glyphs,
                          const std::vector<TLineChunk>& chunks, const QRectF& visible) {
  const TExtremeChunks extremes = ExtremeChunks(chunks);
  for (size_t k = 0; k < chunks.size(); ++k)
    if (BoxesMeet(chunks[k].Box, visible) || IsExtreme(extremes, k))
      AppendElements(part, glyphs, chunks[k].Begin, chunks[k].End);
}

}  // namespace

void SetTextOutlineCaching(bool on) {
  TLineCache& cache = LineCache();
  QMutexLocker lock(&cache.Mutex);
  cache.Enabled = on;
  cache.Index.clear();
  cache.Lines.clear();
  cache.Elements = 0;
  cache.LongLines.clear();
  cache.LongElements = 0;
}

bool TextOutlineCaching() {
  TLineCache& cache = LineCache();
  QMutexLocker lock(&cache.Mutex);
  return cache.Enabled;
}

void BeginTextOutlineFrame() {
  TLineCache& cache = LineCache();
  QMutexLocker lock(&cache.Mutex);
  ++cache.Frame;
  DropUnusedLongLines(cache, cache.Frame - 1);
}

qsizetype TextOutlineCacheElements() {
  TLineCache& cache = LineCache();
  QMutexLocker lock(&cache.Mutex);
  return cache.Elements + cache.LongElements;
}

quint64 TextOutlineLayouts() {
  TLineCache& cache = LineCache();
  QMutexLocker lock(&cache.Mutex);
  return cache.Layouts;
}

namespace {

// The lines of a text centred on the origin, each with its baseline at the outline size.
template <typename F>
void ForEachCentredLine(const QStringList& lines, const TEmMetrics& em, F&& line) {
  const qreal pitch = em.Spacing * kOutlineFontSize;
  const qreal top = -pitch * lines.size() / 2;
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (!lines[i].isEmpty()) line(lines[i], top + pitch * qreal(i) + em.Ascent * kOutlineFontSize);
}

}  // namespace

namespace {

void AddCentredText(QPainterPath& path, const QString& text, const QString& family,
                    qreal emSize, bool bold, QPointF origin, const QRectF* visible) {
  const QStringList lines = TextLines(text);
  if (lines.isEmpty() || !(emSize > 0)) return;
  const TEmMetrics em = Face(family, bold).Em;
  const qreal scale = emSize / kOutlineFontSize;
  QTransform place;
  place.translate(origin.x(), origin.y());
  place.scale(scale, scale);
  // Widened a little against the rounding of the way back.
  const QRectF reach = visible ? place.inverted().mapRect(*visible).adjusted(-1, -1, 1, 1) : QRectF();
  // The lines are joined before they are placed: the same elements as placing each, with
  // fewer copies.
  QPainterPath block;
  ForEachCentredLine(lines, em, [&](const QString& line, qreal y) {
    const TLineOutlines outlines = LineOutlines(line, family, bold, y);
    if (visible && outlines.Chunks) {
      QPainterPath part;
      AppendReachingChunks(part, outlines.Glyphs, *outlines.Chunks, reach);
      if (block.isEmpty()) block = part;
      else block.addPath(part);
      return;
    }
    if (block.isEmpty()) block = outlines.Glyphs;
    else block.addPath(outlines.Glyphs);
  });
  if (block.isEmpty()) return;
  path.addPath(place.map(block));
}

}  // namespace

void AddCentredText(QPainterPath& path, const QString& text, const QString& family,
                    qreal emSize, bool bold, QPointF origin) {
  AddCentredText(path, text, family, emSize, bold, origin, nullptr);
}

void AddCentredText(QPainterPath& path, const QString& text, const QString& family,
                    qreal emSize, bool bold, QPointF origin, const QRectF& visible) {
  AddCentredText(path, text, family, emSize, bold, origin, &visible);
}

namespace {

// A figure of a text that may reach the painted area: elements [Begin, End) of Glyphs and
// the box of their points.
struct TTextFigure {
  const QPainterPath* Glyphs = nullptr;
  int Begin = 0;
  int End = 0;
  qreal Left = 0, Right = 0;
};

}  // namespace

void FillCentredText(QPainter& painter, const QBrush& brush, const QString& text,
                     const QString& family, qreal emSize, bool bold, QPointF origin,
                     const QRectF& visible) {
  const auto fillWhole = [&] {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    AddCentredText(path, text, family, emSize, bold, origin, &visible);
    painter.fillPath(path, brush);
  };
  const QStringList lines = TextLines(text);
  const QTransform world = painter.worldTransform();
  if (lines.isEmpty() || !(emSize > 0) || world.type() > QTransform::TxScale ||
      world.m11() != world.m22() || !(world.m11() > 0))
    return fillWhole();
  const qreal deviceScale = DeviceScale(painter);
  const TEmMetrics em = Face(family, bold).Em;
  const qreal scale = emSize / kOutlineFontSize;
  QTransform place;
  place.translate(origin.x(), origin.y());
  place.scale(scale, scale);
  const QRectF reach = place.inverted().mapRect(visible).adjusted(-1, -1, 1, 1);
  std::vector<TLineOutlines> outlines;
  bool chunked = false;
  ForEachCentredLine(lines, em, [&](const QString& line, qreal y) {
    outlines.push_back(LineOutlines(line, family, bold, y));
    chunked = chunked || outlines.back().Chunks;
  });
  if (!chunked) return fillWhole();
  const auto reaches = [&](const QRectF& box) { return BoxesMeet(box, reach); };
  // The chunks that hold the lines' extreme points go with every piece, so that each fill
  // is cut and bounded as the whole would be; they must lie outside the painted area, where
  // they leave no pixel however often they are filled.
  QPainterPath extremes;
  std::vector<TTextFigure> figures;
  for (const TLineOutlines& line : outlines) {
    if (line.Glyphs.isEmpty()) continue;
    if (!line.Chunks) {
      const QRectF box = line.Glyphs.controlPointRect();
      if (reaches(box))
        figures.push_back({&line.Glyphs, 0, line.Glyphs.elementCount(), box.left(), box.right()});
      continue;
    }
    const std::vector<TLineChunk>& chunks = *line.Chunks;
    const TExtremeChunks ends = ExtremeChunks(chunks);
    for (size_t k = 0; k < chunks.size(); ++k) {
      const TLineChunk& chunk = chunks[k];
      if (IsExtreme(ends, k)) {
        if (reaches(chunk.Box)) return fillWhole();
        AppendElements(extremes, line.Glyphs, chunk.Begin, chunk.End);
        continue;
      }
      if (!reaches(chunk.Box)) continue;
      // Figure by figure: a piece may end inside a chunk.
      for (int i = chunk.Begin; i < chunk.End;) {
        TTextFigure figure{&line.Glyphs, i, i, line.Glyphs.elementAt(i).x, line.Glyphs.elementAt(i).x};
        do {
          const qreal x = line.Glyphs.elementAt(figure.End).x;
          figure.Left = std::min(figure.Left, x);
          figure.Right = std::max(figure.Right, x);
          ++figure.End;
        } while (figure.End < chunk.End && !line.Glyphs.elementAt(figure.End).isMoveTo());
        figures.push_back(figure);
        i = figure.End;
      }
    }
  }
  // Pieces of figures at least two device pixels apart: no pixel takes coverage from two
  // pieces, so filling them one after another blends each pixel once, with the coverage
  // the whole gives it.
  const qreal gap = 2 / (deviceScale * scale);
  std::vector<size_t> order(figures.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return figures[a].Left < figures[b].Left; });
  std::vector<int> pieceOf(figures.size(), 0);
  int pieces = 0;
  qreal right = 0;
  for (const size_t k : order) {
    if (pieces == 0 || !(figures[k].Left - right < gap)) {
      ++pieces;
      right = figures[k].Right;
    }
    right = std::max(right, figures[k].Right);
    pieceOf[k] = pieces - 1;
  }
  if (pieces <= 1) return fillWhole();
  for (int piece = 0; piece < pieces; ++piece) {
    QPainterPath part = extremes;
    for (size_t k = 0; k < figures.size(); ++k)
      if (pieceOf[k] == piece) AppendElements(part, *figures[k].Glyphs, figures[k].Begin, figures[k].End);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPath(place.map(part));
    painter.fillPath(path, brush);
  }
}

void AddCentredText(TPathBuilder& path, const QString& text, const QString& family,
                    qreal emSize, bool bold, QPointF origin) {
  QPainterPath outlines;
  AddCentredText(outlines, text, family, emSize, bold, origin);
  path.AddClosedFigures(outlines);
}

void WarmTextOutlines(const QString& text, const QString& family, bool bold) {
  const QStringList lines = TextLines(text);
  if (lines.isEmpty()) return;
  ForEachCentredLine(lines, Face(family, bold).Em,
                     [&](const QString& line, qreal y) { LineGlyphs(line, family, bold, y); });
}

void WarmChartFaces() {
  // Not through the line cache: another thread's lines would spare this one its engines and
  // its own faces.
  for (const bool bold : {false, true})
    LayOutLine(QStringLiteral("0123456789"), QStringLiteral("Tahoma"), bold, 0);
}

QSizeF MeasureCentredText(const QString& text, const QString& family, qreal emSize, bool bold) {
  const QStringList lines = TextLines(text);
  if (lines.isEmpty() || !(emSize > 0)) return QSizeF();
  const QFont font = OutlineFont(family, bold);
  const QFontMetricsF metrics(font);
  const qreal scale = emSize / kOutlineFontSize;
  qreal width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  return QSizeF(width * scale, EmMetrics(font).Spacing * emSize * qreal(lines.size()));
}

// ---- Images -----------------------------------------------------------------------------

void DrawImageAt(QPainter& painter, const QImage& image, QPoint topLeft) {
  DrawImageAt(painter, image, topLeft, QSizeF(image.width(), image.height()), 1);
}

qreal DeviceScale(const QPainter& painter) {
  const QTransform world = painter.worldTransform();
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1;
  if (world.type() > QTransform::TxScale || world.m11() != world.m22()) return 1;
  const qreal scale = world.m11() * ratio;
  return scale > 0 && std::isfinite(scale) ? scale : 1;
}

void DrawImageAt(QPainter& painter, const QImage& image, QPoint topLeft, QSizeF size,
                 qreal pixelRatio) {
  if (image.isNull()) return;
  const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // The renderer puts whole coordinates on pixel centres; an image's top-left corner
  // belongs on a pixel corner, or every icon would be resampled half a pixel off.
  const QTransform world = painter.worldTransform();
  painter.setWorldTransform(world * QTransform::fromTranslate(-0.5 * pixelRatio, -0.5 * pixelRatio));
  painter.drawImage(QRectF(QPointF(topLeft), size), image, QRectF(image.rect()));
  painter.setWorldTransform(world);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}
