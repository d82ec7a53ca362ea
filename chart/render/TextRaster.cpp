#include "chart/render/TextRaster.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <list>
#include <memory>

#include "chart/render/Blend.h"
#include "chart/render/Draw.h"
#include "chart/render/TextOutlines.h"

namespace {

// Blocks larger than this many device pixels are not kept (and are filled as outlines):
// no chart text comes near it, and one entry must not push out thousands.
constexpr qint64 kMaxMaskPixels = qint64(1) << 18;
// Images larger than this (exports) paint each text once: caching their texts would only
// add to the export's memory.
constexpr qint64 kMaxCachedDevicePixels = qint64(4096) * 4096;
// Origins further out on the device than this are off every image.
constexpr double kMaxDeviceCoordinate = 1e8;
// The bookkeeping of one entry beyond its coverage and key texts: list node, hash node,
// shared block, image header.
constexpr qsizetype kEntryOverhead = 256;
// Independent parts of the cache, each with its own lock and its own share of the budget,
// so that painting threads seldom wait on each other.
constexpr size_t kShards = 16;

// The coverage of one block on the device, relative to the whole-pixel part of its
// origin's device position. Null Coverage: a block without glyphs.
struct TMask {
  QImage Coverage;  // Format_Alpha8
  int Left = 0;
  int Top = 0;
};

struct TKey {
  QString Text;  // the runs, each as face, length and text
  QString Family;
  double ScaleX = 0;  // em size in device pixels
  double ScaleY = 0;
  double PhaseX = 0;  // of the origin on the device, in [0, 1)
  double PhaseY = 0;
  double Turn = 0;  // degrees
  size_t Hash = 0;  // of all the above (KeyHash), kept so that no lookup hashes twice
  bool operator==(const TKey& o) const {
    return Hash == o.Hash && PhaseX == o.PhaseX && PhaseY == o.PhaseY && ScaleX == o.ScaleX &&
           ScaleY == o.ScaleY && Turn == o.Turn && Text == o.Text && Family == o.Family;
  }
};

// A multiply-and-rotate hash over the key's words: a cached block is looked up for every
// text of every frame, and Qt's string hash, built to resist chosen keys, costs a good
// part of a block's blend. The texts are the chart's own, not an attacker's.
constexpr quint64 kHashMultiplier = 0x9E3779B97F4A7C15ull;

inline quint64 Mix(quint64 h, quint64 word) {
  h ^= word * kHashMultiplier;
  h = (h << 29) | (h >> 35);
  return h * 0xBF58476D1CE4E5B9ull;
}

quint64 MixBytes(quint64 h, const void* data, size_t bytes) {
  const auto* p = static_cast<const uchar*>(data);
  for (; bytes >= 8; bytes -= 8, p += 8) {
    quint64 word;
    std::memcpy(&word, p, 8);
    h = Mix(h, word);
  }
  quint64 tail = 0;
  std::memcpy(&tail, p, bytes);
  return Mix(h, tail ^ (quint64(bytes) << 56));
}

quint64 MixDouble(quint64 h, double value) {
  quint64 word;
  std::memcpy(&word, &value, 8);
  return Mix(h, word);
}

size_t KeyHash(const TKey& key) {
  quint64 h = MixBytes(quint64(key.Text.size()), key.Text.constData(),
                       size_t(key.Text.size()) * sizeof(QChar));
  h = MixBytes(h, key.Family.constData(), size_t(key.Family.size()) * sizeof(QChar));
  for (double value : {key.ScaleX, key.ScaleY, key.PhaseX, key.PhaseY, key.Turn})
    h = MixDouble(h, value);
  return size_t(h ^ (h >> 32));
}

size_t qHash(const TKey& key, size_t seed = 0) { return key.Hash ^ seed; }

struct TEntry {
  TKey Key;
  std::shared_ptr<const TMask> Mask;
  qsizetype Bytes = 0;
};

// Each on lines of its own: the threads that paint bands lock different shards, and the
// hit counts are kept under the shard's lock, not in counters that every thread writes.
struct alignas(64) TShard {
  QMutex Mutex;
  std::list<TEntry> Entries;  // most recently used first
  QHash<TKey, std::list<TEntry>::iterator> Index;
  qsizetype Bytes = 0;
  qint64 Hits = 0;
  qint64 Misses = 0;
};

struct TCache {
  std::array<TShard, kShards> Shards;
  std::atomic<bool> Enabled{true};
  std::atomic<qsizetype> Budget{kTextRasterBudget};
};

TCache& Cache() {
  static TCache cache;
  return cache;
}

qsizetype ShardBudget(const TCache& cache) {
  return cache.Budget.load(std::memory_order_relaxed) / qsizetype(kShards);
}

void Clear(TShard& shard) {
  QMutexLocker lock(&shard.Mutex);
  shard.Index.clear();
  shard.Entries.clear();
  shard.Bytes = 0;
}

void ClearAll() {
  for (TShard& shard : Cache().Shards) Clear(shard);
}

qsizetype EntryBytes(const TKey& key, const TMask& mask) {
  return kEntryOverhead + (key.Text.size() + key.Family.size()) * qsizetype(sizeof(QChar)) +
         (mask.Coverage.isNull() ? 0 : mask.Coverage.sizeInBytes());
}

// A transparent coverage image per painting thread with its painter kept open: opening a
// painter costs more than filling a caption. Between blocks the image is all zero.
struct TScratch {
  QImage Image;
  QPainter Painter;
};

constexpr int kScratchWidth = 512;
constexpr int kScratchHeight = 128;

// Inactive when the block does not fit.
TScratch& Scratch(int width, int height) {
  thread_local TScratch scratch;
  thread_local TScratch none;
  if (width > kScratchWidth || height > kScratchHeight) return none;
  if (!scratch.Painter.isActive()) {
    scratch.Image = QImage(kScratchWidth, kScratchHeight, QImage::Format_Alpha8);
    if (scratch.Image.isNull()) return none;
    scratch.Image.fill(0);
    if (!scratch.Painter.begin(&scratch.Image)) return none;
    scratch.Painter.setRenderHint(QPainter::Antialiasing);
  }
  return scratch;
}

// The coverage of the runs' outlines, turned by turn degrees, placed by device transform
// (scale, then the phase).
std::shared_ptr<const TMask> Rasterise(std::initializer_list<TTextRun> runs,
                                       const QString& family, qreal emSize, qreal turn,
                                       const QTransform& device) {
  QPainterPath outlines;
  for (const TTextRun& run : runs)
    AddCentredText(outlines, run.Text, family, emSize, run.Bold, QPointF());
  auto mask = std::make_shared<TMask>();
  if (outlines.isEmpty()) return mask;
  // Turned as a path, as the outline fill turns it, not by the painter: the raster engine
  // flattens curves in the path's units.
  if (turn != 0) outlines = RotationAbout(QPointF(), turn).map(outlines);
  const QRectF box = device.mapRect(outlines.controlPointRect());
  const double left = std::floor(box.left()) - 1;
  const double top = std::floor(box.top()) - 1;
  const double width = std::ceil(box.right()) + 1 - left;
  const double height = std::ceil(box.bottom()) + 1 - top;
  if (!(width * height <= double(kMaxMaskPixels))) return nullptr;
  mask->Left = int(left);
  mask->Top = int(top);
  mask->Coverage = QImage(int(width), int(height), QImage::Format_Alpha8);
  if (mask->Coverage.isNull()) return nullptr;
  // The outlines go through the painter's transform, not mapped beforehand: the raster
  // engine flattens curves in the path's own units, and the image must get the same
  // polygons as the chart's painter would.
  const QTransform place = device * QTransform::fromTranslate(-left, -top);
  TScratch& scratch = Scratch(int(width), int(height));
  if (!scratch.Painter.isActive()) {
    mask->Coverage.fill(0);
    QPainter painter(&mask->Coverage);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setWorldTransform(place);
    painter.fillPath(outlines, QColor(0, 0, 0, 255));
    return mask;
  }
  scratch.Painter.setWorldTransform(place);
  scratch.Painter.fillPath(outlines, QColor(0, 0, 0, 255));
  // Copied out and cleared again for the next block.
  const qsizetype rowBytes = mask->Coverage.width();
  for (int y = 0; y < mask->Coverage.height(); ++y) {
    uchar* row = scratch.Image.scanLine(y);
    std::memcpy(mask->Coverage.scanLine(y), row, size_t(rowBytes));
    std::memset(row, 0, size_t(rowBytes));
  }
  return mask;
}

// Looks the block up, rasterising it on a miss. Null when it cannot be kept.
std::shared_ptr<const TMask> Lookup(TKey&& key, std::initializer_list<TTextRun> runs,
                                    qreal emSize, const QTransform& device) {
  TCache& cache = Cache();
  key.Hash = KeyHash(key);
  TShard& shard = cache.Shards[(key.Hash >> 7) % kShards];
  {
    QMutexLocker lock(&shard.Mutex);
    if (auto it = shard.Index.constFind(key); it != shard.Index.constEnd()) {
      shard.Entries.splice(shard.Entries.begin(), shard.Entries, *it);
      ++shard.Hits;
      return (*it)->Mask;
    }
    ++shard.Misses;
  }
  std::shared_ptr<const TMask> mask = Rasterise(runs, key.Family, emSize, key.Turn, device);
  if (!mask) return mask;
  const qsizetype bytes = EntryBytes(key, *mask);
  const qsizetype budget = ShardBudget(cache);
  if (bytes > budget || !cache.Enabled.load(std::memory_order_relaxed)) return mask;
  QMutexLocker lock(&shard.Mutex);
  if (shard.Index.contains(key)) return mask;  // another thread was quicker
  key.Text.squeeze();  // off the caller's buffer, at its size
  shard.Entries.push_front({key, mask, bytes});
  shard.Index.insert(std::move(key), shard.Entries.begin());
  shard.Bytes += bytes;
  while (shard.Bytes > budget) {
    const TEntry& last = shard.Entries.back();
    shard.Bytes -= last.Bytes;
    shard.Index.remove(last.Key);
    shard.Entries.pop_back();
  }
  return mask;
}

// Source-over of ink at each pixel's coverage, as the raster engine blends a solid span.
void BlendInto(QImage& image, const TMask& mask, int x0, int y0, uint ink) {
  const QImage& coverage = mask.Coverage;
  const int left = std::max(0, -x0);
  const int right = std::min(coverage.width(), image.width() - x0);
  const int top = std::max(0, -y0);
  const int bottom = std::min(coverage.height(), image.height() - y0);
  for (int y = top; y < bottom; ++y) {
    const uchar* source = coverage.constScanLine(y);
    auto* dest = reinterpret_cast<uint*>(image.scanLine(y0 + y)) + x0;
    for (int x = left; x < right; ++x) {
      const uint c = source[x];
      if (c == 0) continue;
      const uint s = c == 255 ? ink : ByteMul(ink, c);
      const uint a = s >> 24;
      dest[x] = a == 255 ? s : s + ByteMul(dest[x], 255 - a);
    }
  }
}

// The same through the painter, which clips.
void DrawThrough(QPainter& painter, const TMask& mask, int x0, int y0, uint ink) {
  const QImage& coverage = mask.Coverage;
  thread_local QImage inked;
  if (inked.width() < coverage.width() || inked.height() < coverage.height())
    inked = QImage(std::max(inked.width(), coverage.width()),
                   std::max(inked.height(), coverage.height()),
                   QImage::Format_ARGB32_Premultiplied);
  if (inked.isNull()) return;
  for (int y = 0; y < coverage.height(); ++y) {
    const uchar* source = coverage.constScanLine(y);
    auto* dest = reinterpret_cast<uint*>(inked.scanLine(y));
    for (int x = 0; x < coverage.width(); ++x) {
      const uint c = source[x];
      dest[x] = c == 255 ? ink : c == 0 ? 0u : ByteMul(ink, c);
    }
  }
  // Placed in device pixels: on a device with a pixel ratio the painter scales by it.
  const QTransform world = painter.worldTransform();
  const qreal ratio = painter.device()->devicePixelRatio();
  painter.setWorldTransform(ratio == 1 ? QTransform() : QTransform::fromScale(1 / ratio, 1 / ratio));
  painter.drawImage(QPoint(x0, y0), inked, QRect(0, 0, coverage.width(), coverage.height()));
  painter.setWorldTransform(world);
}

// The painter's transform to device pixels: its world transform, then the device's pixel
// ratio, as the painter applies them. Identity for a device that is not an image.
QTransform DeviceTransform(const QPainter& painter) {
  const QPaintDevice* device = painter.device();
  const qreal ratio = device ? device->devicePixelRatio() : 1;
  if (ratio == 1) return painter.worldTransform();
  return painter.worldTransform() * QTransform::fromScale(ratio, ratio);
}

// A transform the cache's blocks can be placed by: a positive scale and a move.
bool ScalesAndMoves(const QTransform& world) {
  return world.type() <= QTransform::TxScale && world.m11() > 0 && world.m22() > 0 &&
         std::isfinite(world.m11()) && std::isfinite(world.m22());
}

// The cache composites as the raster engine fills a solid span in source-over mode on a
// premultiplied image; elsewhere its arithmetic could differ.
bool Servable(const QPainter& painter, const QTransform& world) {
  const QPaintDevice* device = painter.device();
  if (!device || device->devType() != QInternal::Image) return false;
  const auto* image = static_cast<const QImage*>(device);
  // Through a clip the block is drawn as an image placed by the inverse of the ratio,
  // which must undo the ratio exactly.
  const qreal ratio = image->devicePixelRatio();
  if (!(ratio >= 1) || (painter.hasClipping() && (1 / ratio) * ratio != 1)) return false;
  return ScalesAndMoves(world) && painter.testRenderHint(QPainter::Antialiasing) &&
         !painter.viewTransformEnabled() &&
         painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
         painter.opacity() == 1.0 && image->format() == QImage::Format_ARGB32_Premultiplied &&
         qint64(image->width()) * image->height() <= kMaxCachedDevicePixels;
}

// The block's coverage for a device transform world that only scales and moves, looked up
// or rasterised, with the whole-pixel part of the origin's device position. Null when the
// cache cannot serve it.
std::shared_ptr<const TMask> BlockMask(const QTransform& world,
                                       std::initializer_list<TTextRun> runs,
                                       const QString& family, qreal emSize, QPointF origin,
                                       qreal turn, double& wholeX, double& wholeY) {
  const double deviceX = world.m11() * origin.x() + world.dx();
  const double deviceY = world.m22() * origin.y() + world.dy();
  if (!(std::abs(deviceX) < kMaxDeviceCoordinate && std::abs(deviceY) < kMaxDeviceCoordinate))
    return nullptr;
  wholeX = std::floor(deviceX);
  wholeY = std::floor(deviceY);

  // The key's text is written into a buffer of the thread's that keeps its room: a hit,
  // the common case, then allocates nothing.
  thread_local QString text;
  text.resize(0);
  for (const TTextRun& run : runs) {
    text.append(QChar(run.Bold ? u'B' : u'R'));
    text.append(QChar(char16_t(run.Text.size() >> 16)));
    text.append(QChar(char16_t(run.Text.size() & 0xFFFF)));
    text.append(run.Text);
  }
  TKey key;
  key.Text = text;
  key.Family = family;
  key.ScaleX = world.m11() * emSize;
  key.ScaleY = world.m22() * emSize;
  key.Turn = turn;
  // The phase is kept exactly, not in steps. The raster engine rounds every outline point
  // to 1/64 pixel once it is placed, so a block drawn at a phase off by even 1/128 pixel
  // rounds many points the other way (up to 7 levels of 255 at zoom 80); quarter pixels,
  // exact only where the zoom keeps whole world positions on quarter pixels, move edges
  // by up to 1/8 pixel elsewhere. Exact phases cost no hits where it matters: a caption
  // keeps its phase while the chart is dragged by whole pixels.
  key.PhaseX = deviceX - wholeX;
  key.PhaseY = deviceY - wholeY;
  const QTransform device(world.m11(), 0, 0, world.m22(), key.PhaseX, key.PhaseY);
  return Lookup(std::move(key), runs, emSize, device);
}

bool Usable(qreal emSize, qreal turn) {
  return Cache().Enabled.load(std::memory_order_relaxed) && emSize > 0 && std::isfinite(turn);
}

}  // namespace

bool FillCentredTextRaster(QPainter& painter, std::initializer_list<TTextRun> runs,
                           const QString& family, qreal emSize, QPointF origin,
                           const QColor& colour, qreal turn) {
  if (!Usable(emSize, turn) || !colour.isValid()) return false;
  const QTransform world = DeviceTransform(painter);
  if (!Servable(painter, world)) return false;
  double wholeX = 0, wholeY = 0;
  const std::shared_ptr<const TMask> mask =
      BlockMask(world, runs, family, emSize, origin, turn, wholeX, wholeY);
  if (!mask) return false;
  if (mask->Coverage.isNull()) return true;

  const uint ink = PremultipliedInk(colour);
  if (ink == 0) return true;
  const int x0 = int(wholeX) + mask->Left;
  const int y0 = int(wholeY) + mask->Top;
  if (painter.hasClipping())
    DrawThrough(painter, *mask, x0, y0, ink);
  else
    BlendInto(*static_cast<QImage*>(painter.device()), *mask, x0, y0, ink);
  return true;
}

void WarmCentredTextRaster(std::initializer_list<TTextRun> runs, const QString& family,
                           qreal emSize, QPointF origin, const QTransform& world, qreal turn) {
  if (!Usable(emSize, turn) || !ScalesAndMoves(world)) return;
  double wholeX = 0, wholeY = 0;
  BlockMask(world, runs, family, emSize, origin, turn, wholeX, wholeY);
}

void SetTextRasterCaching(bool on) {
  Cache().Enabled.store(on);
  ClearAll();
}

bool TextRasterCaching() { return Cache().Enabled.load(); }

qsizetype TextRasterBudget() { return Cache().Budget.load(); }

void SetTextRasterBudget(qsizetype bytes) {
  Cache().Budget.store(std::max<qsizetype>(bytes, 0));
  ClearAll();
}

TTextRasterStats TextRasterStats() {
  TCache& cache = Cache();
  TTextRasterStats stats;
  for (TShard& shard : cache.Shards) {
    QMutexLocker lock(&shard.Mutex);
    stats.Hits += shard.Hits;
    stats.Misses += shard.Misses;
    stats.Bytes += shard.Bytes;
    stats.Entries += shard.Index.size();
  }
  return stats;
}

void ResetTextRasterCounts() {
  for (TShard& shard : Cache().Shards) {
    QMutexLocker lock(&shard.Mutex);
    shard.Hits = 0;
    shard.Misses = 0;
  }
}
