/*
 * Rebuilds a font file in memory from the tables of a loaded face, and opens it as a second face
 * from which glyph outlines are read. OwnFace finds or makes the calling thread's entry; its file
 * comes from a map that all threads share under a mutex, while the entries and their outlines are
 * thread-local and need no lock. GlyphOutline then fills the entry's outlines as glyphs are asked
 * for. An empty file leaves Own invalid, so callers must check it before they ask for an outline.
 */
#include "chart/render/OwnFaces.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The tables a face needs to load and hint the outlines of its glyphs.
constexpr const char* kOutlineTables[] = {"CFF ", "OS/2", "cmap", "cvt ", "fpgm", "gasp", "glyf",
                                          "head", "hhea", "hmtx", "loca", "maxp", "name", "post",
                                          "prep"};

// Adds up the table as big-endian 32-bit words, modulo 2^32, with missing bytes at the end read as
// zero: 01 02 03 04 05 gives 0x01020304 + 0x05000000 = 0x06020304.
quint32 TableChecksum(const QByteArray& table) {
  quint32 sum = 0;
  for (qsizetype i = 0; i < table.size(); i += 4) {
    quint32 word = 0;
    for (qsizetype k = i; k < i + 4; ++k)
      word = (word << 8) | (k < table.size() ? uchar(table[k]) : 0u);
    sum += word;
  }
  return sum;
}

}  // namespace

QByteArray FontFileOf(const QRawFont& face) {
  if (!face.fontTable("fvar").isEmpty()) return {};
  struct TTable {
    quint32 Tag;
    QByteArray Data;
  };
  std::vector<TTable> tables;
  for (const char* tag : kOutlineTables)
    if (QByteArray data = face.fontTable(tag); !data.isEmpty())
      tables.push_back({qFromBigEndian<quint32>(tag), std::move(data)});
  const auto has = [&](const char* tag) {
    return std::any_of(tables.begin(), tables.end(),
                       [&](const TTable& t) { return t.Tag == qFromBigEndian<quint32>(tag); });
  };
  if (!has("head") || !has("maxp") || !(has("glyf") || has("CFF "))) return {};
  // Table records must stand in ascending tag order, since readers may search them by bisection.
  std::sort(tables.begin(), tables.end(),
            [](const TTable& a, const TTable& b) { return a.Tag < b.Tag; });
  const auto count = quint16(tables.size());
  // The search fields come from the largest power of two within count: for 10 tables selector is
  // 3, range 128 and the remainder 160 - 128 = 32.
  quint16 selector = 0;
  while ((2u << selector) <= count) ++selector;
  const auto range = quint16(16u << selector);
  QByteArray file(12 + 16 * qsizetype(count), '\0');
  auto* header = reinterpret_cast<uchar*>(file.data());
  qToBigEndian<quint32>(has("CFF ") ? 0x4F54544Fu : 0x00010000u, header);  // 'OTTO' or 1.0
  qToBigEndian<quint16>(count, header + 4);
  qToBigEndian<quint16>(range, header + 6);
  qToBigEndian<quint16>(selector, header + 8);
  qToBigEndian<quint16>(quint16(count * 16 - range), header + 10);
  for (qsizetype i = 0; i < qsizetype(tables.size()); ++i) {
    const TTable& table = tables[size_t(i)];
    const auto offset = quint32(file.size());
    file += table.Data;
    file += QByteArray((4 - table.Data.size() % 4) % 4, '\0');
    // Taken anew for each table, after the appends: they may move the buffer, and a pointer from
    // before would dangle.
    auto* record = reinterpret_cast<uchar*>(file.data()) + 12 + 16 * i;
    qToBigEndian<quint32>(table.Tag, record);
    qToBigEndian<quint32>(TableChecksum(table.Data), record + 4);
    qToBigEndian<quint32>(offset, record + 8);
    qToBigEndian<quint32>(quint32(table.Data.size()), record + 12);
  }
  return file;
}

namespace {

// The font file of a face, made once for all threads.
QByteArray SharedFontFile(const QRawFont& face) {
  static QMutex mutex;
  static QHash<QByteArray, QByteArray> files;
  // A face of no font file has no family either, which Qt's familyName() does not survive.
  if (!face.isValid()) return {};
  const QByteArray head = face.fontTable("head");
  if (head.isEmpty()) return {};
  const QByteArray key = face.fontTable("name") + '\0' + head;
  // Held while the file is built too, so that threads asking for the same face wait for one copy.
  QMutexLocker lock(&mutex);
  auto it = files.constFind(key);
  if (it == files.constEnd()) it = files.insert(key, FontFileOf(face));
  return *it;
}

// Bounds on what a thread keeps: a chart's texts use a few faces and a few dozen glyphs.
constexpr size_t kMaxOwnFaces = 64;
constexpr qsizetype kMaxKeptGlyphs = 4096;

}  // namespace

TOwnFace& OwnFace(const QRawFont& shaped) {
  thread_local std::vector<std::unique_ptr<TOwnFace>> faces;
  for (const std::unique_ptr<TOwnFace>& face : faces)
    if (face->Shaped == shaped) return *face;
  // Ends every reference this thread got from OwnFace before; growth alone does not, as the faces
  // are held by pointer.
  if (faces.size() >= kMaxOwnFaces) faces.clear();
  auto face = std::make_unique<TOwnFace>();
  face->Shaped = shaped;
  if (const QByteArray file = SharedFontFile(shaped); !file.isEmpty())
    face->Own = QRawFont(file, shaped.pixelSize(), QFont::PreferNoHinting);
  faces.push_back(std::move(face));
  return *faces.back();
}

QPainterPath GlyphOutline(TOwnFace& face, quint32 glyph) {
  if (auto it = face.Glyphs.constFind(glyph); it != face.Glyphs.constEnd()) return *it;
  if (face.Glyphs.size() >= kMaxKeptGlyphs) face.Glyphs.clear();
  return *face.Glyphs.insert(glyph, face.Own.pathForGlyph(glyph));
}
