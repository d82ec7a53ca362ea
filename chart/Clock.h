// The program's clock. Every "now" is read through Now(): the layouts from today and
// now, the cosmogram, a new chart's defaults, astronomy, quotes, the pickers, documents
// and the timer, so that one clock moves them all. Clock.cpp alone reads the system's.
#pragma once

#include <functional>

#include "chart/Types.h"

using TClock = std::function<TDateTime()>;

// The local date and time, to the millisecond.
TDateTime Now();

// Puts clock in place of the system's (an empty clock puts the system's back) and
// returns the one it replaces. For tests (tests/ScopedClock.h); set it while no other
// thread reads it.
TClock SetClock(TClock clock);
