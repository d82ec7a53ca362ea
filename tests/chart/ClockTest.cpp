// The program's one clock: whatever reads "now" follows it, and nothing else reads the
// system's.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include "chart/Clock.h"
#include "chart/DateUtils.h"
#include "chart/GannChart.h"
#include "tests/ScopedClock.h"

namespace {

// Friday 19 July 2024, 23:59:59.500: the minute and the day about to turn.
constexpr TDateTime kDay = 45492;
constexpr TDateTime kMoment = kDay + (86400 - 0.5) / 86400.0;
constexpr TDateTime kMinute = kDay + 1439.0 / 1440;

TEST(Clock, EveryNowFollowsTheStoppedClockUntilTheScopeEnds) {
  {
    TScopedClock clock(kMoment);
    EXPECT_EQ(Now(), kMoment);
    EXPECT_DOUBLE_EQ(NowToMinute(), kMinute);
    EXPECT_EQ(CurrentYear(), 2024);
    // A text that does not read falls back to the minute; a year left out is this one.
    EXPECT_DOUBLE_EQ(ParseDateTime(QStringLiteral("not a date")), kMinute);
    EXPECT_DOUBLE_EQ(ParseDateTime(QStringLiteral("01.02 10:00")), 45323 + 10.0 / 24);  // 1 February 2024
    // A new chart: its defaults and its timer's first tick.
    TGannChart chart;
    EXPECT_EQ(chart.FLastTick, kMoment);
    EXPECT_DOUBLE_EQ(chart.FDateValue, kMinute);
    EXPECT_DOUBLE_EQ(chart.FTimeValue, kMinute);
    EXPECT_DOUBLE_EQ(chart.FVortexDate, kMinute);
    {
      TScopedClock later(kMoment + 1);
      EXPECT_EQ(Now(), kMoment + 1);
    }
    EXPECT_EQ(Now(), kMoment);  // the outer clock again, not the system's
  }
  const TClock left = SetClock({});
  EXPECT_FALSE(left);  // the system's clock was back
}

// A "now" read from the system anywhere but Clock.cpp would not follow the clock.
TEST(Clock, OnlyClockCppReadsTheSystemClock) {
  const QRegularExpression reads(QStringLiteral(
      R"(currentDateTime|currentDate\(|currentTime\(|currentM?Secs|system_clock|)"
      R"(\btime\(nullptr\)|\btime\(NULL\)|gettimeofday|clock_gettime|localtime)"));
  const QString root = QStringLiteral(MORVALITH_SOURCE_DIR "/");
  int files = 0;
  for (const char* folder : {"platform", "chart", "astro", "documents", "i18n", "dialogs", "app"}) {
    QDirIterator it(root + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (path == root + QStringLiteral("chart/Clock.cpp")) continue;
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
      ++files;
      const QRegularExpressionMatch match = reads.match(QString::fromUtf8(file.readAll()));
      EXPECT_FALSE(match.hasMatch()) << path.mid(root.size()).toStdString() << ": "
                                     << match.captured().toStdString();
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
