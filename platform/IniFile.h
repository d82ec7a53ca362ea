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
// - the text is UTF-8 when it starts with a byte-order mark or is valid UTF-8, else
//   Windows-1252. A rewrite keeps the encoding unless a written value needs UTF-8, and
//   then converts the whole file.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

enum class TIniEncoding { Utf8, Windows1252 };

enum class TIniLoadResult { Loaded, Missing, Unreadable };

class TIniFile {
 public:
  static constexpr int MaxValueLength = 2047;

  TIniFile() = default;

  // Replaces the contents with those of the file. A missing file leaves the contents empty
  // and is no error; the file name is kept in every case, for Save.
  TIniLoadResult Load(const QString& fileName);
  // Replaces the contents with the given bytes; the file name stays.
  void SetBytes(const QByteArray& bytes);

  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& fileName) { FFileName = fileName; }
  TIniEncoding Encoding() const { return FEncoding; }

  // The value of the key, or nothing when the section or the key is absent: "Key=" gives
  // an empty text, not nothing.
  std::optional<QString> Value(const QString& section, const QString& key) const;
  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  bool SectionExists(const QString& section) const;

  // Sets the key's value: the line of the key is replaced in place; a new key goes after
  // the last key of its section, a new section at the end of the file. A value whose
  // blanks or quotes would not survive a read is written between double quotes. Returns
  // false, changing nothing, for a section or key name that cannot be written (empty,
  // with "]" or "=", with blanks round it, with a control character) or a value holding a
  // line break or another control character but tab.
  bool WriteString(const QString& section, const QString& key, const QString& value);

  // The contents as they would be written.
  QByteArray Bytes() const;
  // Writes the contents to FileName() as one file: a temporary file beside it, renamed over
  // it when complete. On failure the old file is unchanged and error (when given) says why.
  bool Save(QString* error = nullptr) const;

 private:
  struct TLine {
    QByteArray Raw;  // the bytes of the line, without its end
    QByteArray End;  // "\r\n", "\n" or "" (the last line without one)
    QString Text;    // Raw decoded
  };

  // Index of the first section line named section, -1 when there is none.
  int FindSection(const QString& section) const;
  // Index of the key's line within the section starting at sectionLine, -1 when absent.
  int FindKey(int sectionLine, const QString& key) const;
  QByteArray Encode(const QString& text) const;
  QByteArray DefaultEnd() const;

  QString FFileName;
  TIniEncoding FEncoding = TIniEncoding::Utf8;
  bool FByteOrderMark = false;
  std::vector<TLine> FLines;
};

// Windows-1252 in both directions. Decoding maps the five unassigned bytes to the C1
// controls of the same value, so every byte survives a round trip; encoding gives nothing
// for a text with a character outside the code page.
QString DecodeWindows1252(const QByteArray& bytes);
std::optional<QByteArray> EncodeWindows1252(const QString& text);
