// One language file, read once, answering texts by section and key with the English
// default of LanguageTexts.h wherever the file has none. A missing or unreadable file
// is the built-in English and nothing is reported.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TIniFile;

class TLanguage {
 public:
  // English only, no file.
  TLanguage();
  // Reads fileName when it is a file; otherwise the same as English.
  explicit TLanguage(const QString& fileName);
  ~TLanguage();
  TLanguage(const TLanguage&) = delete;
  TLanguage& operator=(const TLanguage&) = delete;

  const QString& FileName() const { return FFileName; }
  bool Exists() const { return FIni != nullptr; }

  // The file's text of section and key (names without regard to case), else the
  // built-in default of that pair.
  QString Text(const char* section, const char* key) const;

 private:
  QString FFileName;
  std::unique_ptr<TIniFile> FIni;
};

// Which file a language name opens. Names are matched without regard to case against
// the listed languages (the base names of the language files, and "English"), so
// "deutsch" opens Deutsch.lng; only a listed name is ever opened.
struct TLanguageChoice {
  QString FileName;  // <program folder>/Languages/<name>.lng, also for a missing file
  QString Name;      // the value of the toolbar row Language: the listed name, or "English"
  bool Exists = false;
};
TLanguageChoice ResolveLanguage(const QString& programFolder, const QString& languageName,
                                const QStringList& languages);

// A message text with each "%s" replaced by argument as plain text; nothing else in the
// text is read, so a translation with other or more placeholders shows them as they are.
QString FormatMessage(const QString& text, const QString& argument);
