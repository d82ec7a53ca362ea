#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <algorithm>

#include "platform/Xml.h"
#include "tests/astro/AstroFixture.h"
#include "tests/astro/TolerantReading.h"

namespace {

TDateTime FromQt(const QDateTime& wall) {
  const int64_t days = QDate(1899, 12, 30).daysTo(wall.date()) + DateDelta;
  return TimeStampToDateTime({days, wall.time().msecsSinceStartOfDay()});
}

int64_t MSecs(TDateTime value) { return TimeStampToMSecs(DateTimeToTimeStamp(value)); }

struct TListedCity {
  QString Name;
  QByteArray Zone;
};

std::vector<TListedCity> ListedCities() {
  std::vector<TListedCity> cities;
  QFile file(QStringLiteral(MORVALITH_SOURCE_DIR "/tools/locations/Cities.txt"));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return cities;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    const QStringList f = line.split(u'|');
    if (line.startsWith(u'#') || f.size() != 5) continue;
    cities.push_back({f[0].trimmed(), f[1].trimmed().toUtf8()});
  }
  return cities;
}

class GeneratedCities : public ::testing::Test {
 protected:
  void SetUp() override { LoadLocations(QStringLiteral(MORVALITH_PROGRAM_DIR)); }
  void TearDown() override { Locations.Clear(); }
};

TEST_F(GeneratedCities, NewYorkHasTheRecentChangesOfTheFixture) {
  const TLocation* city = Locations.Find(QStringLiteral("New York"));
  ASSERT_NE(city, nullptr);
  EXPECT_EQ(city->Country, "United States");
  EXPECT_EQ(city->TimeZone, "-05:00");
  EXPECT_EQ(city->LatitudeDirection, "North");
  EXPECT_FALSE(city->Flag.isNull());
  EXPECT_TRUE(city->HasHistory);
  const auto fixture = NewYorkFixture();
  size_t matched = 0;
  const auto& expected = fixture->TimeZoneTable();
  for (size_t i = 0; i < expected.size(); ++i)
    for (const TTimeZoneEntry& entry : city->TimeZoneTable())
      if (entry.Local == expected[i].Local) {
        EXPECT_EQ(entry.Offset, expected[i].Offset);
        // The fixture's first entry has +00:00 before it, the generated one EDT.
        if (i > 0) {
          EXPECT_EQ(entry.Universal, expected[i].Universal);
        }
        ++matched;
      }
  EXPECT_EQ(matched, fixture->TimeZoneTable().size());
  // The table begins in 1800 and its last entry is back on standard time.
  EXPECT_EQ(Text(TimeStampToDateTime(MSecsToTimeStamp(city->TimeZoneTable().front().Local))),
            "01.01.1800 00:00");
  EXPECT_EQ(city->TimeZoneTable().back().Offset, "-05:00");
}

// One change of a zone's offset in the tz database: the UT instant and the offsets, in
// seconds, before and after it.
struct TChange {
  QDateTime AtUtc;
  int Before = 0, After = 0;
};

// The database's changes from 1800 to 2099: its explicit list, then, past the list's end,
// the zone's rule scanned four weeks at a time (no rule changes the offset twice within
// that) and each change narrowed down to the second.
std::vector<TChange> DatabaseChanges(const QTimeZone& zone) {
  const QDateTime from(QDate(1800, 1, 1), QTime(0, 0), Qt::UTC);
  const QDateTime to(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC);
  std::vector<TChange> changes;
  int offset = zone.offsetFromUtc(from);
  QDateTime scanned = from;
  for (const QTimeZone::OffsetData& d : zone.transitions(from, to)) {
    changes.push_back({d.atUtc, offset, d.offsetFromUtc});
    offset = d.offsetFromUtc;
    scanned = d.atUtc;
  }
  for (QDateTime a = scanned; a < to;) {
    const QDateTime b = std::min(a.addDays(28), to);
    const int before = zone.offsetFromUtc(a);
    if (zone.offsetFromUtc(b) == before) {
      a = b;
      continue;
    }
    qint64 lo = a.toSecsSinceEpoch(), hi = b.toSecsSinceEpoch();
    while (hi - lo > 1) {
      const qint64 mid = lo + (hi - lo) / 2;
      (zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(mid, Qt::UTC)) == before ? lo : hi) = mid;
    }
    a = QDateTime::fromSecsSinceEpoch(hi, Qt::UTC);
    changes.push_back({a, before, zone.offsetFromUtc(a)});
  }
  return changes;
}

QString OffsetText(int minutes) {
  return QStringLiteral("%1%2:%3")
      .arg(QChar(minutes < 0 ? u'-' : u'+'))
      .arg(std::abs(minutes) / 60, 2, 10, QChar(u'0'))
      .arg(std::abs(minutes) % 60, 2, 10, QChar(u'0'));
}

int WholeMinutes(int seconds) { return int(std::lround(seconds / 60.0)); }

QString Wall(int64_t msecs) { return Text(TimeStampToDateTime(MSecsToTimeStamp(msecs))); }

// Each entry of a city file is a change of the database at its local time: the exact
// wall time under the offset before it, to the nearest minute. And a minute before and
// after each change the city's local time is the database's. (Within that minute a change
// from local mean time cannot be placed: its UT instant has seconds, the table whole
// minutes.)
TEST_F(GeneratedCities, EveryChangeOfTheDatabaseIsAnEntryAtItsWallTime) {
  const auto cities = ListedCities();
  ASSERT_FALSE(cities.empty());
  for (const TListedCity& listed : cities) {
    SCOPED_TRACE(qPrintable(listed.Name));
    const TLocation* city = Locations.Find(listed.Name);
    ASSERT_NE(city, nullptr);
    const QTimeZone zone(listed.Zone);
    ASSERT_TRUE(zone.isValid());
    const auto& table = city->TimeZoneTable();
    ASSERT_FALSE(table.empty());
    size_t entry = 1;  // after the one of 01.01.1800
    int inForce = WholeMinutes(zone.offsetFromUtc(QDateTime(QDate(1800, 1, 1), QTime(0, 0), Qt::UTC)));
    EXPECT_EQ(table.front().Offset, OffsetText(inForce));
    int failures = 0;
    for (const TChange& change : DatabaseChanges(zone)) {
      if (failures >= 3) break;
      const int after = WholeMinutes(change.After);
      if (after == inForce) continue;  // the same in whole minutes: no entry
      inForce = after;
      QDateTime wall = change.AtUtc.addSecs(change.Before);
      wall = wall.addSecs(wall.time().second() >= 30 ? 60 - wall.time().second() : -wall.time().second());
      const int64_t local = MSecs(FromQt(QDateTime(wall.date(), wall.time(), Qt::UTC)));
      const QString at = change.AtUtc.toString(Qt::ISODate);
      if (entry >= table.size() || table[entry].Local != local ||
          table[entry].Offset != OffsetText(after)) {
        ADD_FAILURE() << "change at " << qPrintable(at) << " UT to " << qPrintable(OffsetText(after))
                      << " is due at " << qPrintable(Wall(local)) << ", the file has "
                      << (entry < table.size()
                              ? qPrintable(Wall(table[entry].Local) + u' ' + table[entry].Offset)
                              : "no entry");
        ++failures;
      }
      ++entry;
      // Whole UT minutes a minute clear of the change on either side.
      const qint64 utc = change.AtUtc.toSecsSinceEpoch();
      const qint64 lastBefore = (utc - 1) - ((utc - 1) % 60 + 60) % 60;
      for (const qint64 minute : {lastBefore - 60, lastBefore + 120}) {
        const QDateTime u = QDateTime::fromSecsSinceEpoch(minute, Qt::UTC);
        const QDateTime w = u.addSecs(minute < utc ? change.Before : change.After);
        const int64_t expected = MSecs(FromQt(QDateTime(w.date(), w.time(), Qt::UTC)));
        const int64_t got = MSecs(city->ToLocal(FromQt(u)));
        if (std::llabs(got - expected) >= 60000) {
          ADD_FAILURE() << "UT " << qPrintable(u.toString(Qt::ISODate)) << " by the change at "
                        << qPrintable(at) << ": local " << qPrintable(Wall(got)) << ", due "
                        << qPrintable(Wall(expected));
          ++failures;
        }
      }
    }
    // Past the changes only the return to standard time at 2100 may follow.
    if (entry < table.size()) {
      EXPECT_EQ(Wall(table[entry].Local), "01.01.2100 00:00");
      EXPECT_EQ(table[entry].Offset, city->TimeZone);
      EXPECT_EQ(entry + 1, table.size());
    }
  }
}

// Every listed city converts like the tz database, to the minute, from 1800 to 2099; local
// times in the hours a change skips or repeats have no single answer and are left out.
TEST_F(GeneratedCities, ConversionsAgreeWithTheTimeZoneDatabase) {
  const auto cities = ListedCities();
  ASSERT_FALSE(cities.empty());
  EXPECT_EQ(Locations.Count(), int(cities.size()) + 1);
  for (const TListedCity& listed : cities) {
    const TLocation* city = Locations.Find(listed.Name);
    ASSERT_NE(city, nullptr) << qPrintable(listed.Name);
    const QTimeZone zone(listed.Zone);
    ASSERT_TRUE(zone.isValid());
    int failures = 0;
    // An irregular step visits every hour of the day and every season.
    for (QDateTime utc(QDate(1800, 1, 2), QTime(0, 0), Qt::UTC);
         utc.date().year() < 2100 && failures < 3; utc = utc.addSecs(9 * 86400 + 3600 * 5 + 60 * 7)) {
      const QDateTime wall = utc.toTimeZone(zone);
      const TDateTime local = FromQt(QDateTime(wall.date(), wall.time(), Qt::UTC));
      const TDateTime universal = FromQt(utc);
      if (std::llabs(MSecs(city->ToLocal(universal)) - MSecs(local)) >= 60000) {
        ADD_FAILURE() << qPrintable(listed.Name) << " UT " << qPrintable(utc.toString(Qt::ISODate));
        ++failures;
      }
      const bool nearChange = zone.offsetFromUtc(utc.addSecs(-4 * 3600)) != zone.offsetFromUtc(utc.addSecs(4 * 3600));
      if (!nearChange && std::llabs(MSecs(city->ToUniversal(local)) - MSecs(universal)) >= 60000) {
        ADD_FAILURE() << qPrintable(listed.Name) << " local " << qPrintable(wall.toString(Qt::ISODate));
        ++failures;
      }
    }
  }
}

// The written forms are read on a fast path: every entry of every generated file reads as
// the tolerant parser reads it.
TEST_F(GeneratedCities, EveryEntryReadsAsTheTolerantParserReadsIt) {
  const QDir folder(QStringLiteral(MORVALITH_PROGRAM_DIR "/Locations"));
  const QStringList files = folder.entryList({QStringLiteral("*.loc")}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    TXmlDocument document;
    ASSERT_TRUE(document.LoadFromFile(folder.filePath(file)));
    std::vector<TTimeZoneEntry> expected;
    int previous = 0;
    for (const TXmlNode& entry : document.Root().FindNode(QStringLiteral("TimeZone")).Nodes()) {
      const std::optional<TTimeZoneEntry> read =
          TolerantEntry(entry.ReadAttributeString(QStringLiteral("Time")),
                        entry.ReadAttributeString(QStringLiteral("Offset")), previous);
      ASSERT_TRUE(read.has_value());
      expected.push_back(*read);
    }
    const TLocation* city = Locations.Find(QFileInfo(file).completeBaseName());
    ASSERT_NE(city, nullptr);
    ASSERT_EQ(city->TimeZoneTable().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(city->TimeZoneTable()[i].Local, expected[i].Local) << i;
      EXPECT_EQ(city->TimeZoneTable()[i].Universal, expected[i].Universal) << i;
      EXPECT_EQ(city->TimeZoneTable()[i].Offset, expected[i].Offset) << i;
    }
  }
}

}  // namespace
