#include "chart/render/TextOutlines.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QSet>
#include <QTransform>
#include <QWaitCondition>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "chart/render/Draw.h"
#include "chart/render/GlyphPlacement.h"

namespace {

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

// The figures of the lines that may reach reach (in the lines' units), each glyph apart,
// and in extremes the chunks that hold the lines' extreme points. False where a fill of
// the whole text must be made: an extreme chunk reaches reach.
bool ReachingFigures(const std::vector<TLineOutlines>& outlines, const QRectF& reach,
                     std::vector<TTextFigure>& figures, QPainterPath& extremes) {
  const auto reaches = [&](const QRectF& box) { return BoxesMeet(box, reach); };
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
        if (reaches(chunk.Box)) return false;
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
  return true;
}

// The lines' glyphs that may reach reach, cut into pieces at least gap apart (in the lines'
// units), each piece a path of its own in those units. The chunks that hold the lines'
// extreme points go with every piece, so that each fill is cut and bounded as the whole
// would be; they lie outside the painted area, where they leave no pixel however often
// they are filled. Nothing where the text is to be filled whole: an extreme chunk in view,
// or one piece.
std::optional<std::vector<QPainterPath>> CutIntoPieces(const std::vector<TLineOutlines>& outlines,
                                                       const QRectF& reach, qreal gap) {
  QPainterPath extremes;
  std::vector<TTextFigure> figures;
  if (!ReachingFigures(outlines, reach, figures, extremes)) return std::nullopt;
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
  if (pieces <= 1) return std::nullopt;
  std::vector<QPainterPath> parts(size_t(pieces), extremes);
  for (size_t k = 0; k < figures.size(); ++k)
    AppendElements(parts[size_t(pieceOf[k])], *figures[k].Glyphs, figures[k].Begin, figures[k].End);
  return parts;
}

// Fills the pieces, placed by place, one after another.
void FillPieces(QPainter& painter, const QBrush& brush, const std::vector<QPainterPath>& pieces,
                const QTransform& place) {
  for (const QPainterPath& part : pieces) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPath(place.map(part));
    painter.fillPath(path, brush);
  }
}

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
  // Pieces of figures at least two device pixels apart: no pixel takes coverage from two
  // pieces, so filling them one after another blends each pixel once, with the coverage
  // the whole gives it.
  const std::optional<std::vector<QPainterPath>> pieces =
      CutIntoPieces(outlines, reach, 2 / (deviceScale * scale));
  if (!pieces) return fillWhole();
  FillPieces(painter, brush, *pieces, place);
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
