#include <gtest/gtest.h>

#include <csignal>
#include <iterator>

#include "app/SessionEnd.h"

namespace {

extern "C" void OwnHandler(int) {}

using THandler = void (*)(int);

THandler HandlerOf(int number) {
  struct sigaction action {};
  EXPECT_EQ(sigaction(number, nullptr, &action), 0);
  return action.sa_handler;
}

// What the process had before stays what it asked for: an inherited ignore (nohup) is
// kept while the watcher is there, and every signal's disposition is back once it goes.
// Meanwhile a SIGPIPE (a write to a session manager that is gone) ends nothing, through a
// handler, which a program started from here does not inherit as an ignore would be.
TEST(SignalWatchTest, AnInheritedIgnoreStaysAndThePreviousDispositionsComeBack) {
  const int numbers[] = {SIGTERM, SIGHUP, SIGINT, SIGPIPE};
  struct sigaction saved[4] {};
  for (std::size_t i = 0; i < std::size(numbers); ++i) sigaction(numbers[i], nullptr, &saved[i]);
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGHUP, SIG_IGN);
  std::signal(SIGINT, OwnHandler);
  std::signal(SIGPIPE, SIG_DFL);
  {
    const TSessionEnd watcher;
    const THandler watching = HandlerOf(SIGTERM);
    EXPECT_NE(watching, SIG_DFL);
    EXPECT_NE(watching, SIG_IGN);
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
    EXPECT_EQ(HandlerOf(SIGINT), watching);
    const THandler pipe = HandlerOf(SIGPIPE);
    ASSERT_NE(pipe, SIG_DFL);
    EXPECT_NE(pipe, SIG_IGN);
    EXPECT_EQ(raise(SIGPIPE), 0);
  }
  EXPECT_EQ(HandlerOf(SIGTERM), SIG_DFL);
  EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
  EXPECT_EQ(HandlerOf(SIGINT), THandler(OwnHandler));
  EXPECT_EQ(HandlerOf(SIGPIPE), SIG_DFL);
  for (std::size_t i = 0; i < std::size(numbers); ++i) sigaction(numbers[i], &saved[i], nullptr);
}

}  // namespace
