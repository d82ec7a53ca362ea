#include "chart/render/GlyphPlacement.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "chart/render/OwnFaces.h"

QFont OutlineFont(const QString& family, bool bold) {
  QFont font(family);
  font.setPixelSize(kOutlineFontSize);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

namespace {

int BigEndian16(const QByteArray& table, int offset, bool isSigned) {
  const auto hi = uint8_t(table[offset]);
  const auto lo = uint8_t(table[offset + 1]);
  const int value = (hi << 8) | lo;
  return isSigned && value >= 0x8000 ? value - 0x10000 : value;
}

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

}  // namespace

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

namespace {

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

}  // namespace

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
