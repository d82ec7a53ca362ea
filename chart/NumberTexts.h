// Number texts beside Format.h's: the plain-digit form that number fields show and take
// back, and the separators the process takes from the system locale.
#pragma once

#include <QLocale>
#include <QString>

#include "chart/Format.h"

// The same digits as FloatToStr, at most 15 significant ones, always in plain decimal
// notation ("0.00002", "12345678901235000"): a text that can be typed back as it stands.
QString FloatToPlainStr(Extended x, const TFormatSettings& fs = FormatSettings);

// The decimal and thousand separators of locale; "." and "," where it has no single
// character for one, or the same for both. FormatSettings starts with the system
// locale's; documents and settings files never take their numbers from there.
void TakeNumberSeparators(TFormatSettings& fs, const QLocale& locale);
