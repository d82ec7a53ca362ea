/*
 * Works out what a cosmogram shows from the longitudes stored in it: derived entries, lanes,
 * overlaps, movements and projection clashes. LayoutCosmogramPlanets comes first for a snapshot,
 * because it fills the quote, summary and average longitudes and clears the overlap marks to which
 * MarkRadixOverlaps then adds. RecalculateMovements compares the summary and average too, so both
 * snapshots need their layout before it. Results are written into the snapshots passed in, and the
 * loops over the planets skip the body given as leftOut.
 */
#include "chart/Cosmogram.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "chart/ChartHelpers.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"

namespace {

constexpr long double SecondsPerDay = 86400.0L;

// An optional sign followed by digits, read exactly into an Extended; false otherwise.
bool ReadInteger(const QString& text, Extended& value) {
  const QString s = text.trimmed();
  int i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
    negative = s[i] == u'-';
    ++i;
  }
  if (i == s.size()) return false;
  // Digits gather in an Extended, so a very long number loses precision instead of overflowing an
  // integer. The caller's value is written only once the whole text has passed.
  Extended v = 0;
  for (; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + Extended(c - u'0');
  }
  value = negative ? -v : v;
  return true;
}

bool Skipped(int index, int leftOut) { return index == leftOut; }

}  // namespace

// ---- Bodies and degrees -------------------------------------------------------------

int LeftOutBody(uint8_t cosmogramSystem) { return cosmogramSystem == 0 ? PlanetEarth : PlanetSun; }

uint8_t RulerInSystem(uint8_t ruler, uint8_t cosmogramSystem) {
  // A ruler that the system leaves out is replaced by its counterpart: in system 0 Earth becomes
  // the Sun, in the others the Sun becomes Earth.
  if (ruler != LeftOutBody(cosmogramSystem)) return ruler;
  return uint8_t(ruler == PlanetSun ? PlanetEarth : PlanetSun);
}

long double RoundedDegree(Extended longitude) {
  if (!std::isfinite(longitude)) return 0;
  // Under the default rounding mode halves go to the even neighbour, so 0.5 gives 0 and 1.5 gives
  // 2. The result is not reduced to one turn.
  return std::nearbyint(longitude);
}

long double WholeDegree(Extended longitude) {
  // The loose form keeps 360 distinct from 0: 359.7 gives 360, 0.2 gives 0 and -10 gives 350.
  return NormalizeAngle(RoundedDegree(longitude), false);
}

bool ShareWholeDegree(Extended a, Extended b) {
  if (WholeDegree(a) == WholeDegree(b)) return true;
  // 359.7 and 0.2 round to 360 and 0, unequal as whole degrees but the same place on the ring.
  return std::fabs(RoundedDegree(a) - RoundedDegree(b)) == 360;
}

int ZodiacSignIndex(Extended longitude) {
  // ReduceAngle can return 360, which the strict pass turns into 0, so a full turn falls in the
  // first sign.
  const Extended a = NormalizeAngle(ReduceAngle(longitude), true);  // [0, 360)
  const int sign = TruncOr<int>(a / 30, 0);
  return std::clamp(sign, 0, 11);
}

// ---- Moon phases ------------------------------------------------------------------------

namespace {

int NorthernMoonPhaseBin(double x) {
  // NaN fails every comparison below and would otherwise end up in bin 5.
  if (std::isnan(x)) return 0;
  // Both ends of the scale meet in this bin, so 0.95 and -0.95 agree. Nearer to zero the sign
  // decides: 0.5 gives 2, -0.5 gives 6.
  if (std::fabs(x) > 0.9375) return 4;
  if (x > 0.625) return 3;
  if (x > 0.375) return 2;
  if (x > 0.0625) return 1;
  if (x > -0.0625) return 0;
  if (x > -0.375) return 7;
  if (x > -0.625) return 6;
  return 5;  // -0.9375 <= x <= -0.625
}

}  // namespace

int MoonPhaseBin(double phase, bool southern) {
  const int bin = NorthernMoonPhaseBin(phase);
  // The southern view mirrors the order of the bins; the modulo brings MoonPhaseCount itself, the
  // mirror of bin 0, back to 0.
  return southern ? (MoonPhaseCount - bin) % MoonPhaseCount : bin;
}

QString MoonPhaseStem(int bin) {
  // The remainder of a negative bin is negative, so the count is added before the second modulo:
  // -1 selects the last name.
  return QString::fromLatin1(
      MoonPhaseNames[((bin % MoonPhaseCount) + MoonPhaseCount) % MoonPhaseCount]);
}

// ---- Quote, Summary and Average entries ---------------------------------------------------

Extended QuotePart(const QString& text, uint8_t priceMode, QChar decimalSeparator,
                   QChar groupSeparator) {
  QString s = text;
  // If both separators were the same character, removing the groups would also remove the decimal
  // separator.
  if (groupSeparator != decimalSeparator) s.remove(groupSeparator);
  // The parts are cut from the text, not calculated. With a decimal point, 1234.05 gives 1234 in
  // mode 0 and 5 in mode 1, and 12.50 gives 50 where 12.5 gives 5. Without a separator mode 1 has
  // an empty part, which reads as 0.
  if (priceMode == 0 || priceMode == 1) {
    const qsizetype at = s.indexOf(decimalSeparator);
    QString part;
    if (priceMode == 0)
      part = at < 0 ? s : s.left(at);
    else if (at >= 0)
      part = s.mid(at + 1);
    Extended v = 0;
    return ReadInteger(part, v) ? v : 0;
  }
  return ParseFloat(s);
}

Extended QuoteValue(const TCosmogram& cosmogram) {
  // A typed price is used whole; PriceMode applies to downloaded quotes only.
  if (!cosmogram.HasTicker()) return cosmogram.PriceValue;
  const Extended quote =
      cosmogram.Market < cosmogram.Quotes.size() ? cosmogram.Quotes[cosmogram.Market] : -1;
  return QuotePart(FormatQuote(cosmogram, quote), cosmogram.PriceMode,
                   FormatSettings.DecimalSeparator, FormatSettings.ThousandSeparator);
}

Extended ScaledQuote(Extended value, Extended multiplier, Extended divisor) {
  // A zero factor means no scaling, and the value is then not reduced either: 400 stays 400, while
  // a multiplier and divisor of 1 give 40.
  if (multiplier == 0 || divisor == 0) return value;
  return ReduceAngle(value * multiplier / divisor);
}

Extended SummaryLongitude(const TCosmogram& cosmogram, int leftOut) {
  Extended sum = 0;
  for (int i = PlanetSun; i <= PlanetEris; ++i)
    if (!Skipped(i, leftOut) && cosmogram.SummaryInclude[i] && !cosmogram.Planets[i].NoData) sum += cosmogram.Planets[i].Longitude;
  // 350 + 20 gives 10. A sum of exactly 360 stays 360, and with nothing included the result is 0.
  return ReduceAngle(sum);
}

Extended AverageLongitude(const TCosmogram& cosmogram, int leftOut) {
  Extended sum = 0;
  int count = 0;
  for (int i = PlanetSun; i <= PlanetEris; ++i) {
    if (Skipped(i, leftOut) || !cosmogram.AverageInclude[i] || cosmogram.Planets[i].NoData) continue;
    sum += cosmogram.Planets[i].Longitude;
    ++count;
  }
  // This is the arithmetic mean, not a mean direction: 350 and 10 give 180.
  return count == 0 ? 0 : ReduceAngle(sum / count);
}

// ---- Stacking into lanes -----------------------------------------------------------------

int StackingGap(uint8_t size) { return size >= 10 ? 3 : 5; }

bool ComparePlanetPosition(const TPlanet& a, const TPlanet& b) {
  // 360 sorts as 0: entries at 0 and 360 share a place and go by index, which keeps
  // the order strict.
  auto key = [](const TPlanet& p) {
    const long double w = WholeDegree(p.Longitude);
    return w == 360 ? 0.0L : w;
  };
  const long double ka = key(a), kb = key(b);
  if (ka != kb) return ka < kb;
  return a.Index < b.Index;
}

namespace {

void MarkOwnOverlaps(TCosmogram& cosmogram, int leftOut) {
  auto& p = cosmogram.Planets;
  for (int k = 0; k < PlanetCount; ++k) {
    // An entry already marked is passed over, so the first of a group stays unmarked: with entries
    // 2, 5 and 9 on one degree, 2 marks the other two and keeps its own flag clear.
    if (Skipped(k, leftOut) || !Placed(p[k]) || p[k].Overlapped) continue;
    for (int j = 0; j < PlanetCount; ++j)
      if (j != k && !Skipped(j, leftOut) && Placed(p[j]) &&
          ShareWholeDegree(p[k].Longitude, p[j].Longitude))
        p[j].Overlapped = true;
  }
}

}  // namespace

void LayoutCosmogramPlanets(TCosmogram& cosmogram, int leftOut, uint8_t size) {
  auto& planets = cosmogram.Planets;
  cosmogram.LevelCount = 1;

  // These entries must be filled before the sort, which places them by longitude. A quote of zero
  // or less hides its entry.
  const Extended quote = QuoteValue(cosmogram);
  planets[PlanetQuote].Visible = quote > 0;
  planets[PlanetQuote].Longitude = ScaledQuote(quote, cosmogram.Multiplier, cosmogram.Divisor);
  planets[PlanetSummary].Longitude = SummaryLongitude(cosmogram, leftOut);
  planets[PlanetAverage].Longitude = AverageLongitude(cosmogram, leftOut);

  std::vector<int> shown;  // indices into planets, in ring order after the sort
  for (int i = 0; i < PlanetCount; ++i) {
    if (Skipped(i, leftOut)) continue;
    // The sort breaks ties by Index, so it has to be set beforehand.
    planets[i].Index = uint8_t(i);
    planets[i].Level = 1;
    planets[i].Overlapped = false;
    if (Placed(planets[i])) shown.push_back(i);
  }
  std::sort(shown.begin(), shown.end(),
            [&](int a, int b) { return ComparePlanetPosition(planets[a], planets[b]); });

  const long double gap = StackingGap(size);
  const size_t n = shown.size();
  if (n > 1) {
    for (size_t k = 0; k < n; ++k) {
      TPlanet& entry = planets[shown[k]];
      // The ring is closed, so the first entry is compared with the last, whose level is still 1
      // at that point. With a gap of 3, entries at 1, 100 and 359 get levels 2, 1 and 1, because
      // 358 is at least 357.
      const TPlanet& before = planets[shown[k == 0 ? n - 1 : k - 1]];
      const long double d = NormalizeAngle(
          std::fabs(RoundedDegree(entry.Longitude) - RoundedDegree(before.Longitude)), false);
      if (d <= gap || d >= 360 - gap) entry.Level = uint8_t(before.Level + 1);
      cosmogram.LevelCount = std::max(cosmogram.LevelCount, entry.Level);
    }
  }
  // The stored count is one more than the highest level in use, so even an empty ring has 2.
  cosmogram.LevelCount = uint8_t(cosmogram.LevelCount + 1);

  MarkOwnOverlaps(cosmogram, leftOut);
}

void MarkRadixOverlaps(TCosmogram& radix, const TCosmogram& transit, int leftOut) {
  for (int i = 0; i < PlanetCount; ++i) {
    TPlanet& r = radix.Planets[i];
    if (Skipped(i, leftOut) || !Placed(r)) continue;
    for (int j = 0; j < PlanetCount; ++j) {
      const TPlanet& t = transit.Planets[j];
      if (!Skipped(j, leftOut) && Placed(t) && ShareWholeDegree(r.Longitude, t.Longitude)) {
        // Marks are only added here, so the radix must have had its own layout before; a later one
        // would clear them.
        r.Overlapped = true;
        break;
      }
    }
  }
}

// ---- Movements -------------------------------------------------------------------------------

long double SnapshotMoment(const TCosmogram& cosmogram, TDateTime now) {
  // Today and Now each replace their own half, so a fixed date can be combined with the current
  // time.
  const TTimeStamp day = DateTimeToTimeStamp(cosmogram.Today ? now : cosmogram.Date);
  const TTimeStamp time = DateTimeToTimeStamp(cosmogram.Now ? now : cosmogram.Time);
  return (long double)(day.Date) * SecondsPerDay + (long double)(time.Time / 1000);
}

long double WholeDaysBetween(long double moment1, long double moment2) {
  return std::trunc(std::fabs(moment1 - moment2) / SecondsPerDay);
}

long double PlanetMovement(int body, Extended first, Extended second, long double firstMoment,
                           long double secondMoment) {
  const long double f = RoundedDegree(first), s = RoundedDegree(second);
  const long double m = std::fabs(s - f);
  long double movement;
  // The movement is counted forward through the degrees from the earlier snapshot to the later:
  // 350 then 10 gives 360 - 340 = 20.
  if (firstMoment < secondMoment)
    movement = s >= f ? m : 360 - m;
  else
    movement = f >= s ? m : 360 - m;
  const int limit = body >= 0 && body < PlanetCount ? RetrogradeDayLimits[body] : -1;
  // Within the body's day limit a nearly full turn is taken as a short backward move: 10 then 350
  // gives 340 and becomes 20. A negative limit switches this off.
  if (limit >= 0 && WholeDaysBetween(firstMoment, secondMoment) <= limit && movement >= 300 &&
      movement <= 360)
    movement = 360 - movement;
  return movement;
}

void ColorMovements(TCosmogram& transit, int leftOut, const std::array<TColor, 7>& colors) {
  std::vector<TPlanet*> list;
  for (int i = 1; i < PlanetCount; ++i) {
    if (Skipped(i, leftOut)) continue;
    transit.Planets[i].MovementColor = NoMovementGroup;
    list.push_back(&transit.Planets[i]);
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const TPlanet* a, const TPlanet* b) { return a->Movement > b->Movement; });

  // From the smallest movement up: equal neighbours share the current colour, and the
  // colour moves on once a group has ended.
  if (list.size() < 2) return;
  size_t color = 0;
  const size_t last = list.size() - 1;
  // For movements 20, 20, 5, 5, 0 the zero is skipped, the fives take the first colour and the
  // twenties the second. An entry without an equal keeps NoMovementGroup. Groups beyond the last
  // colour share it.
  for (size_t k = last; k >= 1; --k) {
    const int32_t movement = list[k]->Movement;
    if (movement == 0) continue;
    if (movement == list[k - 1]->Movement) {
      list[k]->MovementColor = list[k - 1]->MovementColor = colors[color];
    } else if (k != last && movement == list[k + 1]->Movement) {
      color = std::min(color + 1, colors.size() - 1);
    }
  }
}

void RecalculateMovements(const TCosmogram& radix, TCosmogram& transit, int leftOut, TDateTime now,
                          const std::array<TColor, 7>& colors) {
  // Both moments use the same now, so two live snapshots come out as simultaneous.
  const long double radixMoment = SnapshotMoment(radix, now);
  const long double transitMoment = SnapshotMoment(transit, now);
  for (int i = 1; i < PlanetCount; ++i) {
    if (Skipped(i, leftOut)) continue;
    if (radix.Planets[i].NoData || transit.Planets[i].NoData) {
      // Zero also keeps the entry out of the colour groups.
      transit.Planets[i].Movement = 0;
      continue;
    }
    const long double movement = PlanetMovement(
        i, radix.Planets[i].Longitude, transit.Planets[i].Longitude, radixMoment, transitMoment);
    transit.Planets[i].Movement = TruncClamped<int32_t>(movement);
  }
  ColorMovements(transit, leftOut, colors);
}

// ---- Projection clashes ------------------------------------------------------------------------

void MarkProjectionClashes(TCosmogram& cosmogram, int leftOut) {
  auto& p = cosmogram.Planets;
  for (int i = PlanetSun; i <= PlanetEris; ++i)
    if (!Skipped(i, leftOut)) p[i].ProjectionClash = false;
  for (int i = PlanetSun; i <= PlanetEris; ++i) {
    // As with overlaps, the first entry of a clashing group stays unmarked. Whole degrees are
    // compared directly, so 360 and 0 do not clash here.
    if (Skipped(i, leftOut) || !Projected(p[i]) || p[i].ProjectionClash) continue;
    for (int j = PlanetSun; j <= PlanetEris; ++j)
      if (j != i && !Skipped(j, leftOut) && Projected(p[j]) &&
          WholeDegree(p[j].Longitude) == WholeDegree(p[i].Longitude))
        p[j].ProjectionClash = true;
  }
}

void MarkCrossProjectionClashes(const TCosmogram& active, TCosmogram& inactive, int leftOut) {
  for (int i = PlanetSun; i <= PlanetEris; ++i) {
    TPlanet& p = inactive.Planets[i];
    if (Skipped(i, leftOut) || !Projected(p)) continue;
    for (int j = PlanetSun; j <= PlanetEris; ++j) {
      const TPlanet& a = active.Planets[j];
      if (!Skipped(j, leftOut) && Projected(a) &&
          WholeDegree(a.Longitude) == WholeDegree(p.Longitude)) {
        // Only the inactive snapshot is changed. MarkProjectionClashes resets these flags, so it
        // must run on that snapshot before this.
        p.ProjectionClash = true;
        break;
      }
    }
  }
}
