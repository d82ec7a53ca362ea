/*
 * Answers Now() from a replaceable clock held in one static, falling back on the system's local
 * time while that clock is empty.
 */
#include "chart/Clock.h"

#include <QDate>
#include <QDateTime>
#include <utility>

namespace {

TClock& InstalledClock() {
  static TClock clock;
  return clock;
}

TDateTime SystemNow() {
  const QDateTime now = QDateTime::currentDateTime();
  // Noon on 1 January 1900 gives 2.5.
  return TDateTime(QDate(1899, 12, 30).daysTo(now.date())) +
         now.time().msecsSinceStartOfDay() / 86400000.0;
}

}  // namespace

TDateTime Now() {
  const TClock& clock = InstalledClock();
  return clock ? clock() : SystemNow();
}

TClock SetClock(TClock clock) { return std::exchange(InstalledClock(), std::move(clock)); }
