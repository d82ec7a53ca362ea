// Number texts beside Format.h's: the plain-digit form that number fields show and take
// back, the separators the process takes from the system locale, and the decimal that a
// sum of typed numbers means.
#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

#include "chart/Format.h"

// The same digits as FloatToStr, at most 15 significant ones, always in plain decimal
// notation ("0.00002", "12345678901235000"): a text that can be typed back as it stands.
QString FloatToPlainStr(Extended x, const TFormatSettings& fs = FormatSettings);

// The decimal and thousand separators of locale; "." and "," where it has no single
// character for one, or the same for both. FormatSettings starts with the system
// locale's; documents and settings files never take their numbers from there.
void TakeNumberSeparators(TFormatSettings& fs, const QLocale& locale);

// The start and its whole multiples of a step as rows and cells hold them: each term as
// its 15-digit text shows it (FloatToStr's digits), value + i * increment summed exactly
// in decimal, rounded half to even at the sum's own fifteenth significant digit where it
// has more, and then the Extended nearest that decimal. 0.3 by -0.1 reaches 0 at the third
// step; 1.085 - 0.000012345678901 is 0.999987655087714. The texts are read once, here.
class TDecimalSteps {
 public:
  TDecimalSteps(Extended value, Extended increment);

  // Whether the terms are summed as their texts: false where one is no finite number or,
  // zero aside, lies outside 1E-60 to 1E41. No row or document holds those, and At must
  // not be asked.
  bool SumsTexts() const { return FSumsTexts; }
  Extended At(uint64_t i) const;

  // A term's text: Digits x 10^Exponent, |Digits| below 10^15.
  struct TTerm {
    int64_t Digits = 0;
    int Exponent = 0;
  };

 private:
  Extended LeadingDigitsSum(uint64_t i) const;
  Extended DigitStringSum(uint64_t i) const;

  bool FSumsTexts = false;
  TTerm FValue, FIncrement;
  // Whether the terms' last places lie near enough for both in units of 10^FExponent, the
  // finer of them, to fit in 127 bits; sums of up to FNearSteps steps then fit as well.
  // Other sums go through LeadingDigitsSum.
  bool FPlacesNear = false;
  int FExponent = 0;
  __int128 FStart = 0, FStep = 0;
  uint64_t FNearSteps = 0;
};

// a + b as TDecimalSteps(a, b).At(1); where it does not sum texts, a + b rounded at the
// fifteenth digit of the larger (RoundDecimal).
Extended DecimalSum(Extended a, Extended b);

// x rounded half to even at the fifteenth significant digit of the larger of |x| and
// |magnitude|, as the Extended nearest that decimal: a sum of numbers typed with at most
// 15 digits comes out as the decimal sum (0.3 - 0.1 - 0.1 - 0.1 is 0, 1.08 + 0.00001 is
// 1.08001) instead of the binary one. The larger one is taken as its 15-digit text shows
// it. Zero, what is no finite number, and x where the larger lies outside 1E-60 to 1E41
// come back as they are: no row or document holds those.
Extended RoundDecimal(Extended x, Extended magnitude = 0);
