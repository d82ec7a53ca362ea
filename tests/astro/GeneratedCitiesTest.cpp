#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimeZone>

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
        if (i > 0) EXPECT_EQ(entry.Universal, expected[i].Universal);
        ++matched;
      }
  EXPECT_EQ(matched, fixture->TimeZoneTable().size());
  // The table begins in 1800 and its last entry is back on standard time.
  EXPECT_EQ(Text(TimeStampToDateTime(MSecsToTimeStamp(city->TimeZoneTable().front().Local))),
            "01.01.1800 00:00");
  EXPECT_EQ(city->TimeZoneTable().back().Offset, "-05:00");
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
