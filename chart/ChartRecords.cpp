/*
 * Supplies the name tables, the drawings' constructors and the filter that keeps label text within
 * what XML 1.0 can carry. DocumentText steps through a text by the lengths DocumentCharacter
 * reports, and the label constructor passes its text through it once. Text assigned to a label
 * afterwards does not go through the filter here.
 */
#include "chart/ChartRecords.h"

const std::array<const char*, PlanetCount> PlanetNames = {
    "Quote", "Sun", "Earth", "Moon", "Mercury", "Venus", "Mars", "Ceres",
    "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto", "Eris", "Summary", "Average"};

const std::array<const char*, 12> ZodiacSignNames = {
    "Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo",
    "Libra", "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

const std::array<const char*, 5> PriceKindImageNames = {
    "OpeningPrice", "HighestPrice", "MedianPrice", "LowestPrice", "ClosingPrice"};

TSegment::TSegment(TPoint from, TPoint to, bool selected, bool completed)
    : From(from), To(to), Completed(completed), Selected(selected) {}

namespace {

// The length of the character of text at i that XML 1.0 can carry: 1 or 2 units (a pair of
// surrogates), 0 for one it cannot.
qsizetype DocumentCharacter(const QString& text, qsizetype i) {
  const char16_t c = text[i].unicode();
  if (QChar::isHighSurrogate(c))
    return i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 0;
  if (QChar::isLowSurrogate(c)) return 0;
  if (c < 0x20) return c == u'\t' || c == u'\n' || c == u'\r' ? 1 : 0;
  return c == 0xFFFE || c == 0xFFFF ? 0 : 1;
}

}  // namespace

QString DocumentText(const QString& text) {
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype n = DocumentCharacter(text, i);
    if (n == 0) break;
    i += n;
  }
  // Text with nothing to drop is returned as it came; otherwise the good start is copied in one
  // piece and only the rest is filtered.
  if (i == text.size()) return text;
  QString kept = text.first(i);
  while (i < text.size()) {
    const qsizetype n = DocumentCharacter(text, i);
    if (n > 0) kept += QStringView(text).sliced(i, n);
    // A rejected unit still advances by one, or the loop would never end: a, U+0001, b becomes ab.
    i += n > 0 ? n : 1;
  }
  return kept;
}

TLabelObject::TLabelObject(const QString& text, TPoint position, bool selected)
    : TSegment(position, TPoint{0, 0}, selected, true), Text(DocumentText(text)) {
  Path.setFillRule(Qt::OddEvenFill);
}
