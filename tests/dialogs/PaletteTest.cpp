/*
 * Drives the palette form against a fake host and a fake pointer. A test puts a colour name into a
 * sidebar row, opens the form on it, then clicks, hovers or presses a key and reads back the row's
 * text, the chart property and the host's call counts. Open keeps the order value, CurrentColor,
 * SetItem, Popup, and clears the counts last so that only what follows is counted. The grid's
 * items are keyed Color0 to Color71, where the number is the index into ColorNames.
 */
#include <QLabel>
#include <QTest>

#include "dialogs/Palette.h"
#include "PickerFixture.h"

namespace {

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Opening moves the pointer onto the selected swatch, so the fake has to be installed before a
    // Popup; it records the place and leaves the real pointer alone.
    SetCursorMover(&Cursor);
    Host.Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host.Window));
  }
  void TearDown() override {
    Form.close();
    // Cursor dies with the fixture, so the global mover must let go of it first.
    SetCursorMover(nullptr);
  }

  // Opens on the colour row key holding name, the way the opener does.
  void Open(const QString& key, const QString& name) {
    // The style only matters when the row is created: a second Open on the same key gets the
    // existing row back.
    TPropItem* row = Host.Row(key, 1);
    row->SetValue(name);
    Form.CurrentColor = ColorByName(name);
    Form.SetItem(row);
    Form.Popup({50, 50});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    Host.Calls.clear();
  }
  QString Selected() const {
    return Form.Palette->Selected() ? Form.Palette->Selected()->Name() : QString();
  }
  QPoint Swatch(int n) { return ValueCentre(*Form.Palette, QStringLiteral("Color%1").arg(n)); }

  FakeCursor Cursor;
  FakeHost Host;
  // Built from Host and therefore declared after it; members are destroyed in reverse, so the form
  // goes before the host it uses.
  TPaletteForm Form{Host};
};

TEST_F(PaletteTest, SwatchesAreThePaletteInItsOrderWithTColorCaptions) {
  Open("GridColor", "Black");
  auto caption = [&](int n) {
    return Form.Palette->Items(QStringLiteral("Color%1").arg(n))->Caption();
  };
  EXPECT_EQ(caption(0), "0");            // Black
  // E7 is the low byte and 0F the next one: 15 * 256 + 231 = 4071.
  EXPECT_EQ(caption(34), "4071");        // Red E70F00 as $00BBGGRR
  EXPECT_EQ(caption(60), "16777215");    // White starts the last line
  EXPECT_EQ(QString(ColorNames[71].Name), "Wheat");
  // Twelve to a line, six lines, filling the grid exactly.
  EXPECT_EQ(Form.Palette->ItemRect(12).top(), Form.Palette->ItemRect(0).bottom() + 1);
  EXPECT_EQ(Form.Palette->ItemRect(11).right(), Form.Palette->viewport()->width() - 1);
  EXPECT_EQ(Form.Palette->ItemRect(71).bottom(), Form.Palette->viewport()->height() - 1);
}

TEST_F(PaletteTest, OpeningSelectsTheRowsColourOrBlackAndNamesIt) {
  Open("GridColor", "Red");
  EXPECT_EQ(Selected(), "Color34");
  // Index 34 is 2 * 12 + 10, hence the third line and the same left edge as item 10; lines are 17
  // pixels high.
  const QRect r = Form.Palette->ItemRect(34);
  EXPECT_EQ(r.top(), 2 * 17);                       // line 3
  EXPECT_EQ(r.left(), Form.Palette->ItemRect(10).left());  // column 11
  EXPECT_EQ(Form.lblColorValue->text(), "L-Red");
  EXPECT_EQ(Cursor.At, Form.Palette->viewport()->mapToGlobal(
                           QPoint(r.left() + (r.width() - 1) / 2, r.top() + (r.height() - 1) / 2)));
  Form.close();

  // A name that is not in the table still has to open with a swatch selected, the first one.
  Open("GridColor", "Nonesuch");
  EXPECT_EQ(Selected(), "Color0");
  EXPECT_EQ(Form.lblColorValue->text(), "L-Black");
}

TEST_F(PaletteTest, ChoosingTheCurrentColourChangesNothing) {
  Host.ChartControl.SetGridColor(ColorByName("Red"));
  Open("GridColor", "Red");
  ClickAt(*Form.Palette, Swatch(34));
  EXPECT_FALSE(Form.isVisible());
  EXPECT_EQ(Host.Row("GridColor")->ValueText(), "Red");
  // Work leaves the popup's closing out, so an empty map means no recomputation, and the closing
  // is checked on its own below.
  EXPECT_EQ(Host.Work(), (std::map<std::string, int>{}));
  EXPECT_EQ(Host.Calls["PopupClosed"], 1);
}

TEST_F(PaletteTest, AChosenColourSetsItsRowAndChartPropertyAndTheBackgroundTheWorkArea) {
  Open("GridColor", "Red");
  ClickAt(*Form.Palette, Swatch(1));
  EXPECT_EQ(Host.Row("GridColor")->ValueText(), "Caramel");
  EXPECT_EQ(Host.ChartControl.GridColor(), ColorByName("Caramel"));
  EXPECT_EQ(Host.Work(), (std::map<std::string, int>{}));

  // Open has cleared the counts, so the single SetWorkareaColor below belongs to the background
  // alone; the grid colour above needed no work from the host.
  Open("BackgroundColor", "White");
  ClickAt(*Form.Palette, Swatch(2));
  EXPECT_EQ(Host.Row("BackgroundColor")->ValueText(), "Gold");
  EXPECT_EQ(Host.ChartControl.BackgroundColor(), ColorByName("Gold"));
  EXPECT_EQ(Host.Workarea, ColorByName("Gold"));
  EXPECT_EQ(Host.Work(), (std::map<std::string, int>{{"SetWorkareaColor", 1}}));
}

TEST_F(PaletteTest, EveryColourKeyReachesItsChartProperty) {
  const char* keys[] = {"BackgroundColor", "MarkerColor", "FireElementColor",
                        "OppositionColor", "DodecagonColor", "VortexAxesColor"};
  for (const char* key : keys) {
    // The result tells whether the key names a colour property; a key such as Size gives false.
    EXPECT_TRUE(SetChartColor(Host.ChartControl, key, ColorByName("Teal"))) << key;
  }
  EXPECT_EQ(Host.ChartControl.OppositionColor(), ColorByName("Teal"));
  EXPECT_EQ(Host.ChartControl.VortexAxesColor(), ColorByName("Teal"));
  EXPECT_FALSE(SetChartColor(Host.ChartControl, "Size", ColorByName("Teal")));
}

TEST_F(PaletteTest, TheOpeningReleaseCommitsNothingAndHoverThenEnterApplies) {
  Open("GridColor", "Red");
  // A release with no press before it, as when the click that opened the form ends over a swatch.
  QTest::mouseRelease(Form.Palette->viewport(), Qt::LeftButton, {}, Swatch(5));
  EXPECT_TRUE(Form.isVisible());
  EXPECT_EQ(Host.Row("GridColor")->ValueText(), "Red");

  // Hovering moves the selection and the name label but leaves the row as it is; Enter commits the
  // hovered colour and Escape drops it.
  MoveTo(*Form.Palette, Swatch(14));
  EXPECT_EQ(Selected(), "Color14");
  EXPECT_EQ(Form.lblColorValue->text(), QString("L-") + ColorNames[14].Name);
  QTest::keyClick(Form.Palette, Qt::Key_Return);
  EXPECT_FALSE(Form.isVisible());
  EXPECT_EQ(Host.Row("GridColor")->ValueText(), ColorNames[14].Name);

  Open("GridColor", "Red");
  MoveTo(*Form.Palette, Swatch(20));
  QTest::keyClick(Form.Palette, Qt::Key_Escape);
  EXPECT_FALSE(Form.isVisible());
  EXPECT_EQ(Host.Row("GridColor")->ValueText(), "Red");
}

// The selection of the colour row fails while a refused edit is pending; the palette
// still writes to the row that opened it.
TEST_F(PaletteTest, ARefusedPendingEditLeavesItsRowAloneAndThePaletteColoursItsOwn) {
  TPropEditEx& sidebar = *Host.SidebarGrid;
  TPropItem* size = Host.Row("Size");
  size->SetValue("10");
  TPropItem* background = Host.Row("BackgroundColor", 1);
  background->SetValue("White");
  sidebar.OnConfirmation = [](TPropEdit*, TPropItem*, QVariant&, bool& cancel) { cancel = true; };
  // The order builds the pending edit: the row is selected, its editor gets the focus, and only
  // then is 500 typed without being confirmed.
  size->Select();
  sidebar.setFocus();
  sidebar.FocusEditor();
  sidebar.Editor()->setText("500");

  // Leaving Size asks for confirmation, the handler cancels, and so the selection stays on Size.
  // SetItem hands the background row over explicitly, which is why the choice does not land in the
  // selected row.
  background->Select();
  EXPECT_EQ(sidebar.Selected(), size);
  Form.CurrentColor = ColorByName("White");
  Form.SetItem(background);
  Form.Popup({50, 50});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));

  ClickAt(*Form.Palette, Swatch(34));
  EXPECT_EQ(background->ValueText(), "Red");
  EXPECT_EQ(Host.ChartControl.BackgroundColor(), ColorByName("Red"));
  EXPECT_NE(size->ValueText(), "Red");
  sidebar.OnConfirmation = nullptr;
}

}  // namespace
