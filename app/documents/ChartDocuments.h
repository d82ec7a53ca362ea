// The chart list of a folder, for the toolbar's Chart row and the start-up choice.
#pragma once

#include <QString>
#include <QStringList>

// The names of the "*.chr" documents in chartsFolder (the extension matched exactly),
// sorted without regard to case by the locale; names that could not be a chart's (see
// IsSafeStoredName) are left out.
QStringList ListChartNames(const QString& chartsFolder);
