/*
 * Turns a TrueType font held in memory into a bolder one by rewriting its outlines, and returns
 * the new font as bytes. EmboldenedFace splits the font into tables, then takes each glyph in
 * turn: a simple glyph is decoded to absolute points, widened by FreeType and encoded again, while
 * other glyphs keep their record. The new glyph data, glyph offsets, side bearings and font-wide
 * extremes go back into the tables, which are then laid out again with new checksums. Advance
 * widths stay as they were, so text keeps its spacing. Input that fails a check gives an empty
 * array.
 */
#include "resources/BoldOutlines.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Glyph flags of the glyf table.
constexpr quint8 kOnCurve = 0x01;
constexpr quint8 kXShort = 0x02;
constexpr quint8 kYShort = 0x04;
constexpr quint8 kRepeat = 0x08;
// Has two meanings: with the short bit set it is the sign of the one-byte delta (set means
// positive), without it a set bit means "same coordinate as before" and no bytes are stored. The Y
// flag works alike.
constexpr quint8 kXSameOrPositive = 0x10;
constexpr quint8 kYSameOrPositive = 0x20;
constexpr quint8 kOverlapSimple = 0x40;

// Outlines are emboldened in 1/64 font units, then rounded back: thin joins keep their shape.
constexpr int kSubUnits = 64;

// Every read is checked against the end: a short or hostile file gives up, never reads past it.
class TReader {
 public:
  // Keeps a reference, so the array must outlive the reader, and replacing the array's content
  // changes what the reader sees.
  explicit TReader(const QByteArray& data) : FData(data) {}
  bool Has(qint64 at, qint64 size) const {
    // Subtracting instead of adding at and size keeps the test free of overflow. The read methods
    // below do no check themselves; callers ask Has first.
    return at >= 0 && size >= 0 && at <= FData.size() && size <= FData.size() - at;
  }
  quint8 U8(qint64 at) const { return quint8(FData[at]); }
  quint16 U16(qint64 at) const { return qFromBigEndian<quint16>(FData.constData() + at); }
  qint16 S16(qint64 at) const { return qFromBigEndian<qint16>(FData.constData() + at); }
  quint32 U32(qint64 at) const { return qFromBigEndian<quint32>(FData.constData() + at); }

 private:
  const QByteArray& FData;
};

void AppendU16(QByteArray& out, quint16 value) {
  char bytes[2];
  qToBigEndian(value, bytes);
  out.append(bytes, 2);
}

void AppendU32(QByteArray& out, quint32 value) {
  char bytes[4];
  qToBigEndian(value, bytes);
  out.append(bytes, 4);
}

void SetU16(QByteArray& data, qint64 at, quint16 value) { qToBigEndian(value, data.data() + at); }

// Sums the data as big-endian 32-bit words, wrapping on overflow. A short last word is filled with
// zero bytes: 00 00 00 01 02 gives 0x00000001 + 0x02000000 = 0x02000001.
quint32 Checksum(const QByteArray& data) {
  quint32 sum = 0;
  for (qint64 i = 0; i < data.size(); i += 4) {
    quint32 word = 0;
    for (int k = 0; k < 4; ++k) word = (word << 8) | (i + k < data.size() ? quint8(data[i + k]) : 0u);
    sum += word;
  }
  return sum;
}

struct TTable {
  quint32 Tag = 0;
  QByteArray Data;
};

constexpr quint32 Tag(const char (&name)[5]) {
  return quint32(quint8(name[0])) << 24 | quint32(quint8(name[1])) << 16 |
         quint32(quint8(name[2])) << 8 | quint32(quint8(name[3]));
}

// The pointer leads into the vector, so it holds only while no table is added or removed.
TTable* Find(std::vector<TTable>& tables, quint32 tag) {
  for (TTable& table : tables)
    if (table.Tag == tag) return &table;
  return nullptr;
}

// Starts inverted, so the first point sets all four sides and XMin > XMax marks an empty box.
struct TBox {
  int XMin = INT_MAX, YMin = INT_MAX, XMax = INT_MIN, YMax = INT_MIN;
  void Add(int x, int y) {
    XMin = std::min(XMin, x);
    YMin = std::min(YMin, y);
    XMax = std::max(XMax, x);
    YMax = std::max(YMax, y);
  }
  void Add(const TBox& box) {
    // An empty box must be skipped: its INT_MAX and INT_MIN corners would otherwise stretch this
    // one without limit.
    if (box.XMin > box.XMax) return;
    Add(box.XMin, box.YMin);
    Add(box.XMax, box.YMax);
  }
};

// A decoded glyph. X, Y and OnCurve run in parallel, one entry per point, with absolute
// coordinates; EndPoints holds the index of the last point of each contour, strictly rising.
struct TSimpleGlyph {
  std::vector<quint16> EndPoints;
  QByteArray Instructions;
  std::vector<int> X, Y;
  std::vector<bool> OnCurve;
  bool Overlap = false;
};

std::optional<TSimpleGlyph> ReadSimpleGlyph(const QByteArray& data) {
  const TReader in(data);
  if (!in.Has(0, 10)) return std::nullopt;
  const int contours = in.S16(0);
  if (contours <= 0 || !in.Has(10, 2 * qint64(contours) + 2)) return std::nullopt;
  TSimpleGlyph glyph;
  for (int c = 0; c < contours; ++c) {
    const quint16 end = in.U16(10 + 2 * c);
    if (c > 0 && end <= glyph.EndPoints.back()) return std::nullopt;
    glyph.EndPoints.push_back(end);
  }
  // The point count is not stored; it follows from the last contour's end. Ends 3 and 7 mean 8
  // points.
  const int points = glyph.EndPoints.back() + 1;
  qint64 at = 10 + 2 * qint64(contours);
  const int instructions = in.U16(at);
  at += 2;
  if (!in.Has(at, instructions)) return std::nullopt;
  glyph.Instructions = data.mid(at, instructions);
  at += instructions;

  std::vector<quint8> flags;
  flags.reserve(points);
  while (int(flags.size()) < points) {
    if (!in.Has(at, 1)) return std::nullopt;
    const quint8 flag = in.U8(at++);
    int count = 1;
    if (flag & kRepeat) {
      if (!in.Has(at, 1)) return std::nullopt;
      // The byte after a repeating flag counts the further copies, so a 3 there covers four points
      // in all.
      count += in.U8(at++);
    }
    // A run past the last point is refused, which leaves exactly one flag per point for the axis
    // passes below.
    if (int(flags.size()) + count > points) return std::nullopt;
    flags.insert(flags.end(), count, flag);
  }
  glyph.Overlap = (flags[0] & kOverlapSimple) != 0;

  // Adds up the deltas of one axis. It moves the shared position at, and all X bytes precede the Y
  // bytes, so the X call has to come first.
  auto readAxis = [&](std::vector<int>& values, quint8 shortBit, quint8 sameOrPositive) {
    int value = 0;
    for (const quint8 flag : flags) {
      if (flag & shortBit) {
        if (!in.Has(at, 1)) return false;
        const int delta = in.U8(at++);
        value += (flag & sameOrPositive) ? delta : -delta;
      } else if (!(flag & sameOrPositive)) {
        if (!in.Has(at, 2)) return false;
        value += in.S16(at);
        at += 2;
      }
      values.push_back(value);
    }
    return true;
  };
  if (!readAxis(glyph.X, kXShort, kXSameOrPositive) || !readAxis(glyph.Y, kYShort, kYSameOrPositive))
    return std::nullopt;
  for (const quint8 flag : flags) glyph.OnCurve.push_back((flag & kOnCurve) != 0);
  return glyph;
}

TBox BoxOf(const TSimpleGlyph& glyph) {
  TBox box;
  for (size_t i = 0; i < glyph.X.size(); ++i) box.Add(glyph.X[i], glyph.Y[i]);
  return box;
}

// Grows the outline as FreeType's synthetic bold does; false when it cannot (no orientation,
// as in a glyph of lines only), and the glyph then stays as it was.
bool Embolden(TSimpleGlyph& glyph, FT_Pos strength) {
  const size_t points = glyph.X.size();
  std::vector<FT_Vector> vectors(points);
  std::vector<char> tags(points);
  std::vector<short> ends(glyph.EndPoints.begin(), glyph.EndPoints.end());
  for (size_t i = 0; i < points; ++i) {
    // Scaling up leaves FreeType room for shifts smaller than a font unit; the result is divided
    // again below.
    vectors[i] = {FT_Pos(glyph.X[i]) * kSubUnits, FT_Pos(glyph.Y[i]) * kSubUnits};
    tags[i] = glyph.OnCurve[i] ? FT_CURVE_TAG_ON : FT_CURVE_TAG_CONIC;
  }
  FT_Outline outline{};
  outline.n_contours = short(ends.size());
  outline.n_points = short(points);
  outline.points = vectors.data();
  outline.tags = tags.data();
  outline.contours = ends.data();
  // FreeType moves the points in place, so the result is read from vectors. Their number and order
  // do not change, and the tags and contour ends still fit.
  if (FT_Outline_EmboldenXY(&outline, strength, strength) != 0) return false;
  for (size_t i = 0; i < points; ++i) {
    const double x = std::nearbyint(double(vectors[i].x) / kSubUnits);
    const double y = std::nearbyint(double(vectors[i].y) / kSubUnits);
    // With both ends within 16383, two neighbouring points differ by at most 32766, which a signed
    // 16-bit delta holds.
    if (std::abs(x) > 16383 || std::abs(y) > 16383) return false;  // deltas must fit 16 bits
    glyph.X[i] = int(x);
    glyph.Y[i] = int(y);
  }
  return true;
}

// The inverse of ReadSimpleGlyph, with the box taken anew from the points. The result is not
// padded; the caller does that.
QByteArray WriteSimpleGlyph(const TSimpleGlyph& glyph) {
  const TBox box = BoxOf(glyph);
  QByteArray out;
  AppendU16(out, quint16(glyph.EndPoints.size()));
  for (const int v : {box.XMin, box.YMin, box.XMax, box.YMax}) AppendU16(out, quint16(qint16(v)));
  for (const quint16 end : glyph.EndPoints) AppendU16(out, end);
  AppendU16(out, quint16(glyph.Instructions.size()));
  out.append(glyph.Instructions);

  QByteArray flags, xs, ys;
  quint8 previous = 0;
  int repeats = 0;
  qint64 previousAt = -1;
  int lastX = 0, lastY = 0;
  // Appends one delta in its shortest form and returns the flag bits that describe it: 0 stores
  // nothing, -5 stores the byte 5 with the short bit alone, 300 stores two bytes and sets no bit.
  auto encode = [](int delta, quint8 shortBit, quint8 sameOrPositive, QByteArray& bytes) -> quint8 {
    if (delta == 0) return sameOrPositive;
    if (delta > -256 && delta < 256) {
      bytes.append(char(quint8(std::abs(delta))));
      return quint8(shortBit | (delta > 0 ? sameOrPositive : 0));
    }
    AppendU16(bytes, quint16(qint16(delta)));
    return 0;
  };
  for (size_t i = 0; i < glyph.X.size(); ++i) {
    quint8 flag = glyph.OnCurve[i] ? kOnCurve : 0;
    if (i == 0 && glyph.Overlap) flag |= kOverlapSimple;
    flag |= encode(glyph.X[i] - lastX, kXShort, kXSameOrPositive, xs);
    flag |= encode(glyph.Y[i] - lastY, kYShort, kYSameOrPositive, ys);
    lastX = glyph.X[i];
    lastY = glyph.Y[i];
    // Packs equal flags into one flag and a count. Three flags 0x31 become 0x39 0x02: the second
    // point sets the repeat bit and writes 1, the third raises it to 2. The count is one byte, so
    // after 255 repeats a new flag starts.
    if (previousAt >= 0 && flag == previous && repeats < 255) {
      if (repeats == 0) {
        flags[previousAt] = char(quint8(flags[previousAt]) | kRepeat);
        flags.append(char(1));
      } else {
        flags[previousAt + 1] = char(repeats + 1);
      }
      ++repeats;
      continue;
    }
    previousAt = flags.size();
    previous = flag;
    repeats = 0;
    flags.append(char(flag));
  }
  out.append(flags).append(xs).append(ys);
  return out;
}

}  // namespace

// The strength is a fraction of the em. The tables are copies, so the font passed in is left
// alone.
QByteArray EmboldenedFace(const QByteArray& font, double strength) {
  const TReader in(font);
  if (!in.Has(0, 12)) return {};
  const quint32 version = in.U32(0);
  // Other kinds, such as fonts with CFF outlines or collections, start with a different tag and
  // are refused.
  if (version != 0x00010000u && version != Tag("true")) return {};
  const int tableCount = in.U16(4);
  if (!in.Has(12, 16 * qint64(tableCount))) return {};
  std::vector<TTable> tables;
  for (int i = 0; i < tableCount; ++i) {
    const qint64 record = 12 + 16 * qint64(i);
    const qint64 offset = in.U32(record + 8);
    const qint64 length = in.U32(record + 12);
    if (!in.Has(offset, length)) return {};
    tables.push_back({in.U32(record), font.mid(offset, length)});
  }
  TTable* head = Find(tables, Tag("head"));
  TTable* maxp = Find(tables, Tag("maxp"));
  TTable* hhea = Find(tables, Tag("hhea"));
  TTable* hmtx = Find(tables, Tag("hmtx"));
  TTable* loca = Find(tables, Tag("loca"));
  TTable* glyf = Find(tables, Tag("glyf"));
  if (!head || !maxp || !hhea || !hmtx || !loca || !glyf) return {};
  // These sizes cover the fixed offsets read and written in the three tables further down.
  if (head->Data.size() < 54 || maxp->Data.size() < 6 || hhea->Data.size() < 36) return {};

  const TReader headIn(head->Data), maxpIn(maxp->Data), hheaIn(hhea->Data), hmtxIn(hmtx->Data),
      locaIn(loca->Data);
  const int unitsPerEm = headIn.U16(18);
  const bool longOffsets = headIn.S16(50) != 0;
  const int glyphs = maxpIn.U16(4);
  const int metrics = hheaIn.U16(34);
  // At least one full metrics record is needed, since advanceOf falls back on the last one.
  if (unitsPerEm == 0 || metrics == 0 || metrics > glyphs) return {};
  // There is one offset more than there are glyphs; the extra one marks the end of the last glyph.
  if (!locaIn.Has(0, qint64(glyphs + 1) * (longOffsets ? 4 : 2))) return {};
  if (!hmtxIn.Has(0, 4 * qint64(metrics) + 2 * qint64(glyphs - metrics))) return {};
  auto offsetOf = [&](int glyph) -> qint64 {
    // Short offsets are stored halved: 150 stands for byte 300.
    return longOffsets ? qint64(locaIn.U32(4 * qint64(glyph))) : 2 * qint64(locaIn.U16(2 * qint64(glyph)));
  };
  auto lsbAt = [&](int glyph) -> qint64 {
    // The first metrics glyphs have four-byte records of advance and bearing; the rest have a
    // bearing only. With metrics = 3, glyph 1 is at byte 6 and glyph 4 at 12 + 2 = 14.
    return glyph < metrics ? 4 * qint64(glyph) + 2 : 4 * qint64(metrics) + 2 * qint64(glyph - metrics);
  };
  auto advanceOf = [&](int glyph) { return int(hmtxIn.U16(4 * qint64(std::min(glyph, metrics - 1)))); };

  // For strength 0.02 and 1000 units per em this is 1280, that is 20 font units.
  const FT_Pos strengthUnits = FT_Pos(std::lround(strength * unitsPerEm * kSubUnits));
  QByteArray newGlyf, newLoca;
  QByteArray newHmtx = hmtx->Data;
  TBox fontBox;
  int minLsb = INT_MAX, minRsb = INT_MAX, maxExtent = INT_MIN;
  for (int g = 0; g < glyphs; ++g) {
    const qint64 start = offsetOf(g), end = offsetOf(g + 1);
    if (end < start || end > glyf->Data.size()) return {};
    // Written before the empty check, so an empty glyph still gets its entry, equal to the next
    // one.
    AppendU32(newLoca, quint32(newGlyf.size()));
    QByteArray data = glyf->Data.mid(start, end - start);
    if (data.isEmpty()) continue;
    if (data.size() < 10) return {};
    const TReader glyphIn(data);
    TBox box;
    box.Add(glyphIn.S16(2), glyphIn.S16(4));
    box.Add(glyphIn.S16(6), glyphIn.S16(8));
    if (glyphIn.S16(0) > 0) {
      std::optional<TSimpleGlyph> glyph = ReadSimpleGlyph(data);
      if (!glyph) return {};
      // On false, data still holds the original record, and that is what gets appended.
      if (Embolden(*glyph, strengthUnits)) {
        const TBox bolder = BoxOf(*glyph);
        // The bearing moves with the left edge: a bearing of 50 becomes 48 when XMin goes from 50
        // to 48.
        const int lsb = hmtxIn.S16(lsbAt(g)) + bolder.XMin - box.XMin;
        if (lsb < SHRT_MIN || lsb > SHRT_MAX) return {};
        SetU16(newHmtx, lsbAt(g), quint16(qint16(lsb)));
        data = WriteSimpleGlyph(*glyph);
        box = bolder;
      }
    }
    // Composite glyphs are drawn from their emboldened parts; their own record stays.
    fontBox.Add(box);
    // Read from the new metrics, as the bearing may just have changed.
    const int lsb = qFromBigEndian<qint16>(newHmtx.constData() + lsbAt(g));
    // With bearing 50 and a box from 50 to 570 the extent is 570; an advance of 600 then leaves 30
    // on the right.
    const int extent = lsb + box.XMax - box.XMin;
    minLsb = std::min(minLsb, lsb);
    minRsb = std::min(minRsb, advanceOf(g) - extent);
    maxExtent = std::max(maxExtent, extent);
    newGlyf.append(data);
    while (newGlyf.size() % 4) newGlyf.append('\0');
  }
  AppendU32(newLoca, quint32(newGlyf.size()));
  // The tables are replaced only after the loop, because offsetOf reads the old offsets through
  // loca->Data.
  glyf->Data = newGlyf;
  loca->Data = newLoca;
  hmtx->Data = newHmtx;

  SetU16(head->Data, 50, 1);  // long offsets
  // When no glyph has an outline, the old extremes stay.
  if (fontBox.XMin <= fontBox.XMax) {
    SetU16(head->Data, 36, quint16(qint16(fontBox.XMin)));
    SetU16(head->Data, 38, quint16(qint16(fontBox.YMin)));
    SetU16(head->Data, 40, quint16(qint16(fontBox.XMax)));
    SetU16(head->Data, 42, quint16(qint16(fontBox.YMax)));
    SetU16(hhea->Data, 12, quint16(qint16(std::clamp(minLsb, SHRT_MIN, SHRT_MAX))));
    SetU16(hhea->Data, 14, quint16(qint16(std::clamp(minRsb, SHRT_MIN, SHRT_MAX))));
    SetU16(hhea->Data, 16, quint16(qint16(std::clamp(maxExtent, SHRT_MIN, SHRT_MAX))));
  }
  // The whole-font checksum field has to be zero while the sums below are taken.
  qToBigEndian<quint32>(0, head->Data.data() + 8);

  // The same header and table order, each table on a four-byte boundary.
  QByteArray out = font.left(12);
  // Each offset is rounded up just as the padding below does it: a table of 54 bytes takes 56.
  qint64 offset = 12 + 16 * qint64(tables.size());
  for (const TTable& table : tables) {
    AppendU32(out, table.Tag);
    AppendU32(out, Checksum(table.Data));
    AppendU32(out, quint32(offset));
    AppendU32(out, quint32(table.Data.size()));
    offset += (table.Data.size() + 3) / 4 * 4;
  }
  for (const TTable& table : tables) {
    out.append(table.Data);
    while (out.size() % 4) out.append('\0');
  }
  // Tables keep their directory order, so head's index in the vector finds its record and from
  // there its new offset.
  const qint64 headAt = qFromBigEndian<quint32>(out.constData() + 12 + 16 * (head - tables.data()) + 8);
  // Must come last: it makes the 32-bit sum over the finished font equal 0xB1B0AFBA, and a later
  // change to any byte could break that.
  qToBigEndian<quint32>(0xB1B0AFBAu - Checksum(out), out.data() + headAt + 8);
  return out;
}
