/*
 * Builds a main window with its pickers and sidebar rows for each test, clicks in the pickers'
 * grids as a user would, and checks what reaches the chart and the sidebar. The holiday editor
 * blocks its caller, so its answers are queued on a timer before it opens. The palette does not
 * block and is clicked directly once it is on screen.
 */
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/Main.h"
#include "app/sidebar/SidebarCatalogue.h"
#include "chart/GannChart.h"
#include "dialogs/Calendar.h"
#include "dialogs/CursorMover.h"
#include "dialogs/Holidays.h"
#include "dialogs/Palette.h"
#include "dialogs/PlanetsOptions.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"

namespace {

// Keeps the cursor position in memory, so the tests neither read nor move the real pointer.
struct RestingCursor : TCursorMover {
  QPoint At;
  QPoint Pos() const override { return At; }
  void SetPos(QPoint global) override { At = global; }
};

class MainPickersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCursorMover(&Cursor);
    Form.CreatePickers();
    CreateSidebarRows(*Form.FSidebar, {QStringLiteral("User")}, {});
  }
  // Runs before the fixture's members are destroyed, so the global mover never points at a dead
  // Cursor.
  void TearDown() override { SetCursorMover(nullptr); }

  QStringList HolidayRows() const {
    QStringList rows;
    // The prefix "HolidayValue" is 12 characters long, so a row named "HolidayValue25.12" yields
    // "25.12". Rows come out in sidebar order, which the tests compare too.
    for (int i = 0; i < Form.FSidebar->ItemCount(); ++i)
      if (Form.FSidebar->Items(i)->Name().startsWith("HolidayValue"))
        rows << Form.FSidebar->Items(i)->Name().mid(12);
    return rows;
  }

  // Declared before Form and therefore destroyed after it.
  RestingCursor Cursor;
  TMainForm Form;
};

TEST_F(MainPickersTest, ThePickersAreWindowsOfTheirOwnOwnedByTheMainWindow) {
  const QWidget* pickers[] = {Form.CalendarForm, Form.HolidaysForm, Form.PlanetsOptionsForm,
                              Form.PaletteForm};
  for (const QWidget* picker : pickers) {
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isWindow()) << picker->objectName().toStdString();
    EXPECT_EQ(picker->parent(), &Form);
  }
  EXPECT_EQ(Form.CalendarForm->size(), QSize(169, 154));
  EXPECT_EQ(Form.HolidaysForm->size(), QSize(185, 166));
  EXPECT_EQ(Form.PlanetsOptionsForm->size(), QSize(253, 35));
  EXPECT_EQ(Form.PaletteForm->size(), QSize(205, 120));
}

TEST_F(MainPickersTest, TheHolidayEditorHandsItsListBackOnOkOnly) {
  // The chart's list and the sidebar's rows are filled separately and must start out equal.
  Form.GannChart->FHolidays = {{"25.12", true}};
  AddHolidayRows(*Form.FSidebar, "25.12", true);
  // Cancel: whatever was marked, nothing changes.
  QTimer::singleShot(0, Form.HolidaysForm, [&] {
    // FillMonth has to follow the change of Month, so that DayRow finds the days of January.
    Form.HolidaysForm->Month = 1;
    Form.HolidaysForm->FillMonth();
    TPropEdit& grid = *Form.HolidaysForm->Calendar;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.ValueRect(Form.HolidaysForm->DayRow(1)->Index()).center());
    Form.HolidaysForm->btnCancel->click();
  });
  // The queued clicks run inside this call, once the editor's event loop starts.
  EXPECT_FALSE(Form.EditHolidays());
  EXPECT_EQ(Form.GannChart->FHolidays, (TFlaggedStrings{{"25.12", true}}));
  EXPECT_EQ(HolidayRows(), QStringList({"25.12"}));

  QTimer::singleShot(0, Form.HolidaysForm, [&] {
    Form.HolidaysForm->Month = 1;
    Form.HolidaysForm->FillMonth();
    TPropEdit& grid = *Form.HolidaysForm->Calendar;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.ValueRect(Form.HolidaysForm->DayRow(6)->Index()).center());
    Form.HolidaysForm->btnOK->click();
  });
  EXPECT_TRUE(Form.EditHolidays());
  // The clicked 6 January appears day first as "06.01" and stands ahead of the older entry, in the
  // list and in the sidebar alike.
  EXPECT_EQ(Form.GannChart->FHolidays, (TFlaggedStrings{{"06.01", true}, {"25.12", true}}));
  EXPECT_EQ(HolidayRows(), QStringList({"06.01", "25.12"}));
}

TEST_F(MainPickersTest, ABackgroundColourFromThePaletteRecoloursTheWorkArea) {
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  TPropItem* row = Form.FSidebar->Items(rkBackgroundColor);
  ASSERT_NE(row, nullptr);
  // Row and palette both start at White, so Gold can only come from the click.
  row->SetValue("White");
  TPaletteForm& palette = *Form.PaletteForm;
  palette.CurrentColor = ColorByName("White");
  palette.SetItem(row);
  // Popup is called directly here, so the flag is set by hand; the check below shows that picking
  // a colour clears it.
  Form.FPopupOpen = true;
  palette.Popup({10, 10});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
  TPropEdit& grid = *palette.Palette;
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                    grid.ValueRect(grid.Items("Color2")->Index()).center());
  EXPECT_FALSE(palette.isVisible());
  EXPECT_FALSE(Form.FPopupOpen);
  EXPECT_EQ(row->ValueText(), "Gold");
  EXPECT_EQ(Form.GannChart->BackgroundColor(), ColorByName("Gold"));
  // QColor::rgb() reports full opacity, so only red, green and blue are compared.
  EXPECT_EQ(Form.WorkareaContainer->palette().color(QPalette::Window).rgb(),
            QColor::fromRgba(ColorByName("Gold")).rgb());
}

}  // namespace
