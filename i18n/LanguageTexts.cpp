/*
 * Looks up the built-in English text of a section and key in a hash filled once from the
 * LanguageTexts table. Both public functions go through PairKey, so the case of the names does not
 * matter.
 */
#include "i18n/LanguageTexts.h"

#include <QHash>

namespace {

// The line break keeps pairs apart that would join to the same letters, such as "ab" + "c" and "a"
// + "bc".
QString PairKey(std::string_view section, std::string_view key) {
  return (QString::fromUtf8(section.data(), qsizetype(section.size())) + QChar(u'\n') +
          QString::fromUtf8(key.data(), qsizetype(key.size())))
      .toCaseFolded();
}

const QHash<QString, const char*>& DefaultsByPair() {
  // Filled on the first call; C++ makes that initialization thread-safe.
  static const QHash<QString, const char*> defaults = [] {
    QHash<QString, const char*> map;
    for (const TLanguageText& text : LanguageTexts)
      map.insert(PairKey(text.Section, text.Key), text.Default);
    return map;
  }();
  return defaults;
}

}  // namespace

const char* FindDefaultText(std::string_view section, std::string_view key) {
  return DefaultsByPair().value(PairKey(section, key), nullptr);
}

QString DefaultText(std::string_view section, std::string_view key) {
  // A pair without a default shows its own key, so a forgotten text is still readable.
  if (const char* text = FindDefaultText(section, key)) return QString::fromUtf8(text);
  return QString::fromUtf8(key.data(), qsizetype(key.size()));
}
