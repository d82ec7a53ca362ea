// Keys and pointer through the whole window, the way the window system delivers them:
// mouse events and key presses enter at a window and Qt routes them from there.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "app/Main.h"
#include "app/sidebar/SidebarEditing.h"
#include "chart/DateUtils.h"
#include "chart/GannChart.h"
#include "dialogs/Calendar.h"
#include "dialogs/CursorMover.h"
#include "dialogs/Palette.h"
#include "dialogs/PickerKit.h"
#include "dialogs/PlanetsOptions.h"
#include "platform/PropEdit.h"
#include "platform/SystemColors.h"
#include "tests/app/ShownFormFixture.h"
#include "i18n/SidebarRowKeys.h"

namespace {

// Where a key press enters: the main window, which holds the keyboard focus when the
// window system activates nothing else, or the picker's own window.
enum class TKeyEntry { MainWindow, Picker };

class WindowInputTest : public ShownFormTest {
 protected:
  // The pointer starts off every window.
  WindowInputTest() : ShownFormTest(QPoint(-10000, -10000)) {}
  void TearDown() override {
    Form->CloseDropDowns();
    ShownFormTest::TearDown();
  }

  // The keys go to rows whatever the chart's state would leave enabled.
  TPropItem* Shown(const QString& key) { return ShownFormTest::Shown(key, true); }
  // A click on the row's button, as the user opens a drop-down.
  void ClickButton(const QString& key) { ClickRowButton(*Form, key); }
  void ClickCaption(const QString& key) {
    TPropItem* row = Shown(key);
    ASSERT_NE(row, nullptr) << key.toStdString();
    QTest::mouseClick(Sidebar->viewport(), Qt::LeftButton, {}, Sidebar->CaptionRect(row->Index()).center());
  }
  void Press(TKeyEntry entry, QWidget* picker, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    if (entry == TKeyEntry::MainWindow)
      QTest::keyClick(Form->windowHandle(), key, modifiers);
    else
      QTest::keyClick(picker, key, modifiers);
  }
  // The pixel colour of the grid at a point of its viewport.
  static TColor PixelAt(TPropEdit& grid, QPoint point) {
    const QImage image = grid.viewport()->grab().toImage();
    return TColor(image.pixel(point));
  }
};

TDateTime Day(int y, int m, int d) {
  TDateTime v = 0;
  TryEncodeDate(y, m, d, v);
  return v;
}

const char* EntryName(TKeyEntry entry) { return entry == TKeyEntry::MainWindow ? "main window" : "picker"; }

TEST_F(WindowInputTest, TheCalendarTakesTheKeysWhereverTheyEnter) {
  struct TCase {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    bool Commits;
  } const cases[] = {
      {Qt::Key_Escape, Qt::NoModifier, false}, {Qt::Key_F4, Qt::NoModifier, false},
      {Qt::Key_Return, Qt::NoModifier, true},   {Qt::Key_Enter, Qt::KeypadModifier, true},
      {Qt::Key_Down, Qt::AltModifier, true},    {Qt::Key_Up, Qt::AltModifier, true},
  };
  for (const TKeyEntry entry : {TKeyEntry::MainWindow, TKeyEntry::Picker}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(testing::Message() << EntryName(entry) << " key " << c.Key << " modifiers " << c.Modifiers);
      Shown(rkVortexDate)->SetValue(QStringLiteral("05.03.2024"));
      ClickButton(QStringLiteral("VortexDateOpenCalendar"));
      TCalendarForm& calendar = *Form->CalendarForm;
      ASSERT_TRUE(calendar.isVisible());
      EXPECT_TRUE(calendar.Calendar->hasFocus());

      // Down is the calendar's own key; the sidebar behind keeps its row.
      const TPropItem* sidebarRow = Sidebar->Selected();
      Press(entry, &calendar, Qt::Key_Down);
      EXPECT_EQ(Sidebar->Selected(), sidebarRow);
      ASSERT_TRUE(calendar.isVisible());

      // The pointer picks 12 March (the 1st is a Friday: cell 16), then the key decides.
      const int cell = 16;
      ASSERT_TRUE(SameDay(calendar.CellDate(cell), Day(2024, 3, 12)));
      const TPropItem* day = calendar.Calendar->Items(QStringLiteral("Date%1").arg(cell));
      QTest::mouseMove(calendar.Calendar->viewport(), calendar.Calendar->ItemRect(day->Index()).center());
      EXPECT_EQ(calendar.Calendar->Selected(), day);

      Press(entry, &calendar, c.Key, c.Modifiers);
      EXPECT_FALSE(calendar.isVisible());
      EXPECT_FALSE(Form->FPopupOpen);
      EXPECT_EQ(Sidebar->Items(rkVortexDate)->ValueText(),
                c.Commits ? QStringLiteral("12.03.2024") : QStringLiteral("05.03.2024"));
      Form->CloseDropDowns();
    }
  }
}

TEST_F(WindowInputTest, TheCalendarHighlightsTheSelectedAndTheHoveredDay) {
  Shown(rkVortexDate)->SetValue(QStringLiteral("05.03.2024"));
  ClickButton(QStringLiteral("VortexDateOpenCalendar"));
  TCalendarForm& calendar = *Form->CalendarForm;
  ASSERT_TRUE(calendar.isVisible());
  TPropEdit& grid = *calendar.Calendar;
  auto background = [&](int cell) {
    // Inside the cell, clear of the frame and of the centred number.
    return PixelAt(grid, grid.ItemRect(grid.Items(QStringLiteral("Date%1").arg(cell))->Index()).topLeft() + QPoint(3, 3));
  };
  // 5 March 2024 is cell 9; 20 March cell 24.
  ASSERT_TRUE(SameDay(calendar.CellDate(9), Day(2024, 3, 5)));
  EXPECT_EQ(background(9), clHighlight);
  EXPECT_EQ(background(24), clWindow);
  QTest::mouseMove(grid.viewport(), grid.ItemRect(grid.Items(QStringLiteral("Date24"))->Index()).center());
  EXPECT_EQ(background(24), clHighlight);
  EXPECT_EQ(background(9), clWindow);
}

TEST_F(WindowInputTest, ThePaletteAndThePlanetOptionsTakeTheKeysWithoutAClickInside) {
  for (const TKeyEntry entry : {TKeyEntry::MainWindow, TKeyEntry::Picker}) {
    SCOPED_TRACE(EntryName(entry));
    // The palette: the pointer picks a swatch, Enter applies it; Esc closes untouched.
    Shown(rkGridColor)->SetValue(QStringLiteral("Black"));
    ClickButton(QStringLiteral("GridColorOpenPalette"));
    TPaletteForm& palette = *Form->PaletteForm;
    ASSERT_TRUE(palette.isVisible());
    EXPECT_TRUE(palette.Palette->hasFocus());
    Press(entry, &palette, Qt::Key_Escape);
    EXPECT_FALSE(palette.isVisible());
    EXPECT_EQ(Sidebar->Items(rkGridColor)->ValueText(), QStringLiteral("Black"));

    ClickButton(QStringLiteral("GridColorOpenPalette"));
    ASSERT_TRUE(palette.isVisible());
    const TPropItem* white = palette.Palette->Items(QStringLiteral("Color60"));
    QTest::mouseMove(palette.Palette->viewport(), palette.Palette->ItemRect(white->Index()).center());
    Press(entry, &palette, Qt::Key_Return);
    EXPECT_FALSE(palette.isVisible());
    EXPECT_EQ(Sidebar->Items(rkGridColor)->ValueText(), QStringLiteral("White"));

    // The planet options close on each of their keys.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_F4, Qt::Key_Return}) {
      ASSERT_TRUE(Form->OpenDropDownFor(Sidebar, Shown(QStringLiteral("TrineOptions"))));
      TPlanetsOptionsForm& options = *Form->PlanetsOptionsForm;
      ASSERT_TRUE(options.isVisible()) << key;
      EXPECT_TRUE(options.Options->hasFocus());
      Press(entry, &options, key);
      EXPECT_FALSE(options.isVisible()) << key;
      EXPECT_FALSE(Form->FPopupOpen);
    }
  }
}

// The in-place editor leaves Alt+arrows to the grid; the step must still be one.
TEST_F(WindowInputTest, OneAltArrowIsOneStepWhereverTheFocusIs) {
  TGannChart& chart = *Form->GannChart;
  chart.SetPriceIncrement(1);
  chart.SetPriceValue(1);
  Shown(rkPriceValue)->SetValue(QStringLiteral("1"));
  ClickCaption(rkSize);
  ClickCaption(rkPriceValue);
  ASSERT_EQ(Sidebar->Selected(), Sidebar->Items(rkPriceValue));
  ASSERT_TRUE(Sidebar->Editor()->hasFocus());
  QTest::keyClick(Form->windowHandle(), Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(chart.PriceValue(), 2.0L);
  QTest::keyClick(Form->windowHandle(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(chart.PriceValue(), 1.0L);

  Sidebar->setFocus(Qt::OtherFocusReason);
  ASSERT_FALSE(Sidebar->Editor()->hasFocus());
  QTest::keyClick(Form->windowHandle(), Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(chart.PriceValue(), 2.0L);
}

// A chart spot whose hint is armed by a real pointer move; false when none is found.
bool ArmChartHint(TMainForm& form) {
  TGannChart& chart = *form.GannChart;
  // The cells and their hints are laid out by a paint.
  chart.SetShowLayout(true);
  chart.repaint();
  for (int y = chart.height() / 2; y < chart.height() - 40; y += 23)
    for (int x = chart.width() / 2; x < chart.width() - 40; x += 31) {
      QCursor::setPos(chart.mapToGlobal(QPoint(x, y)));
      QTest::mouseMove(&chart, QPoint(x, y));
      if (form.HintShow->isActive()) return true;
    }
  return false;
}

TEST_F(WindowInputTest, NoChartHintShowsOverAModalDialog) {
  TGannChart& chart = *Form->GannChart;
  ASSERT_TRUE(ArmChartHint(*Form));
  chart.setFocus(Qt::OtherFocusReason);
  bool seen = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || seen) return;
    seen = true;
    // Opening cancelled the pending hint; a pointer move that still reaches the chart
    // arms none.
    EXPECT_FALSE(Form->HintShow->isActive());
    const QPoint local = chart.mapFromGlobal(QCursor::pos());
    QMouseEvent move(QEvent::MouseMove, local, QCursor::pos(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
    EXPECT_FALSE(Form->HintShow->isActive());
    QTest::qWait(700);
    EXPECT_EQ(Form->FHintWindow, nullptr);
    QMetaObject::invokeMethod(dialog, "reject");
  });
  poll.start();
  QTest::keyClick(Form->windowHandle(), Qt::Key_F9);
  EXPECT_TRUE(seen);
  EXPECT_EQ(Form->FHintWindow, nullptr);
}

TEST_F(WindowInputTest, NoChartHintShowsOverADropDown) {
  ASSERT_TRUE(ArmChartHint(*Form));
  Shown(rkView);
  ASSERT_TRUE(Form->OpenDropDownFor(Sidebar, Shown(QStringLiteral("ViewOpenList"))));
  EXPECT_FALSE(Form->HintShow->isActive());
  // A hint timer that fires anyway shows nothing of the chart.
  Form->FHintItem = -1;
  Form->FHintText = QStringLiteral("25");
  Form->ShowHintWindow();
  EXPECT_EQ(Form->FHintWindow, nullptr);
}

TEST_F(WindowInputTest, ShiftWithTheMinusKeyZoomsOut) {
  TGannChart& chart = *Form->GannChart;
  chart.setFocus(Qt::OtherFocusReason);
  chart.SetZoom(100);
  // Qt names the character: Shift with the main minus key types "_" on a US layout.
  QTest::keyClick(Form->windowHandle(), Qt::Key_Underscore, Qt::ShiftModifier);
  EXPECT_EQ(chart.Zoom(), 95);
  QTest::keyClick(Form->windowHandle(), Qt::Key_Minus);
  EXPECT_EQ(chart.Zoom(), 90);
}

}  // namespace
