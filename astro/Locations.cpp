/*
 * Loads the cities from the program's Locations folder and converts date-times between a city's
 * local time and UT. Each city has a table of offset changes, keyed both by local time and by UT,
 * and a conversion looks up the offset in the column that matches its input. PrefetchLocations may
 * start the reading on a worker thread; LoadLocations collects that result, or reads on its own,
 * and then replaces the global list. Entries are appended in file order, because each one's UT
 * instant depends on the offset before it.
 */
#include "astro/Locations.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <future>
#include <mutex>
#include <system_error>

#include "chart/DateUtils.h"
#include "platform/RegularFile.h"
#include "platform/Utf8Text.h"
#include "resources/Icons.h"
#include "resources/Resources.h"

// LoadLocations replaces the whole list, so pointers from Find or CurrentLocation must be fetched
// again after it.
TLocations Locations;
QString CurrentCity;

namespace {

// In force before a table's first entry; it agrees with the zero from which AppendEntry starts.
const QString UniversalOffset = QStringLiteral("+00:00");

constexpr int64_t MSecsPerMinute = 60000;

// Milliseconds of the time stamp, the time of day cut to its minute: what formatting as
// "dd.mm.yyyy hh:nn:00" and reading back gives, without the text's year limits.
int64_t MinuteInstant(TDateTime value) {
  TTimeStamp ts = DateTimeToTimeStamp(value);
  // 10:15:42.500 is 36942500 ms; less the remainder 42500 it is 36900000, or 10:15.
  ts.Time -= ts.Time % 60000;
  return TimeStampToMSecs(ts);
}

TDateTime ShiftByOffset(TDateTime value, int minutes) {
  // Hours first, then minutes, as the offset reads.
  const int hours = minutes / 60;
  return AddMinutes(AddHours(value, hours), minutes - hours * 60);
}

// The written forms of the files, "dd.mm.yyyy hh:nn" and a sign with "hh:mm", read
// straight from their characters; the tolerant parser, which reads them the same, is
// far slower and serves every other form.
template <typename Char>
int Digits(const Char* s, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i) {
    // Callers' range checks turn the -1 into a refusal.
    if (s[i] < Char('0') || s[i] > Char('9')) return -1;
    value = value * 10 + int(s[i] - Char('0'));
  }
  return value;
}

template <typename Char>
bool WrittenTime(const Char* s, size_t size, int64_t& instant) {
  // The length is tested first, so that the fixed positions below lie inside the text.
  if (size != 16 || s[2] != Char('.') || s[5] != Char('.') || s[10] != Char(' ') ||
      s[13] != Char(':'))
    return false;
  const int day = Digits(s, 2), month = Digits(s + 3, 2), year = Digits(s + 6, 4);
  const int hour = Digits(s + 11, 2), minute = Digits(s + 14, 2);
  // The month is checked before DaysInAMonth gets it.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59)
    return false;
  // This must stay on the same scale as MinuteInstant, since Lookup compares the two. A time of
  // 08:30 adds 510 minutes, or 30600000 ms.
  instant = CivilToDayNumber(year, month, day) * MSecsPerDay + (hour * 60 + minute) * MSecsPerMinute;
  return true;
}

template <typename Char>
bool WrittenOffset(const Char* s, size_t size, int& minutes) {
  if (size != 6 || s[3] != Char(':')) return false;
  const int hour = Digits(s + 1, 2), minute = Digits(s + 4, 2);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
  minutes = hour * 60 + minute;
  // "-05:30" gives 330, then -330. A first character other than a minus counts as plus.
  if (s[0] == Char('-')) minutes = -minutes;
  return true;
}

// An entry's Time: its minute instant.
bool ReadEntryTime(const QString& time, int64_t& instant) {
  if (WrittenTime(time.utf16(), size_t(time.size()), instant)) return true;
  TDateTime local;
  // The tolerant form gets seconds appended to make a full date and time; MinuteInstant then
  // brings it to the same minute scale as the fast path.
  if (!TryParseDateTime(time + QStringLiteral(":00"), local)) return false;
  instant = MinuteInstant(local);
  return true;
}

}  // namespace

bool ParseOffset(const QString& offset, int& minutes) {
  // Zero is set before any test, so the two conversions below, which ignore the result, shift by
  // nothing when the offset does not read.
  minutes = 0;
  if (offset.isEmpty()) return false;
  if (WrittenOffset(offset.utf16(), size_t(offset.size()), minutes)) return true;
  TDateTime time;
  // The sign is taken off and the rest read as a time of day; the sign is applied at the end.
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
  // Local time is ahead of UT by the offset, so it is subtracted: 14:00 at +02:00 is 12:00 UT.
  dateTime = ShiftByOffset(dateTime, -minutes);
}

void UniversalToLocal(TDateTime& dateTime, const QString& offset) {
  int minutes;
  ParseOffset(offset, minutes);
  dateTime = ShiftByOffset(dateTime, minutes);
}

// Six characters hold a sign and "hh:mm".
void TLocation::SetTimeZone(const QString& value) { TimeZone = value.left(6); }

bool TLocation::AddTimeZoneEntry(const QString& time, const QString& offset) {
  int64_t local;
  int minutes;
  // Both texts must read before anything is appended, so a refused entry leaves the table and the
  // running offset as they were.
  if (!ReadEntryTime(time, local) || !ParseOffset(offset, minutes)) return false;
  AppendEntry(local, minutes, offset);
  return true;
}

void TLocation::AppendEntry(int64_t local, int minutes, const QString& offset) {
  TTimeZoneEntry entry;
  entry.Local = local;
  // The entry's UT instant: its local time under the offset in force before it.
  entry.Universal = local - int64_t(FLastMinutes) * MSecsPerMinute;
  entry.Offset = offset;
  if (!FTable.empty()) {
    // The columns are tracked apart, since UT can step back while local time ascends: after an
    // entry at 00:00 that sets +02:00, one at 01:00 falls on 23:00 UT of the day before. Once
    // false, a flag stays so until the table is cleared.
    FLocalSorted = FLocalSorted && FTable.back().Local <= entry.Local;
    FUniversalSorted = FUniversalSorted && FTable.back().Universal <= entry.Universal;
  }
  FTable.push_back(std::move(entry));
  FLastMinutes = minutes;
}

void TLocation::ClearTimeZoneTable() {
  FTable.clear();
  FLocalSorted = FUniversalSorted = true;
  // The next first entry is again taken as UT.
  FLastMinutes = 0;
}

// Finds the offset in force at value, to the minute. An exact hit gives that entry's own offset, a
// time between two entries the earlier one's, and a time before the first +00:00. Past the last
// entry, or with an empty table, the city's TimeZone applies, not the last entry's offset.
QString TLocation::Lookup(TColumn column, TDateTime value) const {
  const int64_t t = MinuteInstant(value);
  auto key = [column](const TTimeZoneEntry& e) {
    return column == tcLocal ? e.Local : e.Universal;
  };
  // The first entry that t has not passed; the table is walked in file order when it
  // is not ascending.
  size_t i = 0;
  // Halving needs ascending keys. Both ways stop at the first entry not before t, so among equal
  // keys the first one wins.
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

// When clocks go back from 03:00 to 02:00, the entry stands at local 03:00, so 02:30, which occurs
// twice, is read under the offset before the change.
TDateTime TLocation::ToUniversal(TDateTime local) const {
  QString offset;
  GetTimeZoneOffset(offset, local);
  LocalToUniversal(local, offset);
  return local;
}

// The UT column is searched here, because the local time is not known yet.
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

// Names match whatever their case; -1 means none.
int TLocations::IndexOf(const QString& name) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

// The list keeps ownership of the result.
TLocation* TLocations::Find(const QString& name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : Object(i);
}

bool TLocations::Add(const QString& name, std::unique_ptr<TLocation> location) {
  // A refused location is destroyed with the argument that owns it.
  if (IndexOf(name) >= 0) return false;
  FItems.push_back({name, std::move(location)});
  return true;
}

void TLocations::Insert(int index, const QString& name, std::unique_ptr<TLocation> location) {
  // An index below 0 inserts at the front, one past the end appends. Unlike Add, this does not
  // look for a duplicate name.
  index = std::clamp(index, 0, Count());
  FItems.insert(FItems.begin() + index, TItem{name, std::move(location)});
}

void TLocations::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(), [](const TItem& a, const TItem& b) {
    return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
  });
}

// Falls back from the chosen city to the user's location, then to the first in the list; null only
// when the list is empty.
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
  // Reading into a city that already has a table starts it afresh.
  city.ClearTimeZoneTable();
  // Most entries repeat one of a few offsets: their texts are shared.
  std::vector<std::pair<QByteArray, QString>> offsets;
  // The reference points into the vector and holds only until the next call; AppendEntry copies
  // the text before then.
  const auto offsetText = [&offsets](const char* raw, size_t size) -> const QString& {
    const QByteArrayView bytes(raw, qsizetype(size));
    for (const auto& known : offsets)
      if (known.first == bytes) return known.second;
    // At 16 texts the oldest makes room, which keeps the linear search short.
    if (offsets.size() == 16) offsets.erase(offsets.begin());
    offsets.emplace_back(bytes.toByteArray(), Utf8Text(bytes));
    return offsets.back().second;
  };
  size_t count = 0;
  // Elements are counted first so that the table can be reserved in one go.
  for (pugi::xml_node entry = timeZone.Handle().first_child(); entry; entry = entry.next_sibling())
    count += entry.type() == pugi::node_element;
  city.ReserveTimeZoneTable(count);
  int index = 0;
  for (pugi::xml_node entry = timeZone.Handle().first_child(); entry;
       entry = entry.next_sibling()) {
    // Comments and stray text between entries are skipped and do not count in the index.
    if (entry.type() != pugi::node_element) continue;
    // A missing attribute gives an empty string, not null, so strlen is fine and the entry then
    // fails to read.
    const char* time = entry.attribute("Time").value();
    const char* offset = entry.attribute("Offset").value();
    const size_t timeSize = strlen(time), offsetSize = strlen(offset);
    int64_t local;
    int minutes;
    // If either text is not in the plain form, both go through the tolerant reading.
    if (WrittenTime(time, timeSize, local) && WrittenOffset(offset, offsetSize, minutes)) {
      city.AppendEntry(local, minutes, offsetText(offset, offsetSize));
    } else if (!city.AddTimeZoneEntry(Utf8Text(time), Utf8Text(offset))) {
      // A dropped entry does not stop the reading; the next one's UT instant builds on the last
      // accepted offset.
      const QString message = QStringLiteral("%1: time-zone entry %2 (\"%3\", \"%4\") does not read; dropped")
                                  .arg(fileName).arg(index + 1)
                                  .arg(Utf8Text(time), Utf8Text(offset));
      qWarning("%s", qPrintable(message));
      failures.append(message);
    }
    // Dropped entries count too, so the number in a message is the element's place in the file.
    ++index;
  }
}

namespace {

struct TLocationsRead {
  TLocations List;
  TLocationsReport Report;
};

// Fills a list of its own and leaves the global Locations alone, so that it can run on the worker
// thread while the program uses that list.
TLocationsRead ReadLocations(const QString& programFolder) {
  TLocationsRead read;
  TLocations& list = read.List;
  TLocationsReport& report = read.Report;
  const QDir folder(QDir(programFolder).filePath(QStringLiteral("Locations")));
  const QStringList files =
      folder.entryList({QStringLiteral("*.loc")}, QDir::Files | QDir::Hidden | QDir::System,
                       QDir::NoSort);
  for (const QString& file : files) {
    // Only the last suffix goes: "St. Louis.loc" gives "St. Louis".
    const QString name = QFileInfo(file).completeBaseName();
    // Of names that differ only in case, the first in directory order stays. The user location's
    // name is reserved for the entry inserted at the end.
    if (list.IndexOf(name) >= 0 || name.compare(UserLocationName, Qt::CaseInsensitive) == 0)
      continue;
    auto city = std::make_unique<TLocation>();
    QString error;
    {
      // Everything the run needs of the file is read out of it, so it is not kept.
      TXmlDocument document;
      // A file that does not load adds no city; the failure is reported and the loop goes on.
      if (!document.LoadFromFile(folder.filePath(file), &error, MaxLocationFileBytes)) {
        report.Failures.append(QStringLiteral("%1: %2").arg(folder.filePath(file), error));
        continue;
      }
      ReadLocation(*city, document.Root(), report.Failures, folder.filePath(file));
    }

    const QString flag = folder.filePath(name + QStringLiteral(".png"));
    if (QFileInfo(flag).isFile()) city->Flag = ReadPngFile(flag);

    // Trouble with the events leaves the city in the list, just without history.
    if (IsPlainFileName(city->Country)) {
      const QString events =
          folder.filePath(QStringLiteral("History/") + city->Country + QStringLiteral(".hst"));
      // No file, or a folder in its place, is no events list; what else stands there and
      // cannot be read is named.
      const TFileRead read = ReadRegularFile(events, MaxHistoryFileBytes);
      if (read.Status == TFileReadStatus::Read) {
        if (city->History.LoadFromBytes(read.Bytes, &error)) {
          // A file that loads but has an empty root counts as no history.
          city->HasHistory = city->History.Root().NodeCount() > 0;
        } else {
          // Clears whatever a failed load may have left behind.
          city->History.Clear();
          report.Failures.append(QStringLiteral("%1: %2").arg(events, error));
        }
      } else if (read.Status == TFileReadStatus::Unreadable && !read.Folder) {
        report.Failures.append(read.Error);
      }
    } else if (!city->Country.isEmpty()) {
      report.Failures.append(
          QStringLiteral("%1: country \"%2\" names no events file").arg(folder.filePath(file), city->Country));
    }
    list.Add(name, std::move(city));
  }
  // Sorting comes before the insertion, so that the user's location stays first whatever its name.
  list.Sort();
  auto user = std::make_unique<TLocation>();
  user->Flag = LoadIcon(UserLocationName);
  list.Insert(0, UserLocationName, std::move(user));
  return read;
}

// The mutex guards both the folder and the future, which belong together: a result serves only the
// folder it was read from.
struct TPrefetch {
  std::mutex Mutex;
  QString Folder;
  std::future<TLocationsRead> Read;
};

TPrefetch& Prefetch() {
  static TPrefetch prefetch;
  return prefetch;
}

}  // namespace

void PrefetchLocations(const QString& programFolder) {
  TPrefetch& prefetch = Prefetch();
  const std::lock_guard lock(prefetch.Mutex);
  try {
    // Assigning over a read still under way waits for it to finish, as a future from std::async
    // does. The folder is recorded only once the thread has started.
    prefetch.Read = std::async(std::launch::async, ReadLocations, programFolder);
    prefetch.Folder = programFolder;
  } catch (const std::system_error&) {
    prefetch.Read = {};  // no thread: LoadLocations reads on its own
  }
}

TLocationsReport LoadLocations(const QString& programFolder) {
  std::future<TLocationsRead> pending;
  {
    TPrefetch& prefetch = Prefetch();
    const std::lock_guard lock(prefetch.Mutex);
    // Moving the future out makes the result serve once; a later call finds it invalid and reads
    // the folder again.
    if (prefetch.Read.valid() && prefetch.Folder == programFolder)
      pending = std::move(prefetch.Read);
  }
  Locations.Clear();
  // The wait happens after the lock is released. An exception from the worker is thrown again
  // here, with the list already empty.
  TLocationsRead read = pending.valid() ? pending.get() : ReadLocations(programFolder);
  Locations = std::move(read.List);
  return std::move(read.Report);
}
