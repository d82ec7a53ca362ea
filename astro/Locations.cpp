#include "astro/Locations.h"

#include <algorithm>

#include "chart/DateUtils.h"

TLocations Locations;
QString CurrentCity;

namespace {

const QString UniversalOffset = QStringLiteral("+00:00");

// Milliseconds of the time stamp, the time of day cut to its minute: what formatting as
// "dd.mm.yyyy hh:nn:00" and reading back gives, without the text's year limits.
int64_t MinuteInstant(TDateTime value) {
  TTimeStamp ts = DateTimeToTimeStamp(value);
  ts.Time -= ts.Time % 60000;
  return TimeStampToMSecs(ts);
}

TDateTime ShiftByOffset(TDateTime value, int minutes) {
  // Hours first, then minutes, as the offset reads.
  const int hours = minutes / 60;
  return AddMinutes(AddHours(value, hours), minutes - hours * 60);
}

}  // namespace

bool ParseOffset(const QString& offset, int& minutes) {
  minutes = 0;
  if (offset.isEmpty()) return false;
  TDateTime time;
  if (!TryParseDateTime(offset.mid(1) + QStringLiteral(":00"), time)) return false;
  int h, m, s, ms;
  DecodeTime(time, h, m, s, ms);
  minutes = h * 60 + m;
  if (offset[0] == u'-') minutes = -minutes;
  return true;
}

void LocalToUniversal(TDateTime& dateTime, const QString& offset) {
  int minutes;
  ParseOffset(offset, minutes);
  dateTime = ShiftByOffset(dateTime, -minutes);
}

void UniversalToLocal(TDateTime& dateTime, const QString& offset) {
  int minutes;
  ParseOffset(offset, minutes);
  dateTime = ShiftByOffset(dateTime, minutes);
}

void TLocation::SetTimeZone(const QString& value) { TimeZone = value.left(6); }

bool TLocation::AddTimeZoneEntry(const QString& time, const QString& offset) {
  TDateTime local;
  int minutes;
  if (!TryParseDateTime(time + QStringLiteral(":00"), local) || !ParseOffset(offset, minutes))
    return false;
  TTimeZoneEntry entry;
  entry.Local = MinuteInstant(local);
  // The entry's UT instant: its local time under the offset in force before it.
  TDateTime universal = TimeStampToDateTime(MSecsToTimeStamp(entry.Local));
  LocalToUniversal(universal, FTable.empty() ? UniversalOffset : FTable.back().Offset);
  entry.Universal = MinuteInstant(universal);
  entry.Offset = offset;
  if (!FTable.empty()) {
    FLocalSorted = FLocalSorted && FTable.back().Local <= entry.Local;
    FUniversalSorted = FUniversalSorted && FTable.back().Universal <= entry.Universal;
  }
  FTable.push_back(std::move(entry));
  return true;
}

void TLocation::ClearTimeZoneTable() {
  FTable.clear();
  FLocalSorted = FUniversalSorted = true;
}

QString TLocation::Lookup(TColumn column, TDateTime value) const {
  const int64_t t = MinuteInstant(value);
  auto key = [column](const TTimeZoneEntry& e) {
    return column == tcLocal ? e.Local : e.Universal;
  };
  // The first entry that t has not passed; the table is walked in file order when it
  // is not ascending.
  size_t i = 0;
  if (column == tcLocal ? FLocalSorted : FUniversalSorted) {
    i = size_t(std::partition_point(FTable.begin(), FTable.end(),
                                    [&](const TTimeZoneEntry& e) { return key(e) < t; }) -
               FTable.begin());
  } else {
    while (i < FTable.size() && key(FTable[i]) < t) ++i;
  }
  if (i == FTable.size()) return TimeZone;
  if (key(FTable[i]) == t) return FTable[i].Offset;
  return i == 0 ? UniversalOffset : FTable[i - 1].Offset;
}

void TLocation::GetTimeZoneOffset(QString& offset, TDateTime localTime) const {
  offset = Lookup(tcLocal, localTime);
}

void TLocation::GetUniversalTimeZoneOffset(QString& offset, TDateTime universalTime) const {
  offset = Lookup(tcUniversal, universalTime);
}

TDateTime TLocation::ToUniversal(TDateTime local) const {
  QString offset;
  GetTimeZoneOffset(offset, local);
  LocalToUniversal(local, offset);
  return local;
}

TDateTime TLocation::ToLocal(TDateTime universal) const {
  QString offset;
  GetUniversalTimeZoneOffset(offset, universal);
  UniversalToLocal(universal, offset);
  return universal;
}

QStringList TLocations::Names() const {
  QStringList names;
  for (const TItem& item : FItems) names.append(item.Name);
  return names;
}

int TLocations::IndexOf(const QString& name) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

TLocation* TLocations::Find(const QString& name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : Object(i);
}

bool TLocations::Add(const QString& name, std::unique_ptr<TLocation> location) {
  if (IndexOf(name) >= 0) return false;
  FItems.push_back({name, std::move(location)});
  return true;
}

void TLocations::Insert(int index, const QString& name, std::unique_ptr<TLocation> location) {
  index = std::clamp(index, 0, Count());
  FItems.insert(FItems.begin() + index, TItem{name, std::move(location)});
}

void TLocations::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(), [](const TItem& a, const TItem& b) {
    return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
  });
}

TLocation* CurrentLocation() {
  if (TLocation* city = Locations.Find(CurrentCity)) return city;
  if (TLocation* user = Locations.Find(UserLocationName)) return user;
  return Locations.Count() > 0 ? Locations.Object(0) : nullptr;
}
