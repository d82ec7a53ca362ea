// The program's clock set for one scope and put back on every way out of it, a failed
// ASSERT included: a test that reads "now" sets the moment instead of allowing for the
// machine's clock moving on, across a minute or midnight.
#pragma once

#include <utility>

#include "chart/Clock.h"

class TScopedClock {
 public:
  // At a fixed moment.
  explicit TScopedClock(TDateTime moment) : TScopedClock(TClock([moment] { return moment; })) {}
  // Read from clock, for tests that move the time themselves.
  explicit TScopedClock(TClock clock) : FSaved(SetClock(std::move(clock))) {}
  ~TScopedClock() { SetClock(std::move(FSaved)); }
  TScopedClock(const TScopedClock&) = delete;
  TScopedClock& operator=(const TScopedClock&) = delete;

 private:
  TClock FSaved;
};
