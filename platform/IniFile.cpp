#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <array>

namespace {

// 0x80..0x9F; the unassigned bytes stand for themselves.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Files larger than this are not settings or language files.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView Trimmed(QStringView s) {
  qsizetype from = 0, to = s.size();
  while (from < to && IsBlank(s[from])) ++from;
  while (to > from && IsBlank(s[to - 1])) --to;
  return s.sliced(from, to - from);
}

bool EnclosedInQuotes(QStringView s) {
  return s.size() >= 2 && (s.front() == u'"' || s.front() == u'\'') && s.back() == s.front();
}

// What one line holds for the reader.
struct TParsedLine {
  enum { Other, Section, Key } Kind = Other;
  QStringView Name;
  QStringView Value;  // keys only: trimmed, quotes not yet removed
};

TParsedLine Parse(const QString& text) {
  TParsedLine result;
  const QStringView line = Trimmed(text);
  if (line.isEmpty() || line.front() == u';') return result;
  if (line.front() == u'[') {
    const qsizetype close = line.lastIndexOf(u']');
    if (close < 0) return result;
    result.Kind = TParsedLine::Section;
    result.Name = Trimmed(line.sliced(1, close - 1));
    return result;
  }
  const qsizetype equals = line.indexOf(u'=');
  if (equals < 0) return result;
  result.Name = Trimmed(line.first(equals));
  if (result.Name.isEmpty()) return result;
  result.Kind = TParsedLine::Key;
  result.Value = Trimmed(line.sliced(equals + 1));
  return result;
}

QString ValueText(QStringView value) {
  if (EnclosedInQuotes(value)) value = value.sliced(1, value.size() - 2);
  if (value.size() > TIniFile::MaxValueLength) {
    qsizetype n = TIniFile::MaxValueLength;
    if (value[n - 1].isHighSurrogate()) --n;  // never half a character
    value = value.first(n);
  }
  return value.toString();
}

bool HasControl(QStringView s, bool tabAllowed) {
  for (QChar c : s)
    if (c.unicode() < 0x20 ? !(tabAllowed && c == u'\t') : c.unicode() == 0x7F) return true;
  return false;
}

bool NameWritable(const QString& name, bool isSection) {
  if (name.isEmpty() || Trimmed(name).size() != name.size() || HasControl(name, false))
    return false;
  if (isSection) return !name.contains(u']');
  return !name.contains(u'=') && name.front() != u';' && name.front() != u'[';
}

}  // namespace

QString DecodeWindows1252(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = uint8_t(ch);
    text.append(b >= 0x80 && b < 0xA0 ? QChar(Windows1252High[b - 0x80]) : QChar(b));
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
    bool found = false;
    for (size_t i = 0; i < Windows1252High.size(); ++i)
      if (Windows1252High[i] == u) {
        bytes.append(char(0x80 + i));
        found = true;
        break;
      }
    if (!found) return std::nullopt;
  }
  return bytes;
}

TIniLoadResult TIniFile::Load(const QString& fileName) {
  FFileName = fileName;
  SetBytes({});
  QFile file(fileName);
  if (!QFileInfo::exists(fileName)) return TIniLoadResult::Missing;
  if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
    return TIniLoadResult::Unreadable;
  const QByteArray bytes = file.read(MaxFileSize + 1);
  if (file.error() != QFileDevice::NoError || bytes.size() > MaxFileSize)
    return TIniLoadResult::Unreadable;
  SetBytes(bytes);
  return TIniLoadResult::Loaded;
}

void TIniFile::SetBytes(const QByteArray& input) {
  FLines.clear();
  QByteArray bytes = input;
  FByteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
  if (FByteOrderMark) bytes.remove(0, 3);
  FEncoding = TIniEncoding::Utf8;
  if (!FByteOrderMark) {
    QStringDecoder probe(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(probe(bytes));
    if (probe.hasError()) FEncoding = TIniEncoding::Windows1252;
  }
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype lf = bytes.indexOf('\n', start);
    TLine line;
    if (lf < 0) {
      line.Raw = bytes.sliced(start);
      start = bytes.size();
    } else {
      const bool cr = lf > start && bytes[lf - 1] == '\r';
      line.Raw = bytes.sliced(start, lf - start - (cr ? 1 : 0));
      line.End = cr ? "\r\n" : "\n";
      start = lf + 1;
    }
    line.Text = FEncoding == TIniEncoding::Utf8 ? QString::fromUtf8(line.Raw)
                                                 : DecodeWindows1252(line.Raw);
    FLines.push_back(std::move(line));
  }
}

int TIniFile::FindSection(const QString& section) const {
  for (size_t i = 0; i < FLines.size(); ++i) {
    const TParsedLine parsed = Parse(FLines[i].Text);
    if (parsed.Kind == TParsedLine::Section &&
        parsed.Name.compare(section, Qt::CaseInsensitive) == 0)
      return int(i);
  }
  return -1;
}

int TIniFile::FindKey(int sectionLine, const QString& key) const {
  for (size_t i = size_t(sectionLine) + 1; i < FLines.size(); ++i) {
    const TParsedLine parsed = Parse(FLines[i].Text);
    if (parsed.Kind == TParsedLine::Section) break;
    if (parsed.Kind == TParsedLine::Key && parsed.Name.compare(key, Qt::CaseInsensitive) == 0)
      return int(i);
  }
  return -1;
}

std::optional<QString> TIniFile::Value(const QString& section, const QString& key) const {
  const int s = FindSection(section);
  if (s < 0) return std::nullopt;
  const int k = FindKey(s, key);
  if (k < 0) return std::nullopt;
  return ValueText(Parse(FLines[size_t(k)].Text).Value);
}

QString TIniFile::ReadString(const QString& section, const QString& key,
                             const QString& def) const {
  return Value(section, key).value_or(def);
}

bool TIniFile::SectionExists(const QString& section) const { return FindSection(section) >= 0; }

QByteArray TIniFile::DefaultEnd() const {
  for (const TLine& line : FLines)
    if (!line.End.isEmpty()) return line.End;
  return "\r\n";
}

QByteArray TIniFile::Encode(const QString& text) const {
  if (FEncoding == TIniEncoding::Utf8) return text.toUtf8();
  return EncodeWindows1252(text).value_or(QByteArray());
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  if (!NameWritable(section, true) || !NameWritable(key, false) || HasControl(value, true))
    return false;
  QString written = value;
  if (Trimmed(value).size() != value.size() || EnclosedInQuotes(value))
    written = u'"' + value + u'"';
  const QString keyLine = key + u'=' + written;
  const QString sectionLine = u'[' + section + u']';

  if (FEncoding == TIniEncoding::Windows1252 &&
      !(EncodeWindows1252(keyLine) && EncodeWindows1252(sectionLine))) {
    FEncoding = TIniEncoding::Utf8;
    for (TLine& line : FLines) line.Raw = line.Text.toUtf8();
  }
  const auto makeLine = [&](const QString& text) {
    return TLine{Encode(text), DefaultEnd(), text};
  };

  const int s = FindSection(section);
  if (s >= 0) {
    const int k = FindKey(s, key);
    if (k >= 0) {
      FLines[size_t(k)].Text = keyLine;
      FLines[size_t(k)].Raw = Encode(keyLine);
      return true;
    }
    // After the last line of the section that is not blank.
    size_t after = size_t(s);
    for (size_t i = size_t(s) + 1; i < FLines.size(); ++i) {
      if (Parse(FLines[i].Text).Kind == TParsedLine::Section) break;
      if (!Trimmed(FLines[i].Text).isEmpty()) after = i;
    }
    if (FLines[after].End.isEmpty()) FLines[after].End = DefaultEnd();
    FLines.insert(FLines.begin() + qsizetype(after) + 1, makeLine(keyLine));
    return true;
  }
  if (!FLines.empty() && FLines.back().End.isEmpty()) FLines.back().End = DefaultEnd();
  FLines.push_back(makeLine(sectionLine));
  FLines.push_back(makeLine(keyLine));
  return true;
}

QByteArray TIniFile::Bytes() const {
  QByteArray bytes;
  if (FByteOrderMark) bytes = "\xEF\xBB\xBF";
  for (const TLine& line : FLines) bytes += line.Raw + line.End;
  return bytes;
}

bool TIniFile::Save(QString* error) const {
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (FFileName.isEmpty()) return fail(QStringLiteral("No file name"));
  // Renaming would replace even a read-only file: honour its protection, for the
  // superuser too (the owner's write bit, as a read-only attribute would be).
  const QFileInfo info(FFileName);
  if (info.exists() && (!info.isFile() || !info.isWritable() ||
                        !(info.permissions() & QFileDevice::WriteOwner)))
    return fail(QStringLiteral("The file is read-only"));
  QSaveFile file(FFileName);
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
  const QByteArray bytes = Bytes();
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return fail(file.errorString());
  }
  if (!file.commit()) return fail(file.errorString());
  return true;
}
