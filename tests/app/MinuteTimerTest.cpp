// The minute timer on a clock the test sets: search values, downloads in the first five
// minutes of an hour, and the midnight work once a day however the ticks fall.
#include "tests/app/SidebarEditingFixture.h"

#include "chart/Format.h"
#include "i18n/SidebarRowKeys.h"

namespace {

class MinuteTimerTest : public SidebarEditingTest {
 protected:
  void Tick(int y, int m, int d, int h, int n) {
    now_ = MakeDateTime(y, m, d, h, n);
    form_->MinuteTimerTimer();
  }
  int Count(const std::string& call) const { return int(std::count(calls_.begin(), calls_.end(), call)); }
};

TEST_F(MinuteTimerTest, LayoutNowKeepsFindTimeOnTheClock) {
  chart().SetLayoutNow(true);
  Tick(2024, 3, 15, 10, 3);
  EXPECT_EQ(Row(rkFindTime)->ValueText(), u"15.03.2024 10:03");
}

TEST_F(MinuteTimerTest, DownloadsInTheFirstFiveMinutesForFollowedTickersOnly) {
  chart().FRadix.Ticker = QStringLiteral("EURUSD");
  chart().FRadix.Today = true;
  chart().FTransit.Ticker = QStringLiteral("XAUUSD");
  chart().FTransit.Today = false;
  chart().FTransit.Date = MakeDateTime(2024, 3, 14);  // a past day: no download
  Tick(2024, 3, 15, 9, 59);
  calls_.clear();
  for (int minute = 0; minute < 10; ++minute) Tick(2024, 3, 15, 10, minute);
  EXPECT_EQ(Count("DownloadQuotes EURUSD"), 5);
  EXPECT_EQ(Count("DownloadQuotes XAUUSD"), 0);

  calls_.clear();
  chart().FTransit.Date = MakeDateTime(2024, 3, 15);  // today: followed
  chart().FRadix.Ticker = QStringLiteral("None");
  Tick(2024, 3, 15, 11, 0);
  EXPECT_EQ(calls_, (TCalls{"DownloadQuotes XAUUSD"}));
}

TEST_F(MinuteTimerTest, MidnightWorkRunsOnceOnTheFirstTickOfADay) {
  chart().SetLayoutToday(true);
  chart().FMoonPhasesToday = true;
  chart().FHexagram.Today = true;
  Tick(2024, 3, 15, 23, 59);
  calls_.clear();
  // 00:00 missed: the first tick of the day still runs it, and only that one.
  Tick(2024, 3, 16, 0, 1);
  Tick(2024, 3, 16, 0, 2);
  EXPECT_EQ(calls_, (TCalls{"CalculateMoonPhases", "CalculateHexagram"}));
  EXPECT_EQ(Row(rkFindDate)->ValueText(), u"16.03.2024");
  // Two ticks in minute 00:00: once.
  calls_.clear();
  Tick(2024, 3, 17, 0, 0);
  Tick(2024, 3, 17, 0, 0);
  EXPECT_EQ(calls_, (TCalls{"CalculateMoonPhases", "CalculateHexagram"}));
}

TEST_F(MinuteTimerTest, SnapshotsOnNowRecomputeEveryTickAndTodayAtMidnight) {
  chart().FTransit.Now = true;
  chart().FRadix.Today = true;
  Tick(2024, 3, 15, 23, 59);
  calls_.clear();
  Tick(2024, 3, 16, 0, 0);
  EXPECT_EQ(calls_, (TCalls{"CalculatePlanets", "CalculatePlanets"}));
}

}  // namespace
