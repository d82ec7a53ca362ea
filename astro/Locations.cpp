#include "astro/Locations.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "chart/DateUtils.h"
#include "resources/Icons.h"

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

namespace {

// A country names its events file; anything that could leave the History folder does not.
bool IsPlainFileName(const QString& name) {
  return !name.isEmpty() && name != u'.' && name != QStringLiteral("..") &&
         !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

}  // namespace

void ReadLocation(TLocation& city, const TXmlNode& root, QStringList& failures,
                  const QString& fileName) {
  city.Country = root.ReadAttributeString(QStringLiteral("Country"));
  const TXmlNode coordinates = root.FindNode(QStringLiteral("Coordinates"));
  const TXmlNode latitude = coordinates.FindNode(QStringLiteral("Latitude"));
  city.LatitudeDegrees = int16_t(latitude.ReadAttributeInteger(QStringLiteral("Degrees"), 0));
  city.LatitudeMinutes = int16_t(latitude.ReadAttributeInteger(QStringLiteral("Minutes"), 0));
  city.LatitudeDirection =
      latitude.ReadAttributeString(QStringLiteral("Direction"), QStringLiteral("North"));
  const TXmlNode longitude = coordinates.FindNode(QStringLiteral("Longitude"));
  city.LongitudeDegrees = int16_t(longitude.ReadAttributeInteger(QStringLiteral("Degrees"), 0));
  city.LongitudeMinutes = int16_t(longitude.ReadAttributeInteger(QStringLiteral("Minutes"), 0));
  city.LongitudeDirection =
      longitude.ReadAttributeString(QStringLiteral("Direction"), QStringLiteral("West"));
  const TXmlNode timeZone = root.FindNode(QStringLiteral("TimeZone"));
  city.SetTimeZone(timeZone.ReadAttributeString(QStringLiteral("Value"), QStringLiteral("+00:00")));
  city.ClearTimeZoneTable();
  int index = 0;
  for (const TXmlNode& entry : timeZone.Nodes()) {
    const QString time = entry.ReadAttributeString(QStringLiteral("Time"));
    const QString offset = entry.ReadAttributeString(QStringLiteral("Offset"));
    if (!city.AddTimeZoneEntry(time, offset)) {
      const QString message = QStringLiteral("%1: time-zone entry %2 (\"%3\", \"%4\") does not read; dropped")
                                  .arg(fileName).arg(index + 1).arg(time, offset);
      qWarning("%s", qPrintable(message));
      failures.append(message);
    }
    ++index;
  }
}

TLocationsReport LoadLocations(const QString& programFolder) {
  TLocationsReport report;
  Locations.Clear();
  const QDir folder(QDir(programFolder).filePath(QStringLiteral("Locations")));
  const QStringList files =
      folder.entryList({QStringLiteral("*.loc")}, QDir::Files | QDir::Hidden | QDir::System,
                       QDir::NoSort);
  for (const QString& file : files) {
    const QString name = QFileInfo(file).completeBaseName();
    if (Locations.IndexOf(name) >= 0 || name.compare(UserLocationName, Qt::CaseInsensitive) == 0)
      continue;
    auto city = std::make_unique<TLocation>();
    QString error;
    if (!city->Document.LoadFromFile(folder.filePath(file), &error)) {
      report.Failures.append(QStringLiteral("%1: %2").arg(folder.filePath(file), error));
      continue;
    }
    ReadLocation(*city, city->Document.Root(), report.Failures, folder.filePath(file));

    const QString flag = folder.filePath(name + QStringLiteral(".png"));
    if (QFileInfo(flag).isFile()) city->Flag.load(flag);

    if (IsPlainFileName(city->Country)) {
      const QString events =
          folder.filePath(QStringLiteral("History/") + city->Country + QStringLiteral(".hst"));
      if (QFileInfo(events).isFile()) {
        if (city->History.LoadFromFile(events, &error)) {
          city->HasHistory = city->History.Root().NodeCount() > 0;
        } else {
          city->History.Clear();
          report.Failures.append(QStringLiteral("%1: %2").arg(events, error));
        }
      }
    } else if (!city->Country.isEmpty()) {
      report.Failures.append(
          QStringLiteral("%1: country \"%2\" names no events file").arg(folder.filePath(file), city->Country));
    }
    Locations.Add(name, std::move(city));
  }
  Locations.Sort();
  auto user = std::make_unique<TLocation>();
  user->Flag = LoadIcon(UserLocationName);
  Locations.Insert(0, UserLocationName, std::move(user));
  return report;
}
