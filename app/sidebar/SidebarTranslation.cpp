/*
 * Puts translated texts onto existing sidebar rows. Each text goes one of two ways: pick lists get
 * their entries replaced in place, other rows get a caption, and the two add buttons are then
 * measured anew.
 */
#include "app/sidebar/SidebarTranslation.h"

#include <QFontMetrics>
#include <algorithm>

#include "i18n/Translation.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"

namespace {

bool IsAddButton(const QString& key) {
  return key == rkAddHolidays || key == rkAddVector;
}

void SetEntryTexts(TPropItem& row, const QStringList& texts) {
  // The shorter list sets the limit: surplus texts are dropped and surplus entries keep their old
  // text.
  const int count = std::min(row.EntryCount(), int(texts.size()));
  for (int i = 0; i < count; ++i) {
    if (row.Entries()[size_t(i)].Text == texts[i]) continue;
    // The grid has no entry text setter: replace the entry in place, keeping its value.
    const int value = row.Entries()[size_t(i)].Value;
    // Deleting and adding at the same index keeps the order, so the following indices stay right.
    row.DeleteEntry(i);
    row.AddEntry(texts[i], value, i);
  }
}

}  // namespace

void ApplySidebarTexts(TPropEdit& sidebar, const std::vector<TSidebarText>& texts,
                       const QFontMetrics& metrics) {
  for (const TSidebarText& text : texts) {
    TPropItem* row = sidebar.Items(text.Row);
    if (!row) continue;
    if (text.IsPickList) {
      SetEntryTexts(*row, text.Entries);
      continue;
    }
    row->SetCaption(text.Caption);
    if (!IsAddButton(text.Row)) continue;
    const TAddButtonLayout layout =
        AddButtonLayout(metrics, text.Caption, sidebar.DividerPosition());
    row->SetButtonWidth(layout.ButtonWidth);
    if (TPropItem* prefix = sidebar.Items(text.Row + QStringLiteral("Prefix")))
      prefix->SetValueWidth(layout.PrefixValueWidth);
  }
}
