/*
 * Writes a 32-bit image as an 8-bit RGB PNG, replacing the target only when all of it has been
 * written. The image is cut into bands of rows, each filtered and deflated without the state of
 * the others, so bands can be encoded on several threads and still join into one zlib stream. The
 * calling thread alone writes to the file, in band order, and folds each band's Adler-32 into the
 * stream's. The zlib header travels with the first band; the checksum follows the last in a chunk
 * of its own.
 */
#include "chart/render/PngWriter.h"

#include <QImage>
#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>
#include <zlib.h>

#include "platform/AtomicFile.h"

namespace {

constexpr qsizetype kBandBytes = qsizetype(1) << 20;
constexpr int kChannels = 3;

void PutBigEndian(uint8_t* out, uint32_t value) {
  out[0] = uint8_t(value >> 24);
  out[1] = uint8_t(value >> 16);
  out[2] = uint8_t(value >> 8);
  out[3] = uint8_t(value);
}

// The CRC covers the type and the data but not the length field, hence the two steps.
uint32_t ChunkCrc(const char* type, const uint8_t* data, size_t size) {
  uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
  // A null buffer would make zlib answer its initial value instead.
  if (size == 0) return uint32_t(crc);
  // zlib takes at most 4 GB at a time; a band is far below that.
  return uint32_t(crc32(crc, data, uInt(size)));
}

bool WriteChunk(TAtomicFile& file, const char* type, const uint8_t* data, size_t size) {
  uint8_t head[8];
  PutBigEndian(head, uint32_t(size));
  std::memcpy(head + 4, type, 4);
  uint8_t tail[4];
  PutBigEndian(tail, ChunkCrc(type, data, size));
  return file.Write({head, 8}) && (size == 0 || file.Write({data, qsizetype(size)})) &&
         file.Write({tail, 4});
}

// The colour bytes of one image row, in the file's order; the alpha byte is dropped.
void RgbRow(const QImage& image, int y, uint8_t* out) {
  const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
  const int width = image.width();
  for (int x = 0; x < width; ++x) {
    const QRgb pixel = line[x];
    out[0] = uint8_t(pixel >> 16);
    out[1] = uint8_t(pixel >> 8);
    out[2] = uint8_t(pixel);
    out += kChannels;
  }
}

// Picks the neighbour nearest to a + b - c; ties go to a, then b, an order the decoder repeats.
// With a = 10, b = 20, c = 15 the estimate is 15, the distances are 5, 5 and 0, and c is taken.
uint8_t PaethPredictor(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return uint8_t(a);
  return uint8_t(pb <= pc ? b : c);
}

// One filtered row: the filter byte, then the differences. The row above the first is 0.
void FilterRow(TPngFilter filter, const uint8_t* row, const uint8_t* above, size_t size, uint8_t* out) {
  *out++ = uint8_t(filter);
  switch (filter) {
    case TPngFilter::None:
      std::memcpy(out, row, size);
      break;
    case TPngFilter::Sub:
      // The left neighbour is the same channel of the previous pixel, three bytes back.
      // Differences wrap modulo 256: 5 after 250 is stored as 11, and the decoder's 250 + 11 wraps
      // back to 5.
      for (size_t i = 0; i < size; ++i) out[i] = uint8_t(row[i] - (i >= kChannels ? row[i - kChannels] : 0));
      break;
    case TPngFilter::Up:
      for (size_t i = 0; i < size; ++i) out[i] = uint8_t(row[i] - above[i]);
      break;
    case TPngFilter::Average:
      for (size_t i = 0; i < size; ++i) {
        const int left = i >= kChannels ? row[i - kChannels] : 0;
        // The sum is taken in int, so its ninth bit survives the halving: 200 and 100 average to
        // 150.
        out[i] = uint8_t(row[i] - ((left + above[i]) >> 1));
      }
      break;
    case TPngFilter::Paeth:
      for (size_t i = 0; i < size; ++i) {
        const int left = i >= kChannels ? row[i - kChannels] : 0;
        const int corner = i >= kChannels ? above[i - kChannels] : 0;
        out[i] = uint8_t(row[i] - PaethPredictor(left, above[i], corner));
      }
      break;
  }
}

struct TBand {
  std::vector<uint8_t> Data;  // raw deflate, ending on a byte boundary
  uLong Adler = 1;            // of the filtered rows
  // Count of filtered bytes before compression, which adler32_combine needs to append this band's
  // checksum.
  uLong Length = 0;
  uint32_t Crc = 0;           // of the IDAT chunk that carries Data
  bool Ready = false;
};

// Keeps one deflate state and its row buffers over many bands; each thread needs its own. The
// image and options are held by reference and must outlive it.
class TBandEncoder {
 public:
  TBandEncoder(const QImage& image, const TPngOptions& options)
      : FImage(image), FOptions(options), FRowBytes(size_t(image.width()) * kChannels) {}

  ~TBandEncoder() {
    if (FStarted) deflateEnd(&FStream);
  }

  // Encodes rows first to last, both included, into band. The result depends on the rows and
  // options alone, not on which bands this encoder did before, because deflate is reset each time.
  bool Encode(int first, int last, bool final, TBand& band) {
    if (!FStarted) {
      // Raw deflate: the zlib header and the checksum are written around the bands.
      if (deflateInit2(&FStream, FOptions.Level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
      FStarted = true;
      FRow.resize(FRowBytes);
      FAbove.resize(FRowBytes);
      FFiltered.resize(FRowBytes + 1);
    } else if (deflateReset(&FStream) != Z_OK) {
      return false;
    }
    std::vector<uint8_t>& out = band.Data;
    out.clear();
    if (first == 0) out = {0x78, 0x01};  // the zlib header: deflate, 32 KB window
    out.resize(std::max<size_t>(out.size() + 4096, FRowBytes / 8));
    size_t used = first == 0 ? 2 : 0;

    // Filters look across the band's edge, so the row above is read from the image again; no other
    // band has to be finished for it.
    if (first > 0) RgbRow(FImage, first - 1, FAbove.data());
    else std::fill(FAbove.begin(), FAbove.end(), uint8_t(0));
    uLong adler = adler32(0L, Z_NULL, 0);
    for (int y = first; y <= last; ++y) {
      RgbRow(FImage, y, FRow.data());
      FilterRow(FOptions.Filter, FRow.data(), FAbove.data(), FRowBytes, FFiltered.data());
      // The row just filtered becomes the row above for the next; the old one is overwritten by
      // the next RgbRow.
      std::swap(FRow, FAbove);
      adler = adler32(adler, FFiltered.data(), uInt(FFiltered.size()));
      FStream.next_in = FFiltered.data();
      FStream.avail_in = uInt(FFiltered.size());
      // Z_SYNC_FLUSH ends a band on a byte boundary without closing the stream, so the next band's
      // bytes can follow directly. Only the image's last band may finish it: a decoder would stop
      // at an earlier end.
      const int flush = y < last ? Z_NO_FLUSH : final ? Z_FINISH : Z_SYNC_FLUSH;
      for (;;) {
        if (out.size() - used < 1024) out.resize(out.size() * 2);
        FStream.next_out = out.data() + used;
        FStream.avail_out = uInt(out.size() - used);
        const int result = deflate(&FStream, flush);
        used = size_t(FStream.next_out - out.data());
        if (result == Z_STREAM_ERROR) return false;
        // A finishing call is repeated until the stream's end is reported. Otherwise, room left in
        // the output shows that deflate holds back nothing it was asked to flush; a full buffer
        // means another round.
        if (flush == Z_FINISH ? result == Z_STREAM_END : FStream.avail_out > 0 && FStream.avail_in == 0)
          break;
      }
    }
    out.resize(used);
    out.shrink_to_fit();
    band.Adler = adler;
    band.Length = uLong(last - first + 1) * uLong(FRowBytes + 1);
    band.Crc = ChunkCrc("IDAT", out.data(), out.size());
    return true;
  }

 private:
  const QImage& FImage;
  const TPngOptions& FOptions;
  size_t FRowBytes;
  z_stream FStream{};
  bool FStarted = false;
  std::vector<uint8_t> FRow, FAbove, FFiltered;
};

bool WriteHeader(TAtomicFile& file, const QImage& image) {
  static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  uint8_t header[13];
  PutBigEndian(header, uint32_t(image.width()));
  PutBigEndian(header + 4, uint32_t(image.height()));
  header[8] = 8;   // bits per channel
  header[9] = 2;   // RGB
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filtering, one filter byte per row
  header[12] = 0;  // not interlaced
  return file.Write({signature, 8}) && WriteChunk(file, "IHDR", header, sizeof header);
}

// Rows of each band, both ends included; the last band may be short. With Height 10 and BandRows
// 4, band 2 runs from 8 to min(10, 12) - 1 = 9.
struct TLayout {
  int Height = 0;
  int BandRows = 1;
  int BandCount = 0;
  int First(int band) const { return band * BandRows; }
  int Last(int band) const { return std::min(Height, (band + 1) * BandRows) - 1; }
};

// The band's IDAT chunk, its checksum folded into the stream's.
bool WriteBand(TAtomicFile& file, const TBand& band, bool first, uLong& adler) {
  // A chunk holds at most 2^31 - 1 bytes; a band of about 1 MB of rows never comes near.
  if (band.Data.size() > size_t(INT32_MAX)) return false;
  uint8_t head[8], tail[4];
  PutBigEndian(head, uint32_t(band.Data.size()));
  std::memcpy(head + 4, "IDAT", 4);
  PutBigEndian(tail, band.Crc);
  // The first band's checksum starts the stream's; later ones are appended by length, without
  // going over the bytes again.
  adler = first ? band.Adler : adler32_combine(adler, band.Adler, z_off_t(band.Length));
  return file.Write({head, 8}) && file.Write({band.Data.data(), qsizetype(band.Data.size())}) &&
         file.Write({tail, 4});
}

bool EncodeInOrder(const QImage& image, const TPngOptions& options, const TLayout& layout, TAtomicFile& file,
                   uLong& adler) {
  TBandEncoder encoder(image, options);
  TBand band;
  for (int b = 0; b < layout.BandCount; ++b)
    if (!encoder.Encode(layout.First(b), layout.Last(b), b == layout.BandCount - 1, band) ||
        !WriteBand(file, band, b == 0, adler))
      return false;
  return true;
}

// Bands are handed out in order, at most a few ahead of the one being written, so that
// only those few are held compressed; the calling thread writes them as they come.
bool EncodeOnThreads(const QImage& image, const TPngOptions& options, const TLayout& layout, int threads,
                     TAtomicFile& file, uLong& adler) {
  // With 4 threads the window is 8: band 8 is not begun until band 0 has been written.
  const int window = threads * 2;
  std::vector<TBand> bands(static_cast<size_t>(layout.BandCount));
  std::mutex mutex;
  std::condition_variable readyChanged, writtenChanged;
  int nextBand = 0, written = 0;
  bool failed = false;

  auto work = [&] {
    try {
      TBandEncoder encoder(image, options);
      for (;;) {
        int b;
        {
          std::unique_lock lock(mutex);
          writtenChanged.wait(lock, [&] {
            return failed || nextBand >= layout.BandCount || nextBand < written + window;
          });
          if (failed || nextBand >= layout.BandCount) return;
          // Claimed under the lock, so each band goes to one thread, which then encodes outside
          // it.
          b = nextBand++;
        }
        TBand& band = bands[size_t(b)];
        const bool encoded = encoder.Encode(layout.First(b), layout.Last(b), b == layout.BandCount - 1, band);
        {
          std::lock_guard lock(mutex);
          // Set under the mutex after the data is complete, so a writer that sees Ready under the
          // same mutex sees the whole band.
          band.Ready = encoded;
          failed = failed || !encoded;
        }
        readyChanged.notify_all();
      }
    } catch (const std::bad_alloc&) {
      {
        // An exception leaving a thread's function would end the program, so running out of memory
        // is turned into a failure the writer can see.
        std::lock_guard lock(mutex);
        failed = true;
      }
      readyChanged.notify_all();
    }
  };

  // Whatever leaves, the threads are stopped and joined first.
  struct TPool {
    std::vector<std::thread> Threads;
    std::function<void()> Stop;
    ~TPool() {
      if (Stop) Stop();
      for (std::thread& thread : Threads) thread.join();
    }
  } pool;
  // The pool is declared after the mutex, the conditions and the bands, so it is destroyed first
  // and no thread outlives what it uses. Stop also runs after success, when setting failed no
  // longer alters the result.
  pool.Stop = [&] {
    {
      std::lock_guard lock(mutex);
      failed = true;
    }
    writtenChanged.notify_all();
  };
  pool.Threads.reserve(size_t(threads));
  try {
    for (int t = 0; t < threads; ++t) pool.Threads.emplace_back(work);
  } catch (const std::system_error&) {
    // Where no thread can be started (a limit of address space, of processes), fewer do.
  }
  if (pool.Threads.empty()) return EncodeInOrder(image, options, layout, file, adler);

  for (int b = 0; b < layout.BandCount; ++b) {
    TBand& band = bands[size_t(b)];
    {
      std::unique_lock lock(mutex);
      // Waking on failure as well keeps the writer from waiting for a band that will never come. A
      // band already ready is still written; the first one that is not ends the loop.
      readyChanged.wait(lock, [&] { return failed || band.Ready; });
      if (!band.Ready) return false;
    }
    const bool ok = WriteBand(file, band, b == 0, adler);
    // Swapping with an empty vector gives the memory back, which clear() would not; it is done
    // before written moves on and lets another band begin.
    std::vector<uint8_t>().swap(band.Data);
    if (!ok) return false;
    {
      std::lock_guard lock(mutex);
      written = b + 1;
    }
    writtenChanged.notify_all();
  }
  return true;
}

}  // namespace

bool WritePng(const QImage& image, const QString& fileName, const TPngOptions& options) {
  // RgbRow reads pixels as QRgb, which both these formats store. Premultiplied colours are written
  // as they stand, so a translucent pixel comes out as if laid over black.
  if (image.isNull() || (image.format() != QImage::Format_RGB32 &&
                         image.format() != QImage::Format_ARGB32_Premultiplied))
    return false;
  if (options.Level < 0 || options.Level > 9 || uint8_t(options.Filter) > 4) return false;
  TLayout layout;
  layout.Height = image.height();
  const qsizetype rowBytes = qsizetype(image.width()) * kChannels + 1;
  // Without a given count, a band takes about 1 MB of filtered rows: at 1000 pixels a row is 3001
  // bytes, so 1048576 / 3001 gives 349 rows. An image 1000 rows high then has 3 bands, the last of
  // 302.
  layout.BandRows = options.BandRows > 0 ? std::min(options.BandRows, layout.Height)
                                         : int(std::clamp<qsizetype>(kBandBytes / rowBytes, 1, layout.Height));
  layout.BandCount = (layout.Height + layout.BandRows - 1) / layout.BandRows;
  int threads = options.Threads > 0 ? options.Threads : int(std::thread::hardware_concurrency());
  // hardware_concurrency may answer 0, which becomes 1; more threads than bands would have nothing
  // to do.
  threads = std::clamp(threads, 1, layout.BandCount);

  // A write that fails part-way leaves an earlier image of that name as it was.
  TAtomicFile file(fileName);
  if (!file.Open()) return false;
  bool ok = WriteHeader(file, image);
  uLong adler = 1;
  try {
    ok = ok && (threads == 1 ? EncodeInOrder(image, options, layout, file, adler)
                             : EncodeOnThreads(image, options, layout, threads, file, adler));
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // The zlib stream ends with its checksum in big-endian order. Decoders join the data of
  // successive IDAT chunks, so these four bytes may have one to themselves, but it must directly
  // follow the bands.
  if (ok) {
    uint8_t trailer[4];
    PutBigEndian(trailer, uint32_t(adler));
    ok = WriteChunk(file, "IDAT", trailer, 4) && WriteChunk(file, "IEND", nullptr, 0);
  }
  return ok && file.Commit();
}
