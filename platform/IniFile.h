// INI text files as the settings and language files use them: "[Section]" lines and
// "Key=Value" lines below them. Unlike QSettings, a rewrite changes only the lines of the
// keys written and leaves every other byte of the file as it was.
//
// Reading rules:
// - section and key names match without regard to case; the first section of a name and
//   the first key of a name within it win (later duplicates are never found);
// - blanks (spaces, tabs) round names and values are dropped, then one pair of double or
//   single quotes enclosing the whole value; values are cut to MaxValueLength characters;
// - lines without "=" and lines starting with ";" are ignored, as are keys before the
//   first section; lines end in CR LF or LF;
// - each line is read on its own: as UTF-8 when it is valid UTF-8, else as Windows-1252
//   (a byte-order mark opening the file, or a line, is no text). Judged per line, a
//   rewrite of one line never changes how another reads.
//
// The file is read once into an index of its sections and keys, so a lookup costs the
// same in a file of ten lines and in one of a million.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

enum class TIniEncoding { Utf8, Windows1252 };

enum class TIniLoadResult { Loaded, Missing, Unreadable };

class TIniFile {
 public:
  static constexpr int MaxValueLength = 2047;
  // A larger file is no settings or language file.
  static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

  TIniFile() = default;

  // Replaces the contents with those of the file. A missing file leaves the contents empty
  // and is no error; anything but a regular file of at most MaxFileSize (a folder, a FIFO,
  // a device) is Unreadable and leaves them empty too. The file name is kept in every
  // case, for Save.
  TIniLoadResult Load(const QString& fileName);
  // Replaces the contents with the given bytes; the file name stays.
  void SetBytes(const QByteArray& bytes);

  const QString& FileName() const { return FFileName; }
  // The encoding new lines are written in: Windows-1252 when a line of the file as read
  // was not valid UTF-8 (and the file has no byte-order mark), else UTF-8.
  TIniEncoding Encoding() const { return FEncoding; }

  // The value of the key, or nothing when the section or the key is absent: "Key=" gives
  // an empty text, not nothing.
  std::optional<QString> Value(const QString& section, const QString& key) const;
  QString ReadString(const QString& section, const QString& key, const QString& def) const;

  // Sets the key's value: the line of the key is replaced in place; a new key goes after
  // the last key of its section, a new section at the end of the file. A value whose
  // blanks or quotes would not survive a read is written between double quotes. The line
  // is written in Encoding() when it reads back the same that way, else in UTF-8. Returns
  // false, changing nothing, for a section or key name that cannot be written (empty,
  // with "]" or "=", with blanks round it, with a control character) or a value holding a
  // line break or another control character but tab.
  bool WriteString(const QString& section, const QString& key, const QString& value);

  // The contents as they would be written.
  QByteArray Bytes() const;
  // Writes the contents to FileName() whole or not at all (platform/AtomicFile.h): on any
  // failure, a read-only file or a full disk among them, the old file is unchanged and
  // error (when given) says why.
  [[nodiscard]] bool Save(QString* error = nullptr) const;

 private:
  // A line is a span of FBytes; a rewritten line's bytes are appended to FBytes.
  struct TLine {
    qsizetype Start = 0;
    int32_t Length = 0;
    uint8_t End = 0;   // none, LF, CR LF
    bool Utf8 = true;  // the bytes are valid UTF-8
  };
  struct TSection {
    uint32_t Line = 0;  // the section line
    uint32_t Last = 0;  // its last line that is not blank, before the next section line
  };
  // Name hash to a position: of FSections for sections, a line for keys. Sorted by hash,
  // equal hashes in file order.
  struct TIndexEntry {
    uint64_t Hash = 0;
    uint32_t Position = 0;
    uint32_t Section = 0;
  };

  QByteArrayView LineBytes(const TLine& line) const;
  // Index into FSections of the first section named section, -1 when there is none.
  int FindSection(const QString& section) const;
  // Line of the key in that section, -1 when absent.
  int FindKey(int section, const QString& key) const;
  bool SectionNamed(uint32_t section, const QString& name) const;
  uint8_t DefaultEnd() const;
  void BuildIndex();
  void InsertLine(uint32_t at, const QString& text);
  TLine MakeLine(const QString& text);

  QString FFileName;
  TIniEncoding FEncoding = TIniEncoding::Utf8;
  bool FByteOrderMark = false;
  QByteArray FBytes;
  std::vector<TLine> FLines;
  std::vector<TSection> FSections;        // the first section of each name, in file order
  std::vector<TIndexEntry> FSectionIndex;  // to FSections
  std::vector<TIndexEntry> FKeyIndex;      // keys of those sections, to their lines
};

// Windows-1252 in both directions. Decoding maps the five unassigned bytes to the C1
// controls of the same value, so every byte survives a round trip; encoding gives nothing
// for a text with a character outside the code page.
QString DecodeWindows1252(QByteArrayView bytes);
std::optional<QByteArray> EncodeWindows1252(const QString& text);

// Well-formed UTF-8 (no overlong forms, surrogates or code points above U+10FFFF).
bool IsValidUtf8(QByteArrayView bytes);
