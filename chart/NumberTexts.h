// Number texts beside Format.h's: the plain-digit form that number fields show and take
// back, the separators the process takes from the system locale, and the decimal that a
// sum of typed numbers means.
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

// x rounded half to even at the fifteenth significant digit of the larger of |x| and
// |magnitude|, as the Extended nearest that decimal: a sum of numbers typed with at most
// 15 digits comes out as the decimal sum (0.3 - 0.1 - 0.1 - 0.1 is 0, 1.08 + 0.00001 is
// 1.08001) instead of the binary one. The larger one is taken as its 15-digit text shows
// it. Zero, what is no finite number, and x where the larger lies outside 1E-60 to 1E41
// come back as they are: no row or document holds those.
Extended RoundDecimal(Extended x, Extended magnitude = 0);
