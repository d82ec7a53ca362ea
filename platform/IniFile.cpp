/*
 * Keeps an INI file as its bytes plus a table of lines, so that lines nobody writes to keep their
 * text byte for byte. Load hands the file to SetBytes, which splits it, settles each line's
 * encoding and has BuildIndex make hash-sorted indexes of sections and keys. Value finds a line
 * through FindSection and FindKey and decodes its value only then. WriteString appends new text to
 * FBytes and points the table at it, keeping the indexes in step without a rebuild. Bytes joins
 * the lines in table order, and Save writes the result.
 */
#include "platform/IniFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "platform/Utf8Text.h"

namespace {

// 0x80..0x9F; the unassigned bytes stand for themselves.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr QByteArrayView ByteOrderMark("\xEF\xBB\xBF");
constexpr char16_t ByteOrderMarkChar = 0xFEFF;

// leNone is for a last line that the file ends without a line end.
enum TLineEnd : uint8_t { leNone, leLf, leCrLf };

QByteArrayView EndBytes(uint8_t end) {
  switch (end) {
    case leLf: return "\n";
    case leCrLf: return "\r\n";
    default: return {};
  }
}

// A CR is blank too: a last line may end in one without its LF.
template <typename Char>
bool IsBlank(Char c) {
  return c == Char(' ') || c == Char('\t') || c == Char('\r');
}

QStringView Trimmed(QStringView s) {
  qsizetype from = 0, to = s.size();
  while (from < to && IsBlank(s[from].unicode())) ++from;
  while (to > from && IsBlank(s[to - 1].unicode())) --to;
  return s.sliced(from, to - from);
}

QByteArrayView Trimmed(QByteArrayView s) {
  qsizetype from = 0, to = s.size();
  while (from < to && IsBlank(s[from])) ++from;
  while (to > from && IsBlank(s[to - 1])) --to;
  return s.sliced(from, to - from);
}

// The size test keeps a lone quote from counting as both ends, so a caller can cut one character
// from each.
bool EnclosedInQuotes(QByteArrayView s) {
  return s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front();
}

bool EnclosedInQuotes(QStringView s) {
  return s.size() >= 2 && (s.front() == u'"' || s.front() == u'\'') && s.back() == s.front();
}

// What one line holds for the reader. The marks of the format are ASCII, which both
// encodings keep as they are, so the bytes are parsed before any decoding.
struct TParsedLine {
  enum { Other, Section, Key } Kind = Other;
  QByteArrayView Name;
  QByteArrayView Value;  // keys only: trimmed, quotes not yet removed
};

TParsedLine Parse(QByteArrayView text) {
  TParsedLine result;
  const QByteArrayView line = Trimmed(text);
  if (line.isEmpty() || line.front() == ';') return result;
  if (line.front() == '[') {
    // The last bracket closes the name: "[a]b]" names "a]b". What follows it is ignored.
    const qsizetype close = line.lastIndexOf(']');
    if (close < 0) return result;
    result.Kind = TParsedLine::Section;
    result.Name = Trimmed(line.sliced(1, close - 1));
    return result;
  }
  // The first equals sign divides the line: "a=b=c" is the key "a" with the value "b=c". Without
  // one, or with nothing before it, the line is Other and merely kept.
  const qsizetype equals = line.indexOf('=');
  if (equals < 0) return result;
  result.Name = Trimmed(line.first(equals));
  if (result.Name.isEmpty()) return result;
  result.Kind = TParsedLine::Key;
  result.Value = Trimmed(line.sliced(equals + 1));
  return result;
}

// Part of a line in the line's encoding. Only a line's first character can be a
// byte-order mark that is dropped; within a line it is a character.
QString Decode(QByteArrayView bytes, bool utf8) {
  return utf8 ? Utf8Text(bytes) : DecodeWindows1252(bytes);
}

bool IsAscii(QByteArrayView bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) < 0x80; });
}

// Names are hashed by their case-folded code points, the folding that Qt's case-blind
// comparison uses, so names that compare equal hash equal.
constexpr uint64_t HashStart = 0xcbf29ce484222325ULL;

uint64_t HashStep(uint64_t h, char32_t c) {
  h ^= c;
  return h * 0x100000001b3ULL;
}

uint64_t FoldedHash(QStringView s) {
  uint64_t h = HashStart;
  for (qsizetype i = 0; i < s.size(); ++i) {
    char32_t c = s[i].unicode();
    // A pair is joined before folding, since letters beyond U+FFFF can have case too. A lone
    // surrogate is hashed as it stands.
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate())
      c = QChar::surrogateToUcs4(char16_t(c), s[++i].unicode());
    h = HashStep(h, QChar::toCaseFolded(c));
  }
  return h;
}

uint64_t FoldedHash(QByteArrayView name, bool utf8) {
  // The index hashes bytes while a lookup hashes a QString, so both overloads must agree. For
  // ASCII, lowering A to Z equals case folding and saves the decoding: "Key" feeds k, e, y either
  // way.
  if (!IsAscii(name)) return FoldedHash(Decode(name, utf8));
  uint64_t h = HashStart;
  for (char c : name) h = HashStep(h, char32_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
  return h;
}

// Mixes the section's number into the name's hash, so that one index serves all sections and a key
// name common to many of them does not pile up under one hash.
uint64_t KeyHash(uint32_t section, uint64_t nameHash) {
  uint64_t x = section + 0x9E3779B97F4A7C15ULL;  // splitmix64
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return nameHash ^ x ^ (x >> 31);
}

constexpr auto ByHash = [](const auto& a, const auto& b) { return a.Hash < b.Hash; };

template <typename Entry>
std::pair<typename std::vector<Entry>::const_iterator, typename std::vector<Entry>::const_iterator>
EqualHashes(const std::vector<Entry>& index, uint64_t hash) {
  // Only the hash of the probe entry is set, which suffices because ByHash looks at nothing else.
  return std::equal_range(index.begin(), index.end(), Entry{hash}, ByHash);
}

template <typename Entry>
void InsertSorted(std::vector<Entry>& index, const Entry& entry) {
  // Goes behind entries of equal hash, the place a stable sort gives a later line.
  index.insert(std::upper_bound(index.begin(), index.end(), entry, ByHash), entry);
}

// Equal hashes do not prove equal names, so each lookup ends with this comparison.
bool SameName(QByteArrayView stored, bool utf8, const QString& name) {
  return Decode(stored, utf8).compare(name, Qt::CaseInsensitive) == 0;
}

QString ValueText(QByteArrayView value, bool utf8) {
  // One pair of quotes goes, and nothing is trimmed afterwards: blanks inside the quotes belong to
  // the value.
  if (EnclosedInQuotes(value)) value = value.sliced(1, value.size() - 2);
  QString text = Decode(value, utf8);
  if (text.size() > TIniFile::MaxValueLength) {
    qsizetype n = TIniFile::MaxValueLength;
    if (text[n - 1].isHighSurrogate()) --n;  // never half a character
    text.truncate(n);
  }
  return text;
}

// WriteString refuses such text because a line feed inside it would split the line when read back.
bool HasControl(QStringView s, bool tabAllowed) {
  for (QChar c : s)
    if (c.unicode() < 0x20 ? !(tabAllowed && c == u'\t') : c.unicode() == 0x7F) return true;
  return false;
}

// Refuses names that Parse would not give back unchanged: it trims outer blanks, ends a key at the
// first "=" and takes a leading ";" or "[" for another kind of line.
bool NameWritable(const QString& name, bool isSection) {
  if (name.isEmpty() || Trimmed(QStringView(name)).size() != name.size() || HasControl(name, false))
    return false;
  if (isSection) return !name.contains(u']');
  // A key line's leading byte-order mark would be dropped when read.
  return !name.contains(u'=') && name.front() != u';' && name.front() != u'[' &&
         name.front() != QChar(ByteOrderMarkChar);
}

}  // namespace

QString DecodeWindows1252(QByteArrayView bytes) {
  // Each byte gives exactly one UTF-16 unit, so the size is final and the loop fills all of it:
  // 0x80 becomes U+20AC, 0xE9 becomes U+00E9.
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (char ch : bytes) {
    const auto b = uint8_t(ch);
    *out++ = b >= 0x80 && b < 0xA0 ? QChar(Windows1252High[b - 0x80]) : QChar(b);
  }
  return text;
}

std::optional<QByteArray> EncodeWindows1252(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      bytes.append(char(u));
      continue;
    }
    // The position in the table gives the byte: U+20AC at 0 becomes 0x80. A character found
    // nowhere, surrogates included, fails the whole text instead of being replaced.
    const auto found = std::find(Windows1252High.begin(), Windows1252High.end(), u);
    if (found == Windows1252High.end()) return std::nullopt;
    bytes.append(char(0x80 + (found - Windows1252High.begin())));
  }
  return bytes;
}

bool IsValidUtf8(QByteArrayView bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint8_t* const end = p + bytes.size();
  while (p < end) {
    if (end - p >= 8) {  // eight ASCII bytes at once
      uint64_t eight;
      // Copied because p need not be aligned for a 64-bit read. The mask tests the top bit of each
      // byte, which ASCII never has set.
      memcpy(&eight, p, 8);
      if (!(eight & 0x8080808080808080ULL)) {
        p += 8;
        continue;
      }
    }
    const uint8_t c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int n = 0;  // continuation bytes
    uint8_t low = 0x80, high = 0xBF;  // bounds of the first one
    // 0x80 to 0xBF cannot start a character, and 0xC0 and 0xC1 could only start overlong forms of
    // ASCII; both fall through to the refusal.
    if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      if (c == 0xE0) low = 0xA0;   // overlong
      if (c == 0xED) high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      if (c == 0xF0) low = 0x90;   // overlong
      if (c == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    // The length is tested before p[1] is read: a lone 0xC3 at the end has end - p = 1 and n = 1
    // and fails here.
    if (end - p <= n || p[1] < low || p[1] > high) return false;
    for (int i = 2; i <= n; ++i)
      if ((p[i] & 0xC0) != 0x80) return false;
    p += n + 1;
  }
  return true;
}

TIniLoadResult TIniFile::Load(const QString& fileName) {
  // The name is set and the old content dropped before reading, so a missing or unreadable file
  // leaves an empty object that still knows where to save.
  FFileName = fileName;
  SetBytes({});
  const TFileRead file = ReadRegularFile(fileName, MaxFileSize);
  if (file.Status == TFileReadStatus::Missing) return TIniLoadResult::Missing;
  if (file.Status != TFileReadStatus::Read) return TIniLoadResult::Unreadable;
  SetBytes(file.Bytes);
  return TIniLoadResult::Loaded;
}

void TIniFile::SetBytes(const QByteArray& input) {
  FLines.clear();
  FBytes = input;
  FByteOrderMark = FBytes.startsWith(ByteOrderMark);
  bool anyWindows1252 = false;
  // The file's mark belongs to no line; Bytes puts it back in front.
  qsizetype start = FByteOrderMark ? ByteOrderMark.size() : 0;
  const qsizetype size = FBytes.size();
  const char* data = FBytes.constData();
  while (start < size) {
    const char* lf = static_cast<const char*>(memchr(data + start, '\n', size_t(size - start)));
    TLine line;
    line.Start = start;
    if (!lf) {
      line.Length = int32_t(size - start);
      start = size;
    } else {
      const qsizetype at = lf - data;
      // For "a=1\r\n" at 0, the LF is at 4, the length is 3 and the next line starts at 5. Testing
      // at > start keeps an empty line from looking at the byte before it.
      const bool cr = at > start && data[at - 1] == '\r';
      line.Length = int32_t(at - start - (cr ? 1 : 0));
      line.End = cr ? leCrLf : leLf;
      start = at + 1;
    }
    // Each line is judged alone, so a file that mixes both encodings still decodes properly.
    line.Utf8 = IsValidUtf8(LineBytes(line));
    anyWindows1252 = anyWindows1252 || !line.Utf8;
    FLines.push_back(line);
  }
  // Reading goes by each line's own flag; this one steers how MakeLine encodes new text. A single
  // line that is not UTF-8 decides for Windows-1252, unless the file starts with a byte-order
  // mark.
  FEncoding = anyWindows1252 && !FByteOrderMark ? TIniEncoding::Windows1252 : TIniEncoding::Utf8;
  BuildIndex();
}

// The view points into FBytes, so it must not be used after MakeLine has appended to it.
QByteArrayView TIniFile::LineBytes(const TLine& line) const {
  return QByteArrayView(FBytes.constData() + line.Start, line.Length);
}

namespace {

// The line's text as the reader sees it: a leading byte-order mark of a UTF-8 line is none.
QByteArrayView Content(QByteArrayView bytes, bool utf8) {
  return utf8 && bytes.startsWith(ByteOrderMark) ? bytes.sliced(ByteOrderMark.size()) : bytes;
}

}  // namespace

void TIniFile::BuildIndex() {
  FSections.clear();
  FSectionIndex.clear();
  FKeyIndex.clear();
  // Finds repeated sections during the pass, as FSectionIndex is not searchable until it is sorted
  // at the end.
  std::unordered_multimap<uint64_t, uint32_t> sectionsOfHash;
  // The section whose keys are indexed: none before the first section line and below a
  // later section line of a name seen already.
  int64_t current = -1;
  for (uint32_t i = 0; i < FLines.size(); ++i) {
    const TLine& line = FLines[i];
    const QByteArrayView content = Content(LineBytes(line), line.Utf8);
    const TParsedLine parsed = Parse(content);
    if (parsed.Kind == TParsedLine::Section) {
      const uint64_t hash = FoldedHash(parsed.Name, line.Utf8);
      bool seen = false;
      const auto [from, to] = sectionsOfHash.equal_range(hash);
      if (from != to) {
        const QString name = Decode(parsed.Name, line.Utf8);
        for (auto it = from; it != to && !seen; ++it) seen = SectionNamed(it->second, name);
      }
      if (seen) {
        current = -1;
        continue;
      }
      current = int64_t(FSections.size());
      sectionsOfHash.emplace(hash, uint32_t(current));
      FSections.push_back({i, i});
      FSectionIndex.push_back({hash, uint32_t(current), uint32_t(current)});
      continue;
    }
    if (current < 0) continue;
    // Comments count too, blank lines do not: a new key goes below the section's last text but
    // above the blank lines before the next section.
    if (!Trimmed(content).isEmpty()) FSections[size_t(current)].Last = i;
    if (parsed.Kind == TParsedLine::Key)
      FKeyIndex.push_back(
          {KeyHash(uint32_t(current), FoldedHash(parsed.Name, line.Utf8)), i, uint32_t(current)});
  }
  std::stable_sort(FSectionIndex.begin(), FSectionIndex.end(), ByHash);
  // Stable, so keys of the same name stay in file order and FindKey returns the first of them.
  std::stable_sort(FKeyIndex.begin(), FKeyIndex.end(), ByHash);
}

bool TIniFile::SectionNamed(uint32_t section, const QString& name) const {
  const TLine& line = FLines[FSections[section].Line];
  return SameName(Parse(Content(LineBytes(line), line.Utf8)).Name, line.Utf8, name);
}

// Returns the section's ordinal in FSections, whereas FindKey returns a line number.
int TIniFile::FindSection(const QString& section) const {
  const auto [from, to] = EqualHashes(FSectionIndex, FoldedHash(section));
  for (auto it = from; it != to; ++it)
    if (SectionNamed(it->Position, section)) return int(it->Position);
  return -1;
}

int TIniFile::FindKey(int section, const QString& key) const {
  const auto [from, to] = EqualHashes(FKeyIndex, KeyHash(uint32_t(section), FoldedHash(key)));
  for (auto it = from; it != to; ++it) {
    // Hashes of different sections can still collide, so the section is compared as well.
    if (it->Section != uint32_t(section)) continue;
    const TLine& line = FLines[it->Position];
    if (SameName(Parse(Content(LineBytes(line), line.Utf8)).Name, line.Utf8, key))
      return int(it->Position);
  }
  return -1;
}

std::optional<QString> TIniFile::Value(const QString& section, const QString& key) const {
  const int s = FindSection(section);
  if (s < 0) return std::nullopt;
  const int k = FindKey(s, key);
  if (k < 0) return std::nullopt;
  const TLine& line = FLines[size_t(k)];
  return ValueText(Parse(Content(LineBytes(line), line.Utf8)).Value, line.Utf8);
}

QString TIniFile::ReadString(const QString& section, const QString& key,
                             const QString& def) const {
  return Value(section, key).value_or(def);
}

// New lines follow the first line end found in the file; a file without any gets CR LF.
uint8_t TIniFile::DefaultEnd() const {
  for (const TLine& line : FLines)
    if (line.End != leNone) return line.End;
  return leCrLf;
}

TIniFile::TLine TIniFile::MakeLine(const QString& text) {
  // Windows-1252 only where the bytes read back as the same text: bytes that happen to
  // be valid UTF-8 would be read as UTF-8.
  QByteArray bytes;
  if (FEncoding == TIniEncoding::Windows1252) {
    // é becomes the single byte E9, which is not valid UTF-8, and is kept. "Ã©" would become C3
    // A9, which reads back as é, so it is stored as UTF-8 instead.
    if (std::optional<QByteArray> ansi = EncodeWindows1252(text))
      if (IsAscii(*ansi) || !IsValidUtf8(*ansi)) bytes = std::move(*ansi);
  }
  // Also taken when the text has no Windows-1252 form. Callers never pass empty text, so empty
  // bytes mean that nothing was chosen yet.
  if (bytes.isEmpty()) bytes = text.toUtf8();
  TLine line;
  // Taken before the append, where the new text will begin. The bytes of a replaced line stay in
  // FBytes, but no line refers to them and Bytes leaves them out.
  line.Start = FBytes.size();
  line.Length = int32_t(bytes.size());
  line.End = DefaultEnd();
  line.Utf8 = IsValidUtf8(bytes);
  FBytes.append(bytes);
  return line;
}

void TIniFile::InsertLine(uint32_t at, const QString& text) {
  const TLine line = MakeLine(text);
  FLines.insert(FLines.begin() + at, line);
  for (TSection& section : FSections) {
    if (section.Line >= at) ++section.Line;
    if (section.Last >= at) ++section.Last;
  }
  for (TIndexEntry& entry : FKeyIndex)
    if (entry.Position >= at) ++entry.Position;
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  if (!NameWritable(section, true) || !NameWritable(key, false) || HasControl(value, true))
    return false;
  QString written = value;
  // The reader trims a value and removes one pair of quotes, so a value with outer blanks or
  // quotes of its own gets an extra pair to lose.
  if (Trimmed(QStringView(value)).size() != value.size() || EnclosedInQuotes(QStringView(value)))
    written = u'"' + value + u'"';
  const QString keyLine = key + u'=' + written;

  const int s = FindSection(section);
  if (s >= 0) {
    const int k = FindKey(s, key);
    if (k >= 0) {
      // The same name, so the index stays as it is.
      const TLine line = MakeLine(keyLine);
      // End is left alone, so the line keeps the line end it had, or its lack of one.
      TLine& old = FLines[size_t(k)];
      old.Start = line.Start;
      old.Length = line.Length;
      old.Utf8 = line.Utf8;
      return true;
    }
    TSection& found = FSections[size_t(s)];
    // After the last line of the section that is not blank.
    if (FLines[found.Last].End == leNone) FLines[found.Last].End = DefaultEnd();
    const uint32_t at = found.Last + 1;
    InsertLine(at, keyLine);
    // InsertLine left this Last at at - 1, being above the new line, so it is moved on by hand.
    FSections[size_t(s)].Last = at;
    InsertSorted(FKeyIndex, {KeyHash(uint32_t(s), FoldedHash(key)), at, uint32_t(s)});
    return true;
  }
  // Without a line end here, the new section's header would be joined to the last line.
  if (!FLines.empty() && FLines.back().End == leNone) FLines.back().End = DefaultEnd();
  const auto at = uint32_t(FLines.size());
  const auto ordinal = uint32_t(FSections.size());
  FLines.push_back(MakeLine(u'[' + section + u']'));
  FLines.push_back(MakeLine(keyLine));
  FSections.push_back({at, at + 1});
  InsertSorted(FSectionIndex, {FoldedHash(section), ordinal, ordinal});
  InsertSorted(FKeyIndex, {KeyHash(ordinal, FoldedHash(key)), at + 1, ordinal});
  return true;
}

QByteArray TIniFile::Bytes() const {
  QByteArray bytes;
  qsizetype size = FByteOrderMark ? ByteOrderMark.size() : 0;
  // Summed first so that the buffer is allocated once.
  for (const TLine& line : FLines) size += line.Length + EndBytes(line.End).size();
  bytes.reserve(size);
  if (FByteOrderMark) bytes.append(ByteOrderMark);
  for (const TLine& line : FLines) bytes.append(LineBytes(line)).append(EndBytes(line.End));
  return bytes;
}

bool TIniFile::Save(QString* error) const {
  // Load sets the name even when the file is missing, so Save can create it.
  if (FFileName.isEmpty()) {
    if (error) *error = QStringLiteral("No file name");
    return false;
  }
  return WriteFileAtomically(FFileName, Bytes(), error);
}
