/*
 * Checks which offset a TLocation applies at a given moment and how times convert between local
 * and universal. A location holds a standard offset and a table of changes, each stored with its
 * local instant and a universal one worked out from the offset before it. GetTimeZoneOffset
 * searches by local time and ToLocal by universal time, while LocalToUniversal and
 * UniversalToLocal apply a given offset without a table. The last test holds AddTimeZoneEntry
 * against the slower reading in TolerantReading.h.
 */
#include <gtest/gtest.h>

#include "tests/astro/AstroFixture.h"
#include "tests/astro/TolerantReading.h"

namespace {

TEST(TimeZone, OffsetInForceAtALocalTime) {
  const auto city = NewYorkFixture();
  struct Case {
    const char* local;
    const char* offset;
  } cases[] = {
      {"05.11.2023 01:59", "+00:00"},     // before the first entry
      {"05.11.2023 02:00", "-05:00"},     // exactly an entry's time
      {"10.03.2024 01:59", "-05:00"},     // a minute before the next
      {"10.03.2024 01:59:59", "-05:00"},  // seconds take no part
      {"10.03.2024 02:00", "-04:00"},
      {"10.03.2024 02:00:59", "-04:00"},
      {"03.11.2024 01:59", "-04:00"},
      {"03.11.2024 02:00", "-05:00"},
      {"01.06.2030 12:00", "-05:00"},     // after the last: the standard offset
  };
  for (const Case& c : cases) {
    QString offset;
    city->GetTimeZoneOffset(offset, At(c.local));
    EXPECT_EQ(offset, c.offset) << c.local;
  }
}

TEST(TimeZone, AfterTheLastEntryTheStandardOffsetHoldsNotTheEntrys) {
  TLocation city;
  city.SetTimeZone(QStringLiteral("+01:00"));
  QString offset;
  city.GetTimeZoneOffset(offset, At("01.01.2000 00:00"));
  EXPECT_EQ(offset, "+01:00");  // no table
  city.AddTimeZoneEntry(QStringLiteral("01.01.1990 00:00"), QStringLiteral("+02:00"));
  // The lone entry is also the last, so it holds for its own minute, 00:00, and at 00:01 the
  // standard offset is back.
  city.GetTimeZoneOffset(offset, At("01.01.1990 00:00"));
  EXPECT_EQ(offset, "+02:00");
  city.GetTimeZoneOffset(offset, At("01.01.1990 00:01"));
  EXPECT_EQ(offset, "+01:00");
}

TEST(TimeZone, UniversalTimesAreLookedUpByTheEntriesUniversalInstants) {
  const auto city = NewYorkFixture();
  // An entry's universal instant is its local time less the offset in force before it: 02:00 on
  // 10.03.2024 less -05:00 is 07:00, and 02:00 on 03.11.2024 less -04:00 is 06:00. The first entry
  // has nothing before it, so its 02:00 stays 02:00.
  struct Case {
    const char* universal;
    const char* local;
  } cases[] = {
      {"10.03.2024 05:00", "10.03.2024 00:00"},  // still EST although 05:00 > 02:00
      {"10.03.2024 06:59", "10.03.2024 01:59"},
      {"10.03.2024 07:00", "10.03.2024 03:00"},
      {"03.11.2024 05:59", "03.11.2024 01:59"},  // EDT up to the change
      {"03.11.2024 06:00", "03.11.2024 01:00"},
      {"05.11.2023 01:59", "05.11.2023 01:59"},  // before the table: +00:00
      {"05.11.2023 02:00", "04.11.2023 21:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(city->ToLocal(At(c.universal))), c.local) << c.universal;
}

TEST(TimeZone, LocalToUniversalAndBack) {
  struct Case {
    const char* offset;
    const char* local;
    const char* universal;
  } cases[] = {
      {"-05:00", "01.06.2024 10:30", "01.06.2024 15:30"},
      {"+03:30", "01.06.2024 10:30", "01.06.2024 07:00"},
      {"05:00", "01.06.2024 10:30", "01.06.2024 05:30"},   // any first character but "-" is plus
      {"-04:00", "31.12.2024 22:00", "01.01.2025 02:00"},
      {"+05:45", "01.01.1850 00:10", "31.12.1849 18:25"},  // before 1899
      {"+xx:00", "01.06.2024 10:30", "01.06.2024 10:30"},  // an offset that does not read is none
  };
  for (const Case& c : cases) {
    // Both calls change t in place, so the second starts from the universal time and must undo the
    // first: 00:10 less 5:45 is 18:25 the day before, and adding 5:45 gives 00:10 again.
    TDateTime t = At(c.local);
    LocalToUniversal(t, QString::fromLatin1(c.offset));
    EXPECT_EQ(Text(t), c.universal) << c.offset << " " << c.local;
    UniversalToLocal(t, QString::fromLatin1(c.offset));
    EXPECT_EQ(Text(t), c.local) << c.offset;
  }
}

TEST(TimeZone, EntriesThatDoNotReadAreDroppedNotReadAsNow) {
  TLocation city;
  city.SetTimeZone(QStringLiteral("-05:00:00"));
  EXPECT_EQ(city.TimeZone, "-05:00");
  EXPECT_TRUE(city.AddTimeZoneEntry(QStringLiteral("01.01.2000 00:00"), QStringLiteral("+01:00")));
  EXPECT_FALSE(city.AddTimeZoneEntry(QStringLiteral("31.02.2001 00:00"), QStringLiteral("+02:00")));
  EXPECT_FALSE(city.AddTimeZoneEntry(QStringLiteral("01.03.2001 00:00"), QStringLiteral("summer")));
  EXPECT_FALSE(city.AddTimeZoneEntry(QString(), QString()));
  ASSERT_EQ(city.TimeZoneTable().size(), 1u);
  QString offset;
  // The current minute lies past the one entry kept, so the standard offset applies. A refused
  // entry stored under the current time would match this minute and give its own offset instead.
  city.GetTimeZoneOffset(offset, NowToMinute());
  EXPECT_EQ(offset, "-05:00");
}

TEST(TimeZone, ATableOutOfOrderIsWalkedInFileOrder) {
  TLocation city;
  city.SetTimeZone(QStringLiteral("+00:00"));
  city.AddTimeZoneEntry(QStringLiteral("01.01.2010 00:00"), QStringLiteral("+01:00"));
  city.AddTimeZoneEntry(QStringLiteral("01.01.2000 00:00"), QStringLiteral("+02:00"));
  QString offset;
  // A sorted table would find the 2000 entry in force in 2005 and answer +02:00. Here the 2010
  // entry comes first and is later than 2005, so the time counts as before the table.
  city.GetTimeZoneOffset(offset, At("01.01.2005 00:00"));
  EXPECT_EQ(offset, "+00:00");  // earlier than the first entry in the file
  city.GetTimeZoneOffset(offset, At("01.01.2000 00:00"));
  EXPECT_EQ(offset, "+00:00");
  city.GetTimeZoneOffset(offset, At("01.01.2011 00:00"));
  EXPECT_EQ(offset, "+00:00");
}

TEST(TimeZone, EntriesReadAsTheTolerantParserReadsThem) {
  // The written forms and their neighbours: forms the fast reading takes, and forms it
  // leaves to the tolerant parser, read or refused.
  const char* times[] = {
      "01.01.1800 00:00", "29.02.2000 23:59", "31.12.9999 23:59", "01.01.0001 00:00",
      "30.12.1899 00:00", "29.12.1899 06:00", "1.1.1800 0:00",    "01.01.1800  00:00",
      "01/01/1800 00:00", "01.01.1800 00:00:30", "29.02.1900 00:00", "31.04.2000 12:00",
      "01.13.2000 00:00", "01.01.0000 00:00", "01.01.2000 24:00", "01.01.2000 23:60",
      "01.01.2000 0a:00", " 01.01.2000 10:00", "",
  };
  const char* offsets[] = {"+05:45", "-00:30", "05:00", "x12:00", "+5:00", "+05:00:00",
                           "+24:00", "+23:59", "-12:60", "+ab:cd", "+", ""};
  for (const char* time : times) {
    for (const char* offset : offsets) {
      SCOPED_TRACE(std::string(time) + " / " + offset);
      // The +01:30 of the 1700 entry in minutes. Being other than zero, it sets Universal apart
      // from Local: 29.02.2000 23:59 becomes 22:29. TolerantEntry overwrites it with the new
      // entry's offset unless it refuses the pair.
      int previous = 90;
      TLocation city;
      ASSERT_TRUE(city.AddTimeZoneEntry(QStringLiteral("01.01.1700 00:00"), QStringLiteral("+01:30")));
      const std::optional<TTimeZoneEntry> expected =
          TolerantEntry(QString::fromLatin1(time), QString::fromLatin1(offset), previous);
      ASSERT_EQ(city.AddTimeZoneEntry(QString::fromLatin1(time), QString::fromLatin1(offset)),
                expected.has_value());
      // A refused pair adds nothing, so back() would still be the 1700 entry.
      if (!expected) continue;
      EXPECT_EQ(city.TimeZoneTable().back().Local, expected->Local);
      EXPECT_EQ(city.TimeZoneTable().back().Universal, expected->Universal);
      int minutes = 0;
      EXPECT_TRUE(ParseOffset(QString::fromLatin1(offset), minutes));
      // By now previous holds the new offset, its sign covering hours and minutes together: -00:30
      // is -30.
      EXPECT_EQ(minutes, previous);
    }
  }
}

}  // namespace
