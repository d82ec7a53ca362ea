/*
 * Translates between table positions, palette colours and their names by linear search, the first
 * match winning; both colour lookups share PaletteIndex.
 */
#include "documents/DisplayNames.h"

#include <QByteArrayView>

namespace {

int PaletteIndex(TColor color) {
  // The mask drops the top byte, so 0xFF0000FF and 0x000000FF find the same entry.
  for (int i = 0; i < ColorNameCount; ++i)
    if ((ColorOf(ColorNames[size_t(i)]) & 0xFFFFFFu) == (color & 0xFFFFFFu)) return i;
  return -1;
}

}  // namespace

int NameToIndex(TNameTable names, const QString& name, int def) {
  const QByteArray bytes = name.toUtf8();
  for (size_t i = 0; i < names.size(); ++i)
    if (QByteArrayView(bytes) == QByteArrayView(names[i])) return int(i);
  return def;
}

QString IndexToName(TNameTable names, int index, const QString& def) {
  if (index >= 0 && size_t(index) < names.size()) return QString::fromUtf8(names[size_t(index)]);
  // An empty def selects entry 0, so index 9 in DatePeriodNames gives "Day"; the names.empty()
  // test keeps names[0] in range.
  if (!def.isEmpty() || names.empty()) return def;
  return QString::fromUtf8(names[0]);
}

TLocalColorNames EnglishColorNames() {
  TLocalColorNames names;
  for (int i = 0; i < ColorNameCount; ++i)
    names[size_t(i)] = QString::fromUtf8(ColorNames[size_t(i)].Name);
  return names;
}

QString ColorToName(TColor color) {
  const int i = PaletteIndex(color);
  return i < 0 ? QStringLiteral("Black") : QString::fromUtf8(ColorNames[size_t(i)].Name);
}

QString ColorToLocalName(TColor color, const TLocalColorNames& localNames) {
  const int i = PaletteIndex(color);
  return i < 0 ? QString() : localNames[size_t(i)];
}
