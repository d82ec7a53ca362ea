/*
 * Sends key presses and mouse clicks to the chart of a shown main form and checks what they change
 * in the drawings, zoom, marks, full screen state and snapshot dates. One fixture holds the form
 * by value and inspects the chart's fields directly. The other builds it on a temporary folder
 * with services that write to a log, so that a key's effect can be compared as a short string.
 * Dialogs open while the event is being handled, so the object that answers one has to exist
 * before the press is sent. The flag for the active snapshot is global, and the second fixture
 * resets it around each test.
 */
#include "tests/ModalAnswer.h"
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

#include "app/Main.h"
#include "chart/GannChart.h"
#include "chart/ChartRecords.h"
#include "dialogs/ConnectionSettingsForm.h"
#include "dialogs/InputForm.h"
#include "dialogs/MessageForm.h"
#include "platform/PropEdit.h"
#include "tests/app/QuietServices.h"
#include "tests/ScopedCursorMover.h"
#include "app/toolbar/Toolbar.h"
#include "i18n/ToolbarKeys.h"

namespace {

// Shows the form at a fixed size and lets pending events run before the test body, because the
// tests take their click points from the chart's layout size.
class ChartShortcutsTest : public ::testing::Test {
 protected:
  ChartShortcutsTest() : Form(std::make_unique<TQuietServices>()) {
    Form.resize(1200, 800);
    Form.show();
    QApplication::processEvents();
  }
  TGannChart& Chart() const { return *Form.GannChart; }
  // Sent straight to the chart, whichever widget has the focus, and handled before the call
  // returns. Key and text are separate arguments because keyboard layouts pair them differently,
  // which is what several tests are about.
  void Key(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&Chart(), &press);
  }
  void ClickLabelAt(QPoint pixel) {
    // The pointer is moved first so that the cursor and the press agree; the test with the parked
    // cursor covers the case where they differ.
    QCursor::setPos(Chart().mapToGlobal(pixel));
    QTest::mouseClick(&Chart(), Qt::LeftButton, {}, pixel);
  }

  TMainForm Form;
};

// A placed label is trimmed, selected and complete, and it switches the tool off. A cancelled one
// leaves no drawing and keeps the tool, so the next click can try again.
TEST_F(ChartShortcutsTest, ALabelIsAnchoredInChartUnitsAndACancelKeepsTheTool) {
  TGannChart& chart = Chart();
  struct Case {
    int Zoom;
    TPoint Anchor;
  };
  // Units grow to the left and upwards from the layout centre. A press 40 pixels left and 20 above
  // it is {40, 20} at 100%, and at 50% each pixel counts double, giving {80, 40}.
  for (const Case c : {Case{100, {40, 20}}, Case{50, {80, 40}}}) {
    SCOPED_TRACE(c.Zoom);
    chart.FDrawings.clear();
    chart.SetZoom(uint8_t(c.Zoom));
    chart.FScrollX = chart.FScrollY = 0;
    chart.FDrawingTool = dtLabel;
    // Read after SetZoom, since a scroll bar that comes or goes changes the layout size and with
    // it the centre.
    const QPoint pixel(chart.FLayoutWidth / 2 - 40, chart.FLayoutHeight / 2 - 20);
    TModalAnswer answer(Form.InputForm(), [&] {
      EXPECT_EQ(Form.InputForm()->windowTitle(), QStringLiteral("Add label"));
      EXPECT_TRUE(Form.InputForm()->edtValue->text().isEmpty());
      // The blanks and the tab around the word have to be gone from the stored text, which is
      // compared with "High" below.
      Form.InputForm()->edtValue->setText(QStringLiteral("  High \t"));
      Form.InputForm()->btnOK->click();
    });
    ClickLabelAt(pixel);
    // Fatal, as are the checks on the size and the cast: the lines after them use the last drawing
    // and would otherwise read from an empty list or a null pointer.
    ASSERT_TRUE(answer.Answered);
    ASSERT_EQ(chart.FDrawings.size(), 1u);
    const auto* label = dynamic_cast<const TLabelObject*>(chart.FDrawings.back().get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text, QStringLiteral("High"));
    EXPECT_EQ(label->From, c.Anchor);
    EXPECT_TRUE(label->Selected);
    EXPECT_TRUE(label->Completed);
    EXPECT_EQ(chart.FDrawingTool, dtNone);
  }

  chart.FDrawings.clear();
  chart.FDrawingTool = dtLabel;
  // With no callback nobody presses OK, so the dialog ends as cancelled.
  TModalAnswer cancel(Form.InputForm(), nullptr);
  ClickLabelAt(QPoint(chart.FLayoutWidth / 2 - 40, chart.FLayoutHeight / 2 - 20));
  EXPECT_TRUE(cancel.Answered);
  EXPECT_TRUE(chart.FDrawings.empty());
  EXPECT_EQ(chart.FDrawingTool, dtLabel);
}

// A label lands on the chart unit a drawing gets at the same pixel, also at the exact
// halves where dividing by the zoom first would round the other way.
TEST_F(ChartShortcutsTest, ALabelAndADrawingAtOnePixelGetOneChartUnit) {
  TGannChart& chart = Chart();
  struct Case {
    int Zoom;
    int OffsetX, OffsetY;  // from the layout centre, in scrolled pixels
    TPoint Anchor;
  };
  // The anchor is minus the offset times 100 / zoom. At 80%, 2986 gives -3732.5 and -2974 gives
  // 3717.5; the expected -3732 and 3718 show that a half goes to the even neighbour. The rows at
  // 150% add plain rounding, 2999 / 1.5 = 1999.33 to 1999, and an exact result, 3 / 1.5 = 2.
  const Case cases[] = {
      {80, 2986, -2974, {-3732, 3718}},
      {80, -2906, 2946, {3632, -3682}},
      {50, 3000, -3000, {-6000, 6000}},
      {150, -2999, 1, {1999, -1}},
      {150, 3, -3, {-2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Zoom << " " << c.OffsetX << " " << c.OffsetY);
    chart.FDrawings.clear();
    chart.SetZoom(uint8_t(c.Zoom));
    // The press is at the layout centre itself, so the whole distance from the centre comes from
    // the scroll offsets set next.
    const QPoint pixel(chart.FLayoutWidth / 2, chart.FLayoutHeight / 2);
    chart.FScrollX = c.OffsetX;
    chart.FScrollY = c.OffsetY;
    chart.FDrawingTool = dtLabel;
    TModalAnswer answer(Form.InputForm(), [&] {
      Form.InputForm()->edtValue->setText(QStringLiteral("Low"));
      Form.InputForm()->btnOK->click();
    });
    ClickLabelAt(pixel);
    ASSERT_TRUE(answer.Answered);
    ASSERT_EQ(chart.FDrawings.size(), 1u);
    const TPoint from = chart.FDrawings.back()->From;
    // Compared with the conversion function and then with a fixed number: the first ties the label
    // to ChartUnits, the second catches a change in the rounding of ChartUnits itself.
    EXPECT_EQ(from, chart.ChartUnits({pixel.x() + c.OffsetX, pixel.y() + c.OffsetY}));
    EXPECT_EQ(from, c.Anchor);
  }
  chart.FScrollX = chart.FScrollY = 0;
}

// Reports the cursor at one place whatever is asked.
class TParkedCursor : public TCursorMover {
 public:
  explicit TParkedCursor(QPoint global) : FGlobal(global) {}
  QPoint Pos() const override { return FGlobal; }
  // Ignores the move, so that nothing run during the press can change the position Pos reports.
  void SetPos(QPoint) override {}

 private:
  QPoint FGlobal;
};

// The label goes where the press was, wherever the pointer has gone by the time the press
// is handled: onto a panel, or from a panel onto the chart.
TEST_F(ChartShortcutsTest, ALabelTakesThePressPointNotTheCursors) {
  TGannChart& chart = Chart();
  chart.SetShowTools(true);
  // A pixel from the layout centre, or on the figure panel beside its buttons; the zoom
  // moves the centre when it shows or hides a scroll bar.
  const std::optional<QPoint> panel;
  // Reads the layout size at each call, so it must be called after the zoom is set and its events
  // have run. An empty argument gives a point 3 pixels from the right edge, at mid height.
  const auto pixel = [&](std::optional<QPoint> fromCentre) {
    const int mid = chart.FLayoutHeight / 2;
    return fromCentre ? QPoint(chart.FLayoutWidth / 2, mid) + *fromCentre
                      : QPoint(chart.FLayoutWidth - 3, mid);
  };
  struct Case {
    int Zoom;
    int ScrollX, ScrollY;
    // An empty value stands for the point on the panel.
    std::optional<QPoint> Press, Cursor;
    bool Placed;
    TPoint Anchor;
  };
  // Scroll and press add up before the conversion. In the second row 300 + 6 = 306 and -200 - 4 =
  // -204, which at 50% become -612 and 408. In the third, -30 + 3 = -27 and 45 + 3 = 48 become 18
  // and -32 at 150%. In the last row the cursor is on the chart but the press is on the panel, so
  // no label may appear.
  const Case cases[] = {
      {100, 0, 0, QPoint(-40, -20), QPoint(-10, -8), true, {40, 20}},
      {50, 300, -200, QPoint(6, -4), QPoint(-200, -100), true, {-612, 408}},
      {150, -30, 45, QPoint(3, 3), panel, true, {18, -32}},
      {100, 0, 0, panel, QPoint(0, 0), false, {}},
  };
  for (const Case& c : cases) {
    chart.FDrawings.clear();
    chart.SetZoom(uint8_t(c.Zoom));
    // Lets the layout settle after the zoom; the scroll offsets are written afterwards so that
    // they hold for the press.
    QApplication::processEvents();
    chart.FScrollX = c.ScrollX;
    chart.FScrollY = c.ScrollY;
    chart.FDrawingTool = dtLabel;
    const QPoint press = pixel(c.Press);
    SCOPED_TRACE(testing::Message() << c.Zoom << " " << press.x() << "," << press.y());
    // Checks the set-up: the press is on the panel exactly when the case says so, and on none of
    // its buttons, which could react to it in their own way.
    ASSERT_EQ(chart.PtOnPanel({press.x(), press.y()}), !c.Press);
    ASSERT_EQ(chart.ToolPanelButtonAt({press.x(), press.y()}), -1);
    const QPoint elsewhere = chart.mapToGlobal(pixel(c.Cursor));
    QCursor::setPos(elsewhere);
    TParkedCursor parked(elsewhere);
    // Declared after the parked cursor, so it is destroyed first and never outlives the object it
    // refers to.
    const TScopedCursorMover mover(parked);
    TModalAnswer answer(Form.InputForm(), [&] {
      Form.InputForm()->edtValue->setText(QStringLiteral("Here"));
      Form.InputForm()->btnOK->click();
    });
    QTest::mousePress(&chart, Qt::LeftButton, {}, press);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, press);
    EXPECT_EQ(answer.Answered, c.Placed);
    if (!c.Placed) {
      EXPECT_TRUE(chart.FDrawings.empty());
      // Nothing was placed, so there is no last drawing to look at.
      continue;
    }
    ASSERT_EQ(chart.FDrawings.size(), 1u);
    const TPoint from = chart.FDrawings.back()->From;
    EXPECT_EQ(from, chart.ChartUnits({press.x() + c.ScrollX, press.y() + c.ScrollY}));
    EXPECT_EQ(from, c.Anchor);
  }
  // Clears the offsets and also the tool, which the last case leaves set because its press placed
  // nothing.
  chart.FScrollX = chart.FScrollY = 0;
  chart.FDrawingTool = dtNone;
}

// Key events as Qt delivers them on a US and on a German layout.
TEST_F(ChartShortcutsTest, ZoomKeysAreTheCharactersTyped) {
  struct Case {
    const char* Name;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Text;
    int Zoom;
  };
  // Each case starts from 100, so a step shows as 95 or 105 and an ignored key as 100. Shift and
  // the keypad flag do not stop a step, while Ctrl and Alt do, even where the text is still "+" or
  // "_".
  const Case cases[] = {
      {"minus", Qt::Key_Minus, Qt::NoModifier, "-", 95},
      {"numpad minus", Qt::Key_Minus, Qt::KeypadModifier, "-", 95},
      {"Ctrl minus", Qt::Key_Minus, Qt::ControlModifier, "", 100},
      // Shift with the minus key types "_": still the minus key.
      {"US Shift and minus", Qt::Key_Underscore, Qt::ShiftModifier, "_", 95},
      {"Ctrl Shift and minus", Qt::Key_Underscore, Qt::ControlModifier | Qt::ShiftModifier, "", 100},
      {"Alt Shift and minus", Qt::Key_Underscore, Qt::AltModifier | Qt::ShiftModifier, "_", 100},
      {"US Shift and =", Qt::Key_Plus, Qt::ShiftModifier, "+", 105},
      {"US = alone", Qt::Key_Equal, Qt::NoModifier, "=", 100},
      {"German plus", Qt::Key_Plus, Qt::NoModifier, "+", 105},
      {"numpad plus", Qt::Key_Plus, Qt::KeypadModifier, "+", 105},
      {"Alt plus", Qt::Key_Plus, Qt::AltModifier, "+", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Chart().SetZoom(100);
    Key(c.Key, c.Modifiers, QString::fromLatin1(c.Text));
    EXPECT_EQ(Chart().Zoom(), c.Zoom);
  }

  // "*" from Shift+8 (US) or Shift and plus (German): the chart resets, the toolbar follows.
  for (int key : {int(Qt::Key_Asterisk), int(Qt::Key_8)}) {
    Chart().SetZoom(150);
    // Puts the button in the state it has at the upper bound of 150, so that the check below
    // proves the reset switches it on again.
    Form.FToolbar->Items(tkZoomIn)->SetEnabled(false);
    Key(key, Qt::ShiftModifier, QStringLiteral("*"));
    EXPECT_EQ(Chart().Zoom(), 100);
    EXPECT_EQ(Form.FToolbar->Items(tkZoom)->ValueText(), QStringLiteral("100%"));
    EXPECT_TRUE(Form.FToolbar->Items(tkZoomIn)->Enabled());
  }
}

// F11 only enters full screen and Escape only leaves it: a second F11 changes nothing, and neither
// does Escape while the chart is not in full screen.
TEST_F(ChartShortcutsTest, FullScreenKeysFollowTheState) {
  ASSERT_FALSE(Chart().FFullScreen);
  Key(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  EXPECT_FALSE(Chart().FFullScreen);
  Key(Qt::Key_F11, Qt::NoModifier, QString());
  EXPECT_TRUE(Chart().FFullScreen);
  Key(Qt::Key_F11, Qt::NoModifier, QString());
  EXPECT_TRUE(Chart().FFullScreen);
  Key(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  EXPECT_FALSE(Chart().FFullScreen);
}

TEST_F(ChartShortcutsTest, DeleteRemovesTheSelectedDrawingsOrAsksToDeleteTheChart) {
  TGannChart& chart = Chart();
  chart.FDrawings.clear();
  // The first and third lines are selected, the second is not. Their end points differ so that the
  // survivor can be told by its To.
  chart.FDrawings.push_back(std::make_unique<TLineObject>(TPoint{0, 0}, TPoint{10, 10}, true, true));
  chart.FDrawings.push_back(std::make_unique<TLineObject>(TPoint{0, 0}, TPoint{20, 0}, false, true));
  chart.FDrawings.push_back(std::make_unique<TLineObject>(TPoint{0, 0}, TPoint{0, 30}, true, true));
  {
    // Kept in its own block so that this answer is gone before a second one is set up for the same
    // dialog. Events are run before the check so that a question opened late would be noticed too.
    TModalAnswer message(Form.MessageForm(), nullptr);
    Key(Qt::Key_Delete, Qt::NoModifier, QString());
    QApplication::processEvents();
    EXPECT_FALSE(message.Answered);
  }
  ASSERT_EQ(chart.FDrawings.size(), 1u);
  EXPECT_EQ(chart.FDrawings[0]->To, (TPoint{20, 0}));

  // With no drawing selected the same key asks about the chart instead. The question is cancelled,
  // and the unselected line must still be there.
  TModalAnswer message(Form.MessageForm(), nullptr);
  Key(Qt::Key_Delete, Qt::NoModifier, QString());
  EXPECT_TRUE(message.Answered);
  EXPECT_EQ(chart.FDrawings.size(), 1u);
}

// What a key on the chart ran, as the person sees it: the title of the dialog it opened,
// the image written, or the step of the active snapshot.
class TCommandServices : public TQuietServices {
 public:
  // Keeps a reference, so the list must live longer than the form that owns these services.
  explicit TCommandServices(QStringList& log) : L(log) {}
  void ShowFileInFolder(TMainForm&, const QString& path, std::function<void(bool)> answer) override {
    // Logs the file name without its path, because the folder is a temporary one with a different
    // name in each run.
    L << "image " + QFileInfo(path).fileName();
    answer(true);
  }
  // An unexpected error ends up in the same log and so breaks the comparison with the expected
  // string.
  void ShowError(TMainForm&, const QString& text) override { L << "error " + text; }
  void StartQuoteDownload(TMainForm&, TCosmogram&) override {}

 private:
  QStringList& L;
};

// Gives each test its own folder, log and form. The form is declared last and released in
// TearDown, so it goes before the log its services write to and the folder it works in.
class ChartKeyCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Folder.isValid());
    ASSERT_TRUE(QDir(Folder.path()).mkpath("Charts"));
    // A global that could carry over from another test, so it is reset before the form is built
    // and again after it is gone.
    TransitActive = false;
    Form = std::make_unique<TMainForm>(std::make_unique<TCommandServices>(Log), Folder.path() + "/");
    Form->resize(1200, 800);
    Form->show();
    QApplication::processEvents();
    // The chart's name is what the image is called: Ctrl+S is expected to write Default.png.
    Form->FToolbar->Items(tkChart)->SetValue(QStringLiteral("Default"));
    ShowSnapshot(true);
  }
  void TearDown() override {
    Form.reset();
    TransitActive = false;
  }

  TGannChart& Chart() const { return *Form->GannChart; }
  // The radix, shown and stepping by one day and by 30 minutes.
  void ShowSnapshot(bool shown) {
    // The argument switches the cosmogram only; the radix itself is made visible either way. A
    // test that wants it hidden has to do so after this call.
    Chart().SetShowCosmogram(shown);
    TCosmogram& radix = Chart().FRadix;
    radix.Visible = true;
    radix.Today = radix.Now = false;
    radix.Date = 45000;
    radix.DateIncrement = 1;
    radix.DatePeriod = asDay;
    // Half a day, noon: a step of 30 minutes either way stays within the day, so a time key cannot
    // move the date as well.
    radix.Time = 0.5;
    radix.TimeIncrement = 30;
    radix.TimePeriod = asMinute;
  }

  // Sends the key press and names what it ran; empty when nothing.
  QString Run(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    Log.clear();
    // Makes a callback that logs the dialog's title and presses nothing, so the command is seen to
    // start but is not confirmed.
    const auto title = [this](QDialog* dialog) {
      return [this, dialog] { Log << "dialog " + dialog->windowTitle(); };
    };
    TModalAnswer input(Form->InputForm(), title(Form->InputForm()));
    TModalAnswer message(Form->MessageForm(), title(Form->MessageForm()));
    TModalAnswer connection(Form->ConnectionSettingsForm(), title(Form->ConnectionSettingsForm()));
    // A copy, since the press changes the radix in place. Only the radix is compared, so a step of
    // the transit does not show in the result.
    const TCosmogram before = Chart().FRadix;
    const int zoom = Chart().Zoom();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&Chart(), &press);
    const TCosmogram& after = Chart().FRadix;
    if (after.Date != before.Date) Log << QStringLiteral("date %1").arg(after.Date - before.Date);
    // Times are fractions of a day: 30 minutes is 1/48, and times 1440 it is 30 again. Rounding
    // removes the floating-point error of the subtraction.
    if (after.Time != before.Time)
      Log << QStringLiteral("time %1").arg(std::lround((after.Time - before.Time) * 1440));
    if (Chart().Zoom() != zoom) Log << QStringLiteral("zoom %1").arg(Chart().Zoom());
    return Log.join(", ");
  }

  QTemporaryDir Folder;
  QStringList Log;
  std::unique_ptr<TMainForm> Form;
};

// Key events as Qt delivers them on a US and on a German layout: Qt names the character
// typed, so the German Z (where the US layout has Y) is Key_Z and the key beside the left
// Shift, Z on a US keyboard, is Key_Y there.
TEST_F(ChartKeyCommandsTest, KeysRunTheirCommandsOnUsAndGermanLayouts) {
  struct Case {
    const char* Name;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Text;
    const char* Ran;
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier,
                              shift = Qt::ShiftModifier, alt = Qt::AltModifier;
  // With Ctrl the letters arrive as control characters, such as "\x13" for S, so those rows cannot
  // be matched by their text. S steps the date alone, with Shift or with Alt, but writes the image
  // with Ctrl, and Ctrl keeps A, Z and X from stepping.
  const Case cases[] = {
      {"Ins", Qt::Key_Insert, none, "", "dialog Add chart"},
      {"numpad Ins", Qt::Key_Insert, Qt::KeypadModifier, "", "dialog Add chart"},
      {"F2", Qt::Key_F2, none, "", "dialog Rename chart"},
      {"Ctrl+F2", Qt::Key_F2, ctrl, "", "dialog Rename chart"},
      {"Ctrl+S", Qt::Key_S, ctrl, "\x13", "image Default.png"},
      {"Ctrl+Shift+S", Qt::Key_S, ctrl | shift, "\x13", "image Default.png"},
      {"F9", Qt::Key_F9, none, "", "dialog Connection settings"},
      {"Shift+F9", Qt::Key_F9, shift, "", "dialog Connection settings"},
      {"A", Qt::Key_A, none, "a", "date -1"},
      {"S", Qt::Key_S, none, "s", "date 1"},
      {"Shift+S", Qt::Key_S, shift, "S", "date 1"},
      {"Alt+S", Qt::Key_S, alt, "s", "date 1"},
      {"US Z", Qt::Key_Z, none, "z", "time -30"},
      {"X", Qt::Key_X, none, "x", "time 30"},
      {"German Z", Qt::Key_Z, none, "z", "time -30"},
      {"German Y, where US has Z", Qt::Key_Y, none, "y", ""},
      {"Ctrl+A selects the drawings", Qt::Key_A, ctrl, "\x01", ""},
      {"Ctrl+Z", Qt::Key_Z, ctrl, "\x1a", ""},
      {"Ctrl+X", Qt::Key_X, ctrl, "\x18", ""},
      {"F8 without marks", Qt::Key_F8, none, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Puts date, time and steps back, so one case's step does not carry into the next.
    ShowSnapshot(true);
    EXPECT_EQ(Run(c.Key, c.Modifiers, QString::fromLatin1(c.Text)), QLatin1String(c.Ran));
  }

  // The snapshot keys only while the cosmogram and the active snapshot show.
  for (bool cosmogram : {false, true}) {
    SCOPED_TRACE(cosmogram);
    ShowSnapshot(cosmogram);
    // Exactly one of the two is hidden in each round, which shows that either is enough to stop
    // the keys. Ctrl+S does not depend on them and still writes the image.
    Chart().FRadix.Visible = !cosmogram;
    for (int key : {Qt::Key_A, Qt::Key_S, Qt::Key_Z, Qt::Key_X})
      EXPECT_EQ(Run(key, none, QString(QChar(key).toLower())), QString());
    EXPECT_EQ(Run(Qt::Key_S, ctrl, QStringLiteral("\x13")), QStringLiteral("image Default.png"));
  }
  // With the transit active its visibility counts, and it is the one that steps.
  ShowSnapshot(true);
  TransitActive = true;
  // Copied so that the transit has the same date and one-day step. The radix stays visible while
  // the transit is hidden, so a check of the wrong snapshot would let the key through.
  Chart().FTransit = Chart().FRadix;
  Chart().FTransit.Visible = false;
  EXPECT_EQ(Run(Qt::Key_S, none, QStringLiteral("s")), QString());
  Chart().FTransit.Visible = true;
  const TDateTime radixDate = Chart().FRadix.Date;
  // The result is not used because it covers the radix alone; both dates are compared directly
  // below.
  Run(Qt::Key_S, none, QStringLiteral("s"));
  EXPECT_EQ(Chart().FTransit.Date, radixDate + 1);
  EXPECT_EQ(Chart().FRadix.Date, radixDate);
}

// F8 asks before it clears, and only when the layout and its marks show and a cell is marked.
TEST_F(ChartKeyCommandsTest, F8ClearsTheMarksAfterAQuestionOnlyWhenTheyShow) {
  TGannChart& chart = Chart();
  ASSERT_FALSE(chart.FCells.empty());
  struct Case {
    bool Layout, Marks, Marked, Asks;
  };
  // The first row has all three conditions and asks; each of the others drops one of them, and
  // none of those may ask.
  const Case cases[] = {{true, true, true, true},
                        {false, true, true, false},
                        {true, false, true, false},
                        {true, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Layout << c.Marks << c.Marked);
    chart.SetShowLayout(c.Layout);
    chart.SetShowMarks(c.Marks);
    // Starts from a clean set, since the mark of the previous case is still there after its
    // cancelled question.
    chart.ClearMarks();
    if (c.Marked) chart.FCells[3].Mark = MarkHigh;
    bool asked = false;
    // Checks the wording and kind of the question while it is open, then leaves it unanswered,
    // which counts as a cancel.
    TModalAnswer cancel(Form->MessageForm(), [&] {
      asked = true;
      EXPECT_EQ(Form->MessageForm()->windowTitle(), QStringLiteral("Clear marks"));
      EXPECT_EQ(Form->MessageForm()->lblMessage->text(),
                QStringLiteral("Are you sure you want to clear marks?"));
      EXPECT_EQ(Form->MessageForm()->MessageKind, mkQuestion);
    });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QApplication::sendEvent(&chart, &press);
    EXPECT_EQ(asked, c.Asks);
    // Cancelled or not asked: the mark stays.
    EXPECT_EQ(chart.HasMarks(), c.Marked);
  }

  chart.SetShowLayout(true);
  chart.SetShowMarks(true);
  // Two kinds of mark, to show that one confirmed question clears both. The press below carries
  // Ctrl, which does not stop F8.
  chart.FCells[3].Mark = MarkHigh;
  chart.FCells[5].Mark = MarkForecast;
  TModalAnswer ok(Form->MessageForm(), [this] { Form->MessageForm()->btnOK->click(); });
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F8, Qt::ControlModifier);
  QApplication::sendEvent(&chart, &press);
  EXPECT_TRUE(ok.Answered);
  EXPECT_FALSE(chart.HasMarks());
}

// With Ctrl held the chart keeps its zoom on "*": the toolbar shows the zoom it keeps,
// with the button that would pass a bound still off.
TEST_F(ChartShortcutsTest, AnAsteriskTheChartIgnoresLeavesTheToolbarsZoomTrue) {
  // The two bounds: at 50 zooming out is off and zooming in is on, at 150 the other way round.
  for (const int zoom : {50, 150}) {
    SCOPED_TRACE(zoom);
    Chart().SetZoom(uint8_t(zoom));
    // Brings the toolbar in line with the chart first, so that a wrong value afterwards can only
    // come from the key press.
    ShowToolbarZoom(*Form.FToolbar, zoom);
    Key(Qt::Key_Asterisk, Qt::ControlModifier | Qt::KeypadModifier, QStringLiteral("*"));
    EXPECT_EQ(Chart().Zoom(), zoom);
    EXPECT_EQ(Form.FToolbar->Items(tkZoom)->ValueText(), QString::number(zoom) + u'%');
    EXPECT_EQ(Form.FToolbar->Items(tkZoomOut)->Enabled(), zoom > 50);
    EXPECT_EQ(Form.FToolbar->Items(tkZoomIn)->Enabled(), zoom < 150);
  }
}

}  // namespace
