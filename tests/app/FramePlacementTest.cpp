// Where the main window's client area goes as the window manager reports its frame.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "app/FramePlacement.h"

static void PrintTo(const QRect& r, std::ostream* os) {
  *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

namespace {

// 1280 x 800 with an openbox frame: _NET_FRAME_EXTENTS 1, 1, 20, 5 (left, right, top, bottom).
const QRect kScreen(0, 0, 1280, 800);
const QMargins kNone;
const QMargins kOpenbox(1, 20, 1, 5);
const QRect kFitted(1, 20, 1278, 775);

struct TStep {
  QMargins Frame;
  QRect Geometry;
  QRect WorkArea;
  std::optional<QRect> Expected;
  bool Ended = false;
};

struct TScenario {
  const char* Name;
  std::vector<TStep> Steps;
};

void Replay(const std::vector<TScenario>& scenarios, qreal ratio) {
  for (const TScenario& scenario : scenarios) {
    TFrameFit fit(ratio);
    for (size_t i = 0; i < scenario.Steps.size(); ++i) {
      const TStep& step = scenario.Steps[i];
      EXPECT_EQ(fit.Check(step.Frame, step.Geometry, step.WorkArea), step.Expected)
          << scenario.Name << ", step " << i;
      EXPECT_EQ(fit.Ended(), step.Ended) << scenario.Name << ", step " << i;
    }
  }
}

TEST(FrameFitTest, FollowsTheReportedFrameUntilTheWindowIsMovedElsewhere) {
  const std::vector<TScenario> scenarios = {
      {"no window manager: the client area stays the work area",
       {{kNone, kScreen, kScreen, std::nullopt}, {kNone, kScreen, kScreen, std::nullopt}}},
      {"the frame reported after the first show",
       {{kNone, kScreen, kScreen, std::nullopt},
        {kOpenbox, kScreen, kScreen, kFitted},
        // The placement coming back, and a late report of the bounds it replaced.
        {kOpenbox, kFitted, kScreen, std::nullopt},
        {kOpenbox, kScreen, kScreen, std::nullopt},
        {kOpenbox, kFitted, kScreen, std::nullopt}}},
      {"the frame known at the first show",
       {{kOpenbox, kScreen, kScreen, kFitted}, {kOpenbox, kFitted, kScreen, std::nullopt}}},
      {"already fitted",
       {{kOpenbox, kFitted, kScreen, std::nullopt}, {kOpenbox, kFitted, kScreen, std::nullopt}}},
      {"the frame changes before the user moves the window",
       {{kOpenbox, kScreen, kScreen, kFitted},
        {QMargins(4, 24, 4, 4), kFitted, kScreen, QRect(4, 24, 1272, 772)}}},
      {"the frame taken away before the user moves the window",
       {{kOpenbox, kScreen, kScreen, kFitted}, {kNone, kFitted, kScreen, kScreen}}},
      {"a panel takes the bottom of the screen",
       {{kOpenbox, kScreen, kScreen, kFitted},
        {kOpenbox, kFitted, QRect(0, 0, 1280, 770), QRect(1, 20, 1278, 745)}}},
      {"the user moves the window: it stays, and so it does when the frame changes later",
       {{kOpenbox, kScreen, kScreen, kFitted},
        {kOpenbox, QRect(200, 150, 1278, 775), kScreen, std::nullopt, true},
        {QMargins(4, 24, 4, 4), QRect(200, 150, 1278, 775), kScreen, std::nullopt, true},
        {kOpenbox, QRect(200, 150, 1278, 775), QRect(0, 0, 1280, 770), std::nullopt, true}}},
      {"the user resizes the window",
       {{kOpenbox, kScreen, kScreen, kFitted},
        {kOpenbox, QRect(1, 20, 900, 600), kScreen, std::nullopt, true}}},
      // 2560 x 1600 device pixels at a pixel ratio of 2, where the same frame's odd
      // margins are half logical pixels.
      {"at a pixel ratio of 2, in device pixels",
       {{kNone, QRect(0, 0, 2560, 1600), QRect(0, 0, 2560, 1600), std::nullopt},
        {kOpenbox, QRect(0, 0, 2560, 1600), QRect(0, 0, 2560, 1600), QRect(1, 20, 2558, 1575)},
        {kOpenbox, QRect(1, 20, 2558, 1575), QRect(0, 0, 2560, 1600), std::nullopt}}},
  };
  Replay(scenarios, 1);
}

// A window of whole logical pixels: the client size grows to the next device size that is
// one, so the frame reaches the work area's edges and the desktop shows nowhere.
TEST(FrameFitTest, AtAFractionalFitTheClientGrowsToWholeLogicalPixels) {
  const QRect screen(0, 0, 2560, 1600);
  const std::vector<TScenario> scenarios = {
      {"ratio 2: 2558 x 1575 device pixels are 1279 x 787.5 logical",
       {{kNone, screen, screen, std::nullopt},
        {kOpenbox, screen, screen, QRect(1, 20, 2558, 1576)},
        {kOpenbox, QRect(1, 20, 2558, 1576), screen, std::nullopt}}},
      {"ratio 2, the window manager granting one size step less",
       {{kOpenbox, screen, screen, QRect(1, 20, 2558, 1576)},
        {kOpenbox, QRect(1, 20, 2558, 1574), screen, std::nullopt, true}}},
      {"ratio 2, even margins fit exactly",
       {{QMargins(2, 24, 2, 4), screen, screen, QRect(2, 24, 2556, 1572)}}},
  };
  Replay(scenarios, 2);
}

// A configure request names the frame's corner for north-west gravity (the frame goes
// there), the client's own for static gravity.
TEST(FrameFitTest, TheRequestNamesTheCornerTheGravityAsksFor) {
  const QRect client(1, 20, 2558, 1575);
  EXPECT_EQ(RequestedPosition(client, kOpenbox, true), QPoint(0, 0));
  EXPECT_EQ(RequestedPosition(client, kOpenbox, false), QPoint(1, 20));
  EXPECT_EQ(RequestedPosition(client, kNone, true), QPoint(1, 20));
}

}  // namespace
