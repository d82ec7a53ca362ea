// Cities and their time-zone tables: the offset in force at a local or a universal
// date-time, and the conversions between local time and UT.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "chart/Types.h"
#include "platform/Xml.h"

// One entry of a city's table: Offset holds from Local (UT instant Universal) up to the
// next entry. Instants are milliseconds of the date-time's time stamp, to the minute.
struct TTimeZoneEntry {
  int64_t Local = 0;
  int64_t Universal = 0;
  QString Offset;
};

class TLocation {
 public:
  TLocation() = default;
  virtual ~TLocation() = default;
  TLocation(const TLocation&) = delete;
  TLocation& operator=(const TLocation&) = delete;

  QString Country;
  int16_t LatitudeDegrees = 0;
  int16_t LatitudeMinutes = 0;
  QString LatitudeDirection;
  int16_t LongitudeDegrees = 0;
  int16_t LongitudeMinutes = 0;
  QString LongitudeDirection;
  QString TimeZone;  // standard offset, at most 6 characters
  QImage Flag;
  TXmlDocument History;
  bool HasHistory = false;

  // Standard offset text cut to its first 6 characters.
  void SetTimeZone(const QString& value);

  // Appends an entry of the table: Time "dd.mm.yyyy hh:nn" (local), Offset a sign and
  // hh:mm. False, and nothing added, when either does not read.
  bool AddTimeZoneEntry(const QString& time, const QString& offset);
  // The same with the entry read already: Local its minute instant, minutes its offset.
  void AppendEntry(int64_t local, int minutes, const QString& offset);
  void ClearTimeZoneTable();
  void ReserveTimeZoneTable(size_t entries) { FTable.reserve(entries); }
  const std::vector<TTimeZoneEntry>& TimeZoneTable() const { return FTable; }

  // The offset in force at a local date-time (seconds dropped): the entry whose time it
  // has reached, "+00:00" before the first entry, TimeZone after the last or without a
  // table.
  void GetTimeZoneOffset(QString& offset, TDateTime localTime) const;
  // The same looked up by a UT date-time against the entries' UT instants.
  void GetUniversalTimeZoneOffset(QString& offset, TDateTime universalTime) const;

  // Local time of this city to UT and back, through the two lookups.
  TDateTime ToUniversal(TDateTime local) const;
  TDateTime ToLocal(TDateTime universal) const;

 private:
  enum TColumn { tcLocal, tcUniversal };
  QString Lookup(TColumn column, TDateTime value) const;

  std::vector<TTimeZoneEntry> FTable;
  bool FLocalSorted = true;
  bool FUniversalSorted = true;
  int FLastMinutes = 0;  // the last entry's offset
};

// Name to city, owning the cities. Names are found without regard to case.
class TLocations {
 public:
  int Count() const { return int(FItems.size()); }
  const QString& Name(int index) const { return FItems[size_t(index)].Name; }
  TLocation* Object(int index) const { return FItems[size_t(index)].Location.get(); }
  QStringList Names() const;
  int IndexOf(const QString& name) const;
  TLocation* Find(const QString& name) const;
  // Appends; false (and the city dropped) when the name is there already.
  bool Add(const QString& name, std::unique_ptr<TLocation> location);
  void Insert(int index, const QString& name, std::unique_ptr<TLocation> location);
  // By name, case-blind; equal names keep their order.
  void Sort();
  void Clear() { FItems.clear(); }

 private:
  struct TItem {
    QString Name;
    std::unique_ptr<TLocation> Location;
  };
  std::vector<TItem> FItems;
};

// The run's cities ("User" first) and the selected one's name.
extern TLocations Locations;
extern QString CurrentCity;

inline const QString UserLocationName = QStringLiteral("User");

// The Locations entry CurrentCity; "User" when the name is not there; null only when the
// list is empty.
TLocation* CurrentLocation();

// Reads the offset text: its first character dropped (any character but "-" counts as
// plus), the rest a time of day h:mm. False when the rest does not read (then 0).
bool ParseOffset(const QString& offset, int& minutes);

// Local to UT: subtracts a positive offset, adds a negative one; UniversalToLocal the
// opposite. An offset that does not read counts as +00:00.
void LocalToUniversal(TDateTime& dateTime, const QString& offset);
void UniversalToLocal(TDateTime& dateTime, const QString& offset);

// What LoadLocations found wrong: files it skipped or read in part.
struct TLocationsReport {
  QStringList Failures;
};

// Reads a location document into city: country, coordinates, standard offset and the
// table (entries that do not read are dropped and named in failures). The city keeps
// nothing of the document.
void ReadLocation(TLocation& city, const TXmlNode& root, QStringList& failures,
                  const QString& fileName = QString());

// Larger files are no city or events files.
inline constexpr qint64 MaxLocationFileBytes = 16 * 1024 * 1024;
inline constexpr qint64 MaxHistoryFileBytes = 16 * 1024 * 1024;

// Fills Locations from "<folder>Locations/*.loc" with flags and events, sorted, "User"
// first with the embedded image "User". A file named "User" is skipped: the name is the
// built-in entry's. A file that is not valid XML is skipped (a bad events file only
// leaves History empty) and named in the report, and so is one that is no regular file
// of at most its bound (a FIFO, a device): such a file is never read. A missing events
// file, or a folder in its place, leaves History empty without a word.
TLocationsReport LoadLocations(const QString& programFolder);

// Starts reading programFolder's cities on a worker thread, so that the next LoadLocations
// of that folder takes what it read (waiting for it) in place of reading them itself. Files
// changed in between are not seen; the report is LoadLocations' own.
void PrefetchLocations(const QString& programFolder);
