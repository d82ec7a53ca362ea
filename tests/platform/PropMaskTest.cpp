#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/platform/PropEditFixture.h"

namespace {

using namespace prop_edit_test;

// ---- Masks ------------------------------------------------------------------------------------

TEST(EditMask, MapsOntoQtInputMasks) {
  struct {
    const char* Mask;
    const char* Qt;
    bool Keep;
  } cases[] = {
      {"99.99.9999;1;", "00\\.00\\.0000; ", true},
      {"99:99;1;", "00\\:00; ", true},
      {"99.99.9999 99:99;1;", "00\\.00\\.0000\\ 00\\:00; ", true},
      {"UT\\C#99:99;1;", "\\U\\T\\C#00\\:00; ", true},
      {"99;0;_", "00;_", false},
      {"9\\9;1", "0\\9; ", true},
      {"", "", true},
  };
  for (const auto& c : cases) {
    const TEditMask mask = ParseEditMask(c.Mask);
    EXPECT_EQ(mask.QtMask, c.Qt) << c.Mask;
    EXPECT_EQ(mask.KeepLiterals, c.Keep) << c.Mask;
  }
}

TEST_F(GridTest, MaskedEditorShowsBlanksAsSpacesInTheValue) {
  TPropItem* date = Grid->Add("", "DateValue", kText);
  date->SetEditMask("99.99.9999;1;");
  date->SetValue("01.02.2024");
  date->Select();
  Grid->FocusEditor();
  EXPECT_EQ(date->Value().toString(), "01.02.2024");
  Grid->Editor()->setCursorPosition(0);
  Grid->Editor()->selectAll();
  QTest::keyClicks(Grid->Editor(), "123");
  EXPECT_EQ(date->Value().toString(), "12.3 .    ");
  TPropItem* zone = Grid->Add("", "TimeZone", kText);
  zone->SetEditMask("UT\\C#99:99;1;");
  zone->SetValue("UTC+03:00");
  zone->Select();
  EXPECT_EQ(zone->Value().toString(), "UTC+03:00");
  // A mask that leaves the literals out of the value, with its own blank.
  TPropItem* code = Grid->Add("", "Code", kText);
  code->SetEditMask("99-99;0;_");
  code->SetValue("1234");
  code->Select();
  Grid->FocusEditor();
  EXPECT_EQ(Grid->Editor()->displayText(), "12-34");
  EXPECT_EQ(code->Value().toString(), "1234");
  Grid->Editor()->selectAll();
  QTest::keyClicks(Grid->Editor(), "5");
  EXPECT_EQ(code->Value().toString(), "5___");
}

// Text typed as the masked editor shows it, literals included, or only its digits: every
// character lands in its own place. The caret steps over the literals after each digit, so
// each literal typed as shown must be taken as the one just stepped over; a blank must not
// fill the next blank-or-digit slot.
TEST_F(GridTest, MaskedTextTypedAsShownOrAsDigitsFillsTheSameSlots) {
  struct {
    const char* Mask;
    const char* Old;
    const char* Typed;
    const char* Value;
  } cases[] = {
      {"99.99.9999;1;", "01.02.2024", "21.12.2026", "21.12.2026"},
      {"99.99.9999;1;", "01.02.2024", "21122026", "21.12.2026"},
      {"99:99;1;", "09:00", "10:30", "10:30"},
      {"99:99;1;", "09:00", "1030", "10:30"},
      {"99.99.9999 99:99;1;", "01.01.2000 00:00", "21.12.2026 10:30", "21.12.2026 10:30"},
      {"99.99.9999 99:99;1;", "01.01.2000 00:00", "211220261030", "21.12.2026 10:30"},
      {"99.99.9999 99:99;1;", "01.01.2000 00:00", "16.12.2026 09:30", "16.12.2026 09:30"},
      // A short text leaves blanks behind, as before.
      {"99.99.9999 99:99;1;", "01.01.2000 00:00", "16.12.2026 9", "16.12.2026 9 :  "},
      {"UT\\C#99:99;1;", "UTC+01:00", "UTC-05:30", "UTC-05:30"},
      {"UT\\C#99:99;1;", "UTC+01:00", "-0530", "UTC-05:30"},
      {"UT\\C#99:99;1;", "UTC+01:00", "UTC+13:00", "UTC+13:00"},
      // Another blank character, and a run of two literals.
      {"99.99.9999 99:99;1;_", "01.01.2000 00:00", "21.12.2026 10:30", "21.12.2026 10:30"},
      {"99, 99;1;", "00, 00", "12, 34", "12, 34"},
      {"99, 99;1;", "00, 00", "1234", "12, 34"},
  };
  TPropItem* plain = Grid->Add("", "Plain", kText);
  for (const auto& c : cases) {
    const QString label = QString("%1 typed \"%2\"").arg(c.Mask, c.Typed);
    TPropItem* row = Grid->Add("", "Masked", kText);
    row->SetEditMask(c.Mask);
    row->SetValue(c.Old);
    Click(ValueAt(row->Name()));
    ASSERT_EQ(Grid->Selected(), row) << label;
    ASSERT_TRUE(Grid->Editor()->hasFocus()) << label;
    QTest::keyClick(Grid->Editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Grid->Editor(), c.Typed);
    EXPECT_EQ(row->Value().toString(), c.Value) << label;
    QTest::keyClick(Grid->Editor(), Qt::Key_Return);
    plain->Select();
    EXPECT_EQ(row->Value().toString(), QString(c.Value).trimmed()) << label;
    Grid->DeleteItem("Masked");
  }
}

TEST_F(GridTest, ALiteralTypedAtItsPlaceOrJustSteppedOverMovesTheCaretPastIt) {
  TPropItem* row = Grid->Add("", "TimeValue", kText);
  row->SetEditMask("99.99.9999 99:99;1;");
  row->SetValue("01.01.2000 10:30");
  row->Select();
  Grid->FocusEditor();
  QLineEdit* editor = Grid->Editor();
  QTest::keyClick(editor, Qt::Key_Home);

  // Digits step over the literals that follow them; the literal typed then stays put.
  QTest::keyClicks(editor, "21");
  EXPECT_EQ(editor->cursorPosition(), 3);
  QTest::keyClick(editor, '.');
  EXPECT_EQ(editor->cursorPosition(), 3);
  QTest::keyClicks(editor, "122026");
  EXPECT_EQ(editor->cursorPosition(), 11);
  QTest::keyClick(editor, ' ');
  EXPECT_EQ(editor->cursorPosition(), 11);
  EXPECT_EQ(editor->displayText(), "21.12.2026 10:30");
  // Only once: a second blank is the user's own and goes into the hour.
  QTest::keyClick(editor, ' ');
  EXPECT_EQ(editor->displayText(), "21.12.2026  0:30");
  EXPECT_EQ(editor->cursorPosition(), 12);

  // The caret moved back and forward over the literal by keys: it stepped over it again.
  QTest::keyClick(editor, Qt::Key_Left);
  QTest::keyClick(editor, Qt::Key_Left);
  EXPECT_EQ(editor->cursorPosition(), 9);
  QTest::keyClick(editor, Qt::Key_Right);
  EXPECT_EQ(editor->cursorPosition(), 11);
  QTest::keyClicks(editor, " 1");
  EXPECT_EQ(editor->displayText(), "21.12.2026 10:30");
  // Backspace is no step over a literal: a blank typed then fills the slot.
  QTest::keyClick(editor, Qt::Key_Backspace);
  EXPECT_EQ(editor->cursorPosition(), 11);
  QTest::keyClick(editor, ' ');
  EXPECT_EQ(editor->displayText(), "21.12.2026  0:30");

  // A click right before a literal, from either side, puts the caret after it; the
  // literal typed there is taken as that literal, and digits go on after it.
  auto before = [&](int literal) {
    for (int x = 0; x < editor->width(); ++x)
      if (editor->cursorPositionAt(QPoint(x, editor->height() / 2)) == literal)
        return QPoint(x, editor->height() / 2);
    ADD_FAILURE() << "no point before " << literal;
    return QPoint();
  };
  struct {
    Qt::Key From;
    int Literal;
    const char* Typed;
    const char* Shown;
  } clicks[] = {
      {Qt::Key_End, 10, " 1", "21.12.2026 10:30"},
      {Qt::Key_Home, 10, " 1", "21.12.2026 10:30"},
      {Qt::Key_End, 10, "09", "21.12.2026 09:30"},
      {Qt::Key_End, 2, ".", "21.12.2026 09:30"},
      {Qt::Key_Home, 13, ":45", "21.12.2026 09:45"},
  };
  for (const auto& c : clicks) {
    QTest::keyClick(editor, c.From);
    QTest::mouseClick(editor, Qt::LeftButton, {}, before(c.Literal));
    EXPECT_EQ(editor->cursorPosition(), c.Literal + 1) << c.Literal;
    QTest::keyClicks(editor, c.Typed);
    EXPECT_EQ(editor->displayText(), c.Shown) << c.Literal << " " << c.Typed;
  }
}

TEST_F(GridTest, PastedTextFillsTheSlotsAsTypingDoes) {
  TPropItem* row = Grid->Add("", "FindTime", kText);
  row->SetEditMask("99.99.9999 99:99;1;");
  row->SetValue("01.01.2000 00:00");
  row->Select();
  Grid->FocusEditor();
  QLineEdit* editor = Grid->Editor();
  struct {
    const char* Typed;  // before the paste, after Ctrl+A
    const char* Pasted;
    const char* Shown;
  } cases[] = {
      {"", "21.12.2026 10:30", "21.12.2026 10:30"},
      {"", "211220261030", "21.12.2026 10:30"},
      // Pasted right after the editor stepped over the blank.
      {"21122026", " 10:30", "21.12.2026 10:30"},
      {"21122026", "1030", "21.12.2026 10:30"},
      {"21", ".12.2026 10:30", "21.12.2026 10:30"},
  };
  for (const auto& c : cases) {
    QApplication::clipboard()->setText(c.Pasted);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, c.Typed);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->displayText(), c.Shown) << c.Typed << " + " << c.Pasted;
  }
}

}  // namespace
