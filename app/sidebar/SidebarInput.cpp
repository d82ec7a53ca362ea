/*
 * Decides which characters a sidebar row takes while the user types, and turns finished text into
 * numbers, whole numbers or a time zone. A row's key picks a rule from a table and the rule judges
 * one character. Text then goes through TypedNumber and TakeSidebarNumber, which rounds the value
 * and refuses one outside the sidebar's range. Stepping a value ends at the same gate, so typed
 * and stepped numbers obey one rule. Input that can't be used comes back as nullopt, not as a
 * substitute number.
 */
#include <QApplication>
#include <algorithm>
#include <cfenv>
#include <cmath>

#include "app/sidebar/SidebarEditing.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "chart/NumberTexts.h"
#include "i18n/SidebarRowKeys.h"

namespace {

enum class TAccepts { Digits, SignedDecimal, Decimal, SignedDigits };

struct TFilterRule {
  const char* Key;
  bool Part;  // the key contains it
  TAccepts Accepts;
};

// First match wins; no key matches two rules.
constexpr TFilterRule FilterRules[] = {
    {rkSize, false, TAccepts::Digits},
    {"Angle", true, TAccepts::Digits},
    {rkLatitudeDegrees, false, TAccepts::Digits},
    {rkLatitudeMinutes, false, TAccepts::Digits},
    {rkLongitudeDegrees, false, TAccepts::Digits},
    {rkLongitudeMinutes, false, TAccepts::Digits},
    {rkCosmogramDateIncrement, false, TAccepts::Digits},
    {rkCosmogramTimeIncrement, false, TAccepts::Digits},
    {"Orb", true, TAccepts::Digits},
    {rkFindPrice, false, TAccepts::SignedDecimal},
    {rkPriceValue, false, TAccepts::SignedDecimal},
    {rkPriceIncrement, false, TAccepts::SignedDecimal},
    {rkVortexPrice, false, TAccepts::SignedDecimal},
    {rkCosmogramPriceValue, false, TAccepts::Decimal},
    {rkCosmogramPriceMultiplier, false, TAccepts::Decimal},
    {rkCosmogramPriceDivisor, false, TAccepts::Decimal},
    {rkVortexRadius, false, TAccepts::Decimal},
    {rkDateIncrement, false, TAccepts::SignedDigits},
    {rkTimeIncrement, false, TAccepts::SignedDigits},
};

// Returns a pointer into the constant table, so it stays valid; nullptr means the key has no rule
// and its row is not filtered.
const TFilterRule* RuleOf(const QString& key) {
  for (const TFilterRule& rule : FilterRules) {
    const QLatin1String name(rule.Key);
    if (rule.Part ? key.contains(name) : key == name) return &rule;
  }
  return nullptr;
}

// Ctrl+A, Ctrl+C, Backspace, Enter, Ctrl+V, Ctrl+X and Esc pass every filter.
bool AlwaysAccepted(QChar ch) {
  switch (ch.unicode()) {
    case 1: case 3: case 8: case 13: case 22: case 24: case 27:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Judges one character without its position or neighbours: "1-2" passes a SignedDecimal row key by
// key, so the finished text still has to go through a reader.
bool SidebarCharacterAccepted(const QString& key, QChar ch, QChar decimalSeparator) {
  const TFilterRule* rule = RuleOf(key);
  if (rule == nullptr || AlwaysAccepted(ch)) return true;
  const bool digit = ch >= u'0' && ch <= u'9';
  switch (rule->Accepts) {
    case TAccepts::Digits:
      return digit;
    case TAccepts::SignedDecimal:
      return digit || ch == u'-' || ch == decimalSeparator;
    case TAccepts::Decimal:
      return digit || ch == decimalSeparator;
    case TAccepts::SignedDigits:
      return digit || ch == u'-';
  }
  return false;
}

namespace {

// The number the text means, not yet taken by a row.
std::optional<Extended> TypedNumber(const QString& text, QChar decimalSeparator) {
  // The shared reader takes "." and "," alike; here only the system's separator counts.
  QString t = text;
  // With "," as the separator, "1,5" becomes "1.5" for the reader, while a typed "1.5" is refused
  // instead of being taken as the same number.
  for (QChar& c : t) {
    if (c == decimalSeparator)
      c = u'.';
    else if (c == u'.' || c == u',')
      return std::nullopt;
  }
  if (t.count(u'.') > 1) return std::nullopt;
  Extended value = 0;
  if (!TryParseFloat(t, value)) return std::nullopt;
  return value;
}

}  // namespace

// Zero passes although it lies below SidebarNumberMin. Any other value that HoldSidebarNumber
// would move is refused, so the clamp serves here only as a range test.
std::optional<Extended> TakeSidebarNumber(Extended x) {
  if (!std::isfinite(x)) return std::nullopt;
  const Extended taken = RoundDecimal(x);
  if (taken != 0 && HoldSidebarNumber(taken) != taken) return std::nullopt;
  return taken;
}

// Gives nullopt when the sum is out of range and also when rounding leaves the value as it was, so
// a result always means a real change.
std::optional<Extended> StepSidebarNumber(Extended value, Extended step) {
  const std::optional<Extended> sum = TakeSidebarNumber(DecimalSum(value, step));
  if (!sum || *sum == value) return std::nullopt;
  return sum;
}

std::optional<Extended> ReadSidebarNumber(const QString& text, QChar decimalSeparator) {
  const std::optional<Extended> value = TypedNumber(text, decimalSeparator);
  return value ? TakeSidebarNumber(*value) : std::nullopt;
}

// Clamps the magnitude and puts the sign back. Zero has to leave early, or it would be raised to
// SidebarNumberMin.
Extended HoldSidebarNumber(Extended x) {
  if (x == 0 || !std::isfinite(x)) return x;
  const Extended magnitude = std::clamp(std::fabs(x), SidebarNumberMin, SidebarNumberMax);
  return x < 0 ? -magnitude : magnitude;
}

std::optional<int64_t> ReadSidebarWholeNumber(const QString& text, QChar decimalSeparator,
                                              int64_t min, int64_t max) {
  const std::optional<Extended> value = ReadSidebarNumber(text, decimalSeparator);
  // The limits are tested before rounding to a whole number: with a max of 59, 59.4 is refused
  // although it would round to 59.
  if (!value || *value < Extended(min) || *value > Extended(max)) return std::nullopt;
  // Within an int64 range, so nearbyint (half to even in the default mode) fits.
  return int64_t(std::nearbyint(*value));
}

QString SidebarNumberText(Extended x, QChar decimalSeparator) {
  // A copy, so the other separator does not reach the program's shared settings.
  TFormatSettings fs = FormatSettings;
  fs.DecimalSeparator = decimalSeparator;
  return FloatToPlainStr(x, fs);
}

// "UTC+05:30" loses its "UTC", "05:30:00" is parsed as a time, and "+05:30" is returned.
std::optional<QString> ReadSidebarTimeZone(const QString& text) {
  QString rest = text;
  const qsizetype utc = rest.indexOf(QLatin1String("UTC"));
  if (utc >= 0) rest.remove(utc, 3);
  if (rest.isEmpty() || (rest[0] != u'+' && rest[0] != u'-')) return std::nullopt;
  TDateTime t = 0;
  if (!TryParseDateTime(rest.mid(1) + QStringLiteral(":00"), t)) return std::nullopt;
  // In milliseconds, both ends included: from -12:00 to +13:00.
  const int64_t limit = (rest[0] == u'-' ? 12 : 13) * 3600000LL;
  const TTimeStamp stamp = DateTimeToTimeStamp(t);
  // A pure time falls on day zero, DateDelta; any other date means the text held more than hours
  // and minutes.
  if (stamp.Date != DateDelta || stamp.Time > limit) return std::nullopt;
  return rest.left(6);
}
