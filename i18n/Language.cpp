/*
 * Picks a language file, looks up interface texts in it and fills their placeholders.
 * ResolveLanguage yields the file name that a TLanguage can be built from; without a loaded file,
 * or for a key it lacks, Text falls back to DefaultText.
 */
#include "i18n/Language.h"

#include <QFileInfo>

#include "i18n/LanguageTexts.h"
#include "platform/IniFile.h"

TLanguage::TLanguage() = default;

TLanguage::TLanguage(const QString& fileName) : FFileName(fileName) {
  if (!QFileInfo(fileName).isFile()) return;
  auto ini = std::make_unique<TIniFile>();
  // An unreadable file is the same as a missing one.
  if (ini->Load(fileName) == TIniLoadResult::Loaded) FIni = std::move(ini);
}

TLanguage::~TLanguage() = default;

QString TLanguage::Text(const char* section, const char* key) const {
  if (FIni) {
    if (std::optional<QString> value =
            FIni->Value(QString::fromUtf8(section), QString::fromUtf8(key)))
      return *value;
  }
  return DefaultText(section, key);
}

TLanguageChoice ResolveLanguage(const QString& programFolder, const QString& languageName,
                                const QStringList& languages) {
  TLanguageChoice choice;
  QString name = languageName;
  bool listed = false;
  for (const QString& language : languages) {
    if (language.compare(languageName, Qt::CaseInsensitive) == 0) {
      // Takes the listed spelling, so "german" opens "German.lng" where file names are
      // case-sensitive.
      name = language;
      listed = true;
      break;
    }
  }
  QString folder = programFolder;
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  choice.FileName = folder + QStringLiteral("Languages/") + name + QStringLiteral(".lng");
  // A name that is not listed never reaches the file system: it could name any path.
  choice.Exists = listed && !name.isEmpty() && QFileInfo(choice.FileName).isFile();
  // FileName keeps the requested name even when Name falls back to English, so check Exists before
  // using it.
  choice.Name = choice.Exists ? name : QStringLiteral("English");
  return choice;
}

// Replaces every "%s" in one pass. The search runs over text, not result, so a "%s" inside
// argument stays as it is.
QString FormatMessage(const QString& text, const QString& argument) {
  static const QString placeholder = QStringLiteral("%s");
  QString result;
  result.reserve(text.size() + argument.size());
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = text.indexOf(placeholder, from);
    if (at < 0) break;
    result += QStringView(text).mid(from, at - from);
    result += argument;
    from = at + placeholder.size();
  }
  result += QStringView(text).mid(from);
  return result;
}
