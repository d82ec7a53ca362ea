// The window side of a language change for the sidebar: the captions and the shown
// texts of pick-list entries, read by the i18n readers, put onto the rows.
#pragma once

#include <vector>

class QFontMetrics;
class TPropEdit;
struct TSidebarText;

// Sets each caption and entry text in the loader's order; rows the sidebar lacks are
// skipped, and entries keep their values (only the shown texts change). Once the
// caption of AddHolidays or AddVector is set, that button takes the caption's width
// in metrics plus 20 and its prefix row the rest of the divider position before the
// button's middle. Lays nothing out: the caller does once at the end.
void ApplySidebarTexts(TPropEdit& sidebar, const std::vector<TSidebarText>& texts,
                       const QFontMetrics& metrics);
