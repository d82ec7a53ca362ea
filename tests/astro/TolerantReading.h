// A time-zone entry read the slow way, through the tolerant date parser alone: what the
// fast reading of the written forms must agree with.
#pragma once

#include <optional>

#include "astro/Locations.h"
#include "chart/DateUtils.h"

inline int64_t TolerantMinuteInstant(TDateTime value) {
  TTimeStamp ts = DateTimeToTimeStamp(value);
  ts.Time -= ts.Time % 60000;
  return TimeStampToMSecs(ts);
}

inline std::optional<int> TolerantOffset(const QString& offset) {
  TDateTime time;
  if (offset.isEmpty() || !TryParseDateTime(offset.mid(1) + QStringLiteral(":00"), time))
    return std::nullopt;
  int h, m, s, ms;
  DecodeTime(time, h, m, s, ms);
  return offset[0] == u'-' ? -(h * 60 + m) : h * 60 + m;
}

// previous: the offset in minutes of the entry before, 0 for the first; it becomes this
// entry's offset.
inline std::optional<TTimeZoneEntry> TolerantEntry(const QString& time, const QString& offset,
                                                   int& previous) {
  TDateTime local;
  const std::optional<int> minutes = TolerantOffset(offset);
  if (!TryParseDateTime(time + QStringLiteral(":00"), local) || !minutes) return std::nullopt;
  TTimeZoneEntry entry;
  entry.Local = TolerantMinuteInstant(local);
  entry.Universal = TolerantMinuteInstant(
      AddMinutes(TimeStampToDateTime(MSecsToTimeStamp(entry.Local)), -previous));
  entry.Offset = offset;
  previous = *minutes;
  return entry;
}
