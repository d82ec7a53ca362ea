// The steps from a value's decimal digits to its text that Format.cpp and NumberTexts.cpp
// share; the callers elsewhere go through the functions of those two headers.
#pragma once

#include <QChar>
#include <QString>

#include "chart/Format.h"

namespace DecimalText {

// Keeps the first keep digits, rounding half away from zero on the decimal text.
void RoundDigits(TDecimalDigits& r, int keep);

// The first keep significant digits of the exact value of ax > 0 (keep up to 18), rounded
// once, half to even, as the document writer rounds: the digits FloatToStr shows.
TDecimalDigits ShownDigits(long double ax, int keep);

// The digits in fixed-point notation with exactly decimals digits after decimalSep, the
// integer part grouped by thousandSep when thousands is set; no sign.
QString FixedText(const TDecimalDigits& r, int decimals, QChar decimalSep, QChar thousandSep,
                  bool thousands);

// The text of a value that is no finite number: "NAN", "INF" or "-INF".
QString SpecialValue(Extended x);

}  // namespace DecimalText
