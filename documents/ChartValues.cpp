/*
 * Converts chart values to their document texts and back, and applies the conversions to XML
 * attributes and child elements. Most readers fetch the stored or default text first and then pass
 * it to a DocTo function, while the integer readers take their default as a number. Writers go the
 * other way, formatting the value with a Doc function before storing it. The date and time writers
 * share one set of format settings, built on first use.
 */
#include "documents/ChartValues.h"

#include <climits>

#include "chart/ChartHelpers.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"

namespace {

// Fixed settings: a document reads the same whatever the interface language or locale.
const TFormatSettings& DocumentFormatSettings() {
  static const TFormatSettings settings = DefaultLocaleFormatSettings();
  return settings;
}

}  // namespace

QString DocBool(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

// The number test comes first, so "0" is false and "-1" or "0.5" is true. Text that is neither a
// number nor Yes or No has no fallback, and a bad default text throws just as a bad stored one
// does.
bool DocToBool(const QString& text) {
  Extended number = 0;
  if (TryParseFloat(text, number)) return number != 0;
  if (text.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0) return false;
  throw EXmlError(QStringLiteral("\"%1\" is not a valid Boolean value").arg(text));
}

QString DocInt(long long value) { return QString::number(value); }

// Accepts blanks at the ends, one optional sign and then ASCII digits only. On failure value is
// left untouched; a number too large is no failure but is clamped to the nearest limit.
bool TryDocToInt64(const QString& text, long long& value) {
  const QString t = text.trimmed();
  qsizetype i = 0;
  const bool negative = i < t.size() && t[i] == u'-';
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
  // Rejects an empty text and a lone sign, which would otherwise read as 0.
  if (i == t.size()) return false;
  // Held as a negative magnitude, which reaches LLONG_MIN.
  long long v = 0;
  bool saturated = false;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    if (c < u'0' || c > u'9') return false;
    // Tests before multiplying, since signed overflow is undefined. Division truncates toward
    // zero, which makes the bound exact: with v at -922337203685477580, a next digit 8 still fits
    // and gives LLONG_MIN, while 9 saturates. The loop goes on after saturation so that a later
    // non-digit still makes the text invalid.
    if (v < (LLONG_MIN + (c - u'0')) / 10) saturated = true;
    if (!saturated) v = v * 10 - (c - u'0');
  }
  // LLONG_MIN has no positive counterpart, so "9223372036854775808" without a minus gives
  // LLONG_MAX instead of being negated.
  if (negative) value = saturated ? LLONG_MIN : v;
  else value = saturated || v == LLONG_MIN ? LLONG_MAX : -v;
  return true;
}

long long DocToInt64(const QString& text, long long def) {
  long long value = 0;
  return TryDocToInt64(text, value) ? value : def;
}

QString DocReal(Extended value) { return XmlFloatToStr(value); }

Extended DocToReal(const QString& text) { return ParseFloat(text); }

QString DocDate(TDateTime value) {
  return FormatDateTime(QStringLiteral("dd.mm.yyyy"), value, DocumentFormatSettings());
}

QString DocDateTime(TDateTime value) {
  // Seconds are not part of the written form, so a value with seconds does not survive saving and
  // reading unchanged.
  return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), value, DocumentFormatSettings());
}

QString DocTime(TDateTime value) {
  return FormatDateTime(QStringLiteral("hh:nn"), value, DocumentFormatSettings());
}

TDateTime DocToDateTime(const QString& text) { return ParseDateTime(text); }

QString DocToday(TDateTime now) { return DocDate(now); }

QString DocColor(TColor color) { return ColorToName(color); }

// The range is checked in 64 bits before the cast, because narrowing first could turn a huge index
// into a valid one. Index 4 in DatePeriodNames gives "None", which DocToName reads back as its
// fallback.
QString DocName(TNameTable names, long long index) {
  if (index < 0 || index >= static_cast<long long>(names.size())) return DocNoneName;
  return IndexToName(names, static_cast<int>(index), DocNoneName);
}

int DocToName(TNameTable names, const QString& text, int fallback) {
  return NameToIndex(names, text, fallback);
}

TColor DocToColor(const QString& name) { return ColorByName(name); }

QString ReadDocText(const TXmlNode& node, const QString& attribute, const QString& defaultText) {
  return node.ReadAttributeString(attribute, defaultText);
}

bool ReadDocBool(const TXmlNode& node, const QString& attribute, const QString& defaultText) {
  return DocToBool(ReadDocText(node, attribute, defaultText));
}

int ReadDocInt(const TXmlNode& node, const QString& attribute, int def) {
  return node.ReadAttributeInteger(attribute, def);
}

// Takes no default text: an empty or malformed attribute is rejected by TryDocToInt64 and so gives
// def, while an oversized number gives the limit.
long long ReadDocInt64(const TXmlNode& node, const QString& attribute, long long def) {
  return DocToInt64(node.ReadAttributeString(attribute), def);
}

Extended ReadDocReal(const TXmlNode& node, const QString& attribute, const QString& defaultText) {
  return DocToReal(ReadDocText(node, attribute, defaultText));
}

TDateTime ReadDocDateTime(const TXmlNode& node, const QString& attribute,
                          const QString& defaultText) {
  return DocToDateTime(ReadDocText(node, attribute, defaultText));
}

TColor ReadDocColor(const TXmlNode& parent, const QString& childName, const QString& defaultName) {
  return DocToColor(parent.ReadString(childName, defaultName));
}

int ReadDocName(const TXmlNode& node, const QString& attribute, TNameTable names,
                const QString& defaultText, int fallback) {
  return DocToName(names, ReadDocText(node, attribute, defaultText), fallback);
}

Extended ReadDocRealText(const TXmlNode& node) { return DocToReal(node.Value()); }

void WriteDocBool(TXmlNode node, const QString& attribute, bool value) {
  node.WriteAttributeString(attribute, DocBool(value));
}

void WriteDocInt(TXmlNode node, const QString& attribute, long long value) {
  node.WriteAttributeString(attribute, DocInt(value));
}

void WriteDocReal(TXmlNode node, const QString& attribute, Extended value) {
  node.WriteAttributeString(attribute, DocReal(value));
}

void WriteDocDate(TXmlNode node, const QString& attribute, TDateTime value) {
  node.WriteAttributeString(attribute, DocDate(value));
}

void WriteDocDateTime(TXmlNode node, const QString& attribute, TDateTime value) {
  node.WriteAttributeString(attribute, DocDateTime(value));
}

void WriteDocTime(TXmlNode node, const QString& attribute, TDateTime value) {
  node.WriteAttributeString(attribute, DocTime(value));
}

void WriteDocText(TXmlNode node, const QString& attribute, const QString& value) {
  node.WriteAttributeString(attribute, value);
}

void WriteDocName(TXmlNode node, const QString& attribute, TNameTable names, long long index) {
  node.WriteAttributeString(attribute, DocName(names, index));
}

void WriteDocColor(TXmlNode parent, const QString& childName, TColor color) {
  parent.WriteString(childName, DocColor(color));
}
