// Delphi-compatible text formatting of dates, times and numbers. Qt's formatters
// differ from the patterns the program stores ("dd.mm.yyyy", "hh:nn", "0.##;;0") and
// from its 15-significant-digit number text, so every caller goes through these.
#pragma once

#include <QChar>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

#include "chart/Types.h"

struct TFormatSettings {
  QChar DecimalSeparator = u'.';
  QChar ThousandSeparator = u',';
  QChar DateSeparator = u'/';
  QChar TimeSeparator = u':';
  QString ShortDateFormat;
  QString LongDateFormat;
  QString ShortTimeFormat;
  QString LongTimeFormat;
  QString TimeAMString;
  QString TimePMString;
  QString ShortMonthNames[12];
  QString LongMonthNames[12];
  QString ShortDayNames[7];  // Sunday first
  QString LongDayNames[7];
  // Two-digit years are placed within this many years before the current one.
  int TwoDigitYearCenturyWindow = 50;
};

// English settings of a default locale. Deliberately not read from the machine, so the
// same texts come out everywhere.
TFormatSettings DefaultLocaleFormatSettings();

// The process-wide settings: short dates "dd/mm/yyyy" with "." as date separator, times
// "hh:nn:ss" with ":", the system locale's decimal and thousand separators.
extern TFormatSettings FormatSettings;
// The settings every date text of the chart uses; the translation replaces the names.
extern TFormatSettings ChartFormatSettings;

// Delphi's FormatDateTime: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right
// after h or hh), yy yyyy, h hh, n nn, s ss, z zzz, am/pm a/p ampm, c t tt, "/" and ":"
// as the separators, '...' and "..." copied literally, anything else copied.
QString FormatDateTime(const QString& pattern, TDateTime dt,
                       const TFormatSettings& fs = FormatSettings);

// Delphi's FormatFloat: "0" "#" "." "," "E+00"/"E-00", quoted literals and up to three
// sections positive;negative;zero. Digits are rounded half away from zero on the
// decimal text of the value; a value that rounds to zero takes the zero section.
QString FormatFloat(const QString& pattern, Extended x,
                    const TFormatSettings& fs = FormatSettings);

enum TFloatFormat : uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber };

// Delphi's FloatToStrF; Precision is capped at 18 significant digits. ffGeneral rounds as
// FloatToStr does, the other formats as FormatFloat.
QString FloatToStrF(Extended x, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& fs = FormatSettings);

// Shortest general text with at most 15 significant digits: fixed-point from 0.0001
// to below 1E15, exponent form ("1E20", "1.5E-5") outside. The exact value is rounded
// once, half to even, as a chart document writes it, so that a row shows what its
// document holds.
QString FloatToStr(Extended x, const TFormatSettings& fs = FormatSettings);

// Characters of FloatToStr(x, fs) with every skip character taken out, found without
// building the text (the cell captions of a large layout measure hundreds of thousands).
int FloatToStrLength(Extended x, QChar skip, const TFormatSettings& fs = FormatSettings);

// The decimal digits of a positive finite value to 18 significant places, what the
// 80-bit format holds, as "%.17Le" prints them (the exact binary value rounded half to
// even): value = 0.Digits x 10^Exponent, no trailing zeros; empty digits mean zero.
struct TDecimalDigits {
  std::string Digits;
  int Exponent = 0;
};
// Exact integer arithmetic where 128 bits suffice (0.01 up to 1E18 in the default
// rounding mode), the C library's conversion elsewhere.
TDecimalDigits DecimalDigits(long double ax);
// Always the C library's conversion: the reference the integer path is held against.
TDecimalDigits PrintfDecimalDigits(long double ax);

// ffGeneral with the given precision and minimum exponent digits.
QString FormatFloatGeneral(Extended x, int precision = 15, int digits = 0,
                           const TFormatSettings& fs = FormatSettings);

QString IntToStr(int64_t n);

// One argument of Format; built implicitly from integers, reals, texts and characters.
class TFormatArg {
 public:
  TFormatArg(int v) : FValue(int64_t{v}) {}
  TFormatArg(unsigned v) : FValue(int64_t{v}) {}
  TFormatArg(long v) : FValue(int64_t{v}) {}
  TFormatArg(long long v) : FValue(int64_t{v}) {}
  TFormatArg(unsigned long v) : FValue(static_cast<int64_t>(v)) {}
  TFormatArg(unsigned long long v) : FValue(static_cast<int64_t>(v)) {}
  TFormatArg(double v) : FValue(Extended{v}) {}
  TFormatArg(long double v) : FValue(v) {}
  TFormatArg(const QString& v) : FValue(v) {}
  TFormatArg(const char* v) : FValue(QString::fromUtf8(v)) {}
  TFormatArg(QChar v) : FValue(QString(v)) {}
  TFormatArg(char16_t v) : FValue(QString(QChar(v))) {}

  const std::variant<int64_t, Extended, QString>& Value() const { return FValue; }

 private:
  std::variant<int64_t, Extended, QString> FValue;
};

// Delphi's Format: %[index:][-][width][.precision]type with the types d u x s f e g n
// and %%. A missing or mismatched argument gives an empty field instead of an error.
QString Format(const QString& pattern, std::initializer_list<TFormatArg> args,
               const TFormatSettings& fs = FormatSettings);
