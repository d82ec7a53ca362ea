// Writes each picker's picture to $PICKER_LOOK_DIR, for a person to look at; nothing is
// written without it.
#include <QDir>
#include <QPushButton>
#include <QTest>

#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "dialogs/Calendar.h"
#include "dialogs/Holidays.h"
#include "dialogs/Palette.h"
#include "dialogs/PlanetsOptions.h"
#include "PickerFixture.h"

namespace {

TEST(PickerLook, PicturesOfThePickers) {
  const QString dir = qEnvironmentVariable("PICKER_LOOK_DIR");
  // An unset variable and an empty one both read as an empty string, so both skip. The directory
  // has to exist, since save creates none.
  if (dir.isEmpty()) GTEST_SKIP() << "PICKER_LOOK_DIR not set";
  FakeCursor cursor;
  SetCursorMover(&cursor);
  FakeHost host;
  host.Window.show();

  TCalendarForm calendar(host);
  TDateTime d = 0;
  TryEncodeDate(2024, 3, 5, d);
  calendar.InitialDate = d;
  calendar.SetItem(host.Row("DateValue"));
  calendar.Popup({0, 0});
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&calendar));
  calendar.grab().save(dir + "/calendar.png");
  calendar.close();

  THolidaysForm holidays;
  holidays.Holidays = {{"01.01", true}, {"05.01", true}};
  holidays.show();
  // Set after show and followed by FillMonth, so the picture shows month 1.
  holidays.Month = 1;
  holidays.FillMonth();
  holidays.grab().save(dir + "/holidays.png");
  holidays.close();

  TPlanetsOptionsForm planets(host);
  planets.Target = "Summary";
  planets.FillPlanets();
  // The flag has to be set before LoadStates, which carries the flags over to the buttons; body 3
  // is then latched in the picture.
  host.ChartControl.ActiveCosmogram()->SummaryInclude[3] = true;
  planets.LoadStates();
  planets.Popup({0, 0});
  planets.grab().save(dir + "/planets.png");
  planets.close();

  TPaletteForm palette(host);
  palette.CurrentColor = ColorByName("Red");
  palette.Popup({0, 0});
  palette.grab().save(dir + "/palette.png");
  palette.close();
  // The cursor is a local, so the global mover must be reset before it goes out of scope.
  SetCursorMover(nullptr);
}

}  // namespace
