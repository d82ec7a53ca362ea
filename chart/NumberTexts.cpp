#include "chart/NumberTexts.h"

#include <algorithm>
#include <cmath>

#include "chart/DecimalText.h"

using namespace DecimalText;

void TakeNumberSeparators(TFormatSettings& fs, const QLocale& locale) {
  const QString decimal = locale.decimalPoint();
  const QString group = locale.groupSeparator();
  fs.DecimalSeparator = decimal.size() == 1 ? decimal[0] : QChar(u'.');
  fs.ThousandSeparator = group.size() == 1 && group[0] != fs.DecimalSeparator
                             ? group[0]
                             : QChar(fs.DecimalSeparator == u',' ? u'.' : u',');
}

QString FloatToPlainStr(Extended x, const TFormatSettings& fs) {
  if (!std::isfinite(x)) return SpecialValue(x);
  TDecimalDigits r = DecimalDigits(std::fabs(x));
  RoundDigits(r, 15);
  if (r.Digits.empty()) return QStringLiteral("0");
  const QString out = FixedText(r, std::max(0, int(r.Digits.size()) - r.Exponent),
                                fs.DecimalSeparator, fs.ThousandSeparator, false);
  return x < 0 ? u'-' + out : out;
}
