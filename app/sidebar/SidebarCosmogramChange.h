// The value-change branches of the cosmogram's rows that are no plain chart switch: the
// moon panel and the cycles' fields, the active snapshot and its planets.
#pragma once

#include <QString>

class TMainForm;
class TPropItem;

// False when no branch handles key.
bool SidebarCosmogramValueChange(TMainForm& form, const QString& key, TPropItem& item);
