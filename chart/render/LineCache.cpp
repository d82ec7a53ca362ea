#include "chart/render/LineCache.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QWaitCondition>
#include <algorithm>
#include <exception>
#include <future>

#include "chart/render/Draw.h"
#include "chart/render/GlyphPlacement.h"
#include "chart/render/TextOutlines.h"

namespace {

// The glyph outlines of one line of text at the outline size, as LayOutLine lays them out
// at the line's place: charts paint the same captions on every frame, and
// laying them out again costs most of a cell's time. The cache is bounded in path
// elements. A new line takes the room of lines the current frame has not used; when the
// frame has used them all (a screen of more lines than fit), it is not kept, so such
// frames still find the lines already kept and do not churn memory. A line too large for
// that room (a label of thousands of characters), and every line of a long text, has an
// entry of its own, outside the bound, for as long as each frame uses it: the frame holds
// its outlines anyway, and laying it out costs every band that draws it a good part of a
// second. A line that one thread is laying out, the others wait for rather than lay out
// beside it.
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

// A chunk ends at the first figure after this many elements.
constexpr int kChunkElements = 64;

std::shared_ptr<const TChunkedLine> CutIntoChunks(const QPainterPath& glyphs) {
  const int count = glyphs.elementCount();
  if (count <= kChunkedLineElements) return nullptr;
  auto line = std::make_shared<TChunkedLine>();
  std::vector<TLineChunk>& chunks = line->Chunks;
  TLineChunk chunk;
  qreal left = 0, top = 0, right = 0, bottom = 0;
  auto finish = [&](int end) {
    chunk.End = end;
    chunk.Box = QRectF(QPointF(left, top), QPointF(right, bottom));
    chunks.push_back(chunk);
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
  std::array<size_t, 4>& ends = line->Extremes;
  for (size_t k = 1; k < chunks.size(); ++k) {
    const QRectF& box = chunks[k].Box;
    if (box.left() < chunks[ends[0]].Box.left()) ends[0] = k;
    if (box.right() > chunks[ends[1]].Box.right()) ends[1] = k;
    if (box.top() < chunks[ends[2]].Box.top()) ends[2] = k;
    if (box.bottom() > chunks[ends[3]].Box.bottom()) ends[3] = k;
  }
  return line;
}

TLineOutlines LaidOutLine(const TLineKey& key) {
  TLineOutlines line;
  line.Glyphs = LayOutLine(key.Text, key.Family, key.Bold, key.Y);
  if (!line.Glyphs.isEmpty()) line.Box = line.Glyphs.controlPointRect();
  line.Chunks = CutIntoChunks(line.Glyphs);
  return line;
}

struct TCachedLine {
  TLineKey Key;
  TLineOutlines Outlines;
  uint32_t Frame = 0;  // the last frame that used it
};

// A long text by its characters and face.
struct TTextKey {
  QString Text;
  QString Family;
  bool Bold = false;
  bool operator==(const TTextKey& o) const {
    return Bold == o.Bold && Text == o.Text && Family == o.Family;
  }
};

size_t qHash(const TTextKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.Text, key.Family, key.Bold);
}

struct TCachedText {
  std::shared_future<std::shared_ptr<const TTextLines>> Lines;  // ready once measured
  uint32_t Frame = 0;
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
  QHash<TTextKey, TCachedText> Texts;
  quint64 Measures = 0;
};

TLineCache& LineCache() {
  static TLineCache cache;
  return cache;
}

// What read gives of the cache, under its lock.
template <typename F>
auto Locked(F&& read) {
  TLineCache& cache = LineCache();
  QMutexLocker lock(&cache.Mutex);
  return read(cache);
}

void RemoveLine(TLineCache& cache, size_t k) {
  cache.Elements -= cache.Lines[k].Outlines.Glyphs.elementCount();
  cache.Index.remove(cache.Lines[k].Key);
  if (k + 1 != cache.Lines.size()) {
    cache.Lines[k] = std::move(cache.Lines.back());
    cache.Index[cache.Lines[k].Key] = k;
  }
  cache.Lines.pop_back();
}

bool UsedSince(const TLineCache& cache, uint32_t frame, uint32_t usedSince) {
  return uint32_t(cache.Frame - frame) <= uint32_t(cache.Frame - usedSince);
}

// Keeps only the long lines that the frame before the current one or the current one used.
void DropUnusedLongLines(TLineCache& cache, uint32_t usedSince) {
  for (auto it = cache.LongLines.begin(); it != cache.LongLines.end();) {
    if (UsedSince(cache, it->Frame, usedSince)) {
      ++it;
      continue;
    }
    cache.LongElements -= it->Outlines.Glyphs.elementCount();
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

// The cache's entry of key, marked as used by the current frame. Under the cache's lock.
const TLineOutlines* FindLine(TLineCache& cache, const TLineKey& key) {
  if (auto it = cache.Index.constFind(key); it != cache.Index.constEnd()) {
    TCachedLine& cached = cache.Lines[*it];
    cached.Frame = cache.Frame;
    return &cached.Outlines;
  }
  if (auto it = cache.LongLines.find(key); it != cache.LongLines.end()) {
    it->Frame = cache.Frame;
    return &it->Outlines;
  }
  return nullptr;
}

// Keeps a line just laid out, if there is room. Under the cache's lock.
void KeepLine(TLineCache& cache, const TLineKey& key, const TLineOutlines& outlines, bool apart) {
  const qsizetype size = outlines.Glyphs.elementCount();
  if (!cache.Enabled || cache.Index.contains(key) || cache.LongLines.contains(key)) return;
  if (apart || size > kLongLineElements) {
    DropUnusedLongLines(cache, cache.Frame);
    cache.LongLines.insert(key, {key, outlines, cache.Frame});
    cache.LongElements += size;
    return;
  }
  if (!MakeRoom(cache, size)) return;
  cache.Index.insert(key, cache.Lines.size());
  cache.Lines.push_back({key, outlines, cache.Frame});
  cache.Elements += size;
}

// Lays out a line that no thread is laying out, marked as pending meanwhile, and keeps
// it. Called and returns under the cache's lock, which it lets go while it lays out.
TLineOutlines LayOutAndKeep(TLineCache& cache, QMutexLocker<QMutex>& lock, const TLineKey& key,
                            bool apart) {
  ++cache.Layouts;
  cache.Pending.insert(key);
  lock.unlock();
  TLineOutlines outlines;
  try {
    outlines = LaidOutLine(key);
  } catch (...) {
    lock.relock();
    cache.Pending.remove(key);
    cache.LaidOut.wakeAll();
    throw;
  }
  lock.relock();
  cache.Pending.remove(key);
  cache.LaidOut.wakeAll();
  KeepLine(cache, key, outlines, apart);
  return outlines;
}

// One line, waiting for it where another thread is laying it out.
TLineOutlines LineOutlines(const TLineKey& key, bool apart) {
  TLineCache& cache = LineCache();
  QMutexLocker lock(&cache.Mutex);
  for (;;) {
    if (!cache.Enabled) {
      ++cache.Layouts;
      lock.unlock();
      return LaidOutLine(key);
    }
    if (const TLineOutlines* found = FindLine(cache, key)) return *found;
    if (!cache.Pending.contains(key)) break;
    cache.LaidOut.wait(&cache.Mutex);
  }
  return LayOutAndKeep(cache, lock, key, apart);
}

TTextLines MeasuredLines(const QString& text, const QString& family, bool bold) {
  TTextLines measured{TextLines(text), 0};
  if (measured.Lines.isEmpty()) return measured;
  const QFontMetricsF metrics(OutlineFont(family, bold));
  for (const QString& line : measured.Lines)
    measured.Width = std::max(measured.Width, metrics.horizontalAdvance(line));
  return measured;
}

}  // namespace

std::vector<TLineOutlines> BlockOutlines(const QStringList& lines, const QString& family,
                                         bool bold, bool apart) {
  const TEmMetrics em = Face(family, bold).Em;
  const qreal pitch = em.Spacing * kOutlineFontSize;
  const qreal top = -pitch * lines.size() / 2;
  std::vector<TLineKey> keys;
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (!lines[i].isEmpty())
      keys.push_back({lines[i], family, top + pitch * qreal(i) + em.Ascent * kOutlineFontSize, bold});
  std::vector<TLineOutlines> outlines(keys.size());
  if (keys.size() == 1) {
    outlines[0] = LineOutlines(keys[0], apart);
    return outlines;
  }
  // Lines another thread is laying out are taken last, so that threads drawing the same
  // text at once lay out different lines.
  std::vector<size_t> later;
  TLineCache& cache = LineCache();
  for (size_t k = 0; k < keys.size(); ++k) {
    QMutexLocker lock(&cache.Mutex);
    if (!cache.Enabled) {
      lock.unlock();
      outlines[k] = LineOutlines(keys[k], apart);
    } else if (const TLineOutlines* found = FindLine(cache, keys[k])) {
      outlines[k] = *found;
    } else if (cache.Pending.contains(keys[k])) {
      later.push_back(k);
    } else {
      outlines[k] = LayOutAndKeep(cache, lock, keys[k], apart);
    }
  }
  for (const size_t k : later) outlines[k] = LineOutlines(keys[k], apart);
  return outlines;
}

std::shared_ptr<const TTextLines> TextLinesAndWidth(const QString& text, const QString& family,
                                                    bool bold) {
  TLineCache& cache = LineCache();
  QMutexLocker lock(&cache.Mutex);
  const TTextKey key{text, family, bold};
  const bool keep = cache.Enabled && text.size() > kLongTextUnits;
  if (keep) {
    if (auto it = cache.Texts.find(key); it != cache.Texts.end()) {
      it->Frame = cache.Frame;
      const std::shared_future<std::shared_ptr<const TTextLines>> lines = it->Lines;
      lock.unlock();
      return lines.get();
    }
  }
  ++cache.Measures;
  if (!keep) {
    lock.unlock();
    return std::make_shared<const TTextLines>(MeasuredLines(text, family, bold));
  }
  // Threads that ask meanwhile wait for this one's.
  std::promise<std::shared_ptr<const TTextLines>> measuring;
  cache.Texts.insert(key, {measuring.get_future().share(), cache.Frame});
  lock.unlock();
  try {
    auto lines = std::make_shared<const TTextLines>(MeasuredLines(text, family, bold));
    measuring.set_value(lines);
    return lines;
  } catch (...) {
    measuring.set_exception(std::current_exception());
    lock.relock();
    cache.Texts.remove(key);
    throw;
  }
}

void SetTextOutlineCaching(bool on) {
  TLineCache& cache = LineCache();
  QMutexLocker lock(&cache.Mutex);
  cache.Enabled = on;
  cache.Index.clear();
  cache.Lines.clear();
  cache.Elements = 0;
  cache.LongLines.clear();
  cache.LongElements = 0;
  cache.Texts.clear();
}

bool TextOutlineCaching() {
  return Locked([](const TLineCache& cache) { return cache.Enabled; });
}

void BeginTextOutlineFrame() {
  TLineCache& cache = LineCache();
  QMutexLocker lock(&cache.Mutex);
  ++cache.Frame;
  DropUnusedLongLines(cache, cache.Frame - 1);
  for (auto it = cache.Texts.begin(); it != cache.Texts.end();)
    it = UsedSince(cache, it->Frame, cache.Frame - 1) ? std::next(it) : cache.Texts.erase(it);
}

qsizetype TextOutlineCacheElements() {
  return Locked([](const TLineCache& cache) { return cache.Elements + cache.LongElements; });
}

quint64 TextOutlineLayouts() {
  return Locked([](const TLineCache& cache) { return cache.Layouts; });
}

quint64 TextMeasures() {
  return Locked([](const TLineCache& cache) { return cache.Measures; });
}
