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

TLabelObject::TLabelObject(const QString& text, TPoint position, bool selected)
    : TSegment(position, TPoint{0, 0}, selected, true), Text(text) {
  Path.setFillRule(Qt::OddEvenFill);
}
