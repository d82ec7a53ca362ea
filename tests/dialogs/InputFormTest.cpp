/*
 * Exercises the small input dialog in its add, edit and label modes with a test beeper in place of
 * sound. Each test opens the dialog without blocking, types or pastes into the edit, presses OK
 * and looks at the outcome: either the dialog closes with a result and a cleaned value, or it
 * stays open, beeps and selects the text. Checking happens twice, once for each typed key and once
 * for the whole text on OK, and pasting is how the tests get past the first. The form lives
 * through a whole test, so Open resets what an earlier round left.
 */
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "chart/Format.h"
#include "dialogs/InputForm.h"
#include "dialogs/SmallControls.h"
#include "resources/Resources.h"
#include "tests/ScopedFormatSettings.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

class InputFormTest : public ::testing::Test {
 protected:
  void SetUp() override { Form.Beeper = &Beeper; }
  void TearDown() override {
    // A failed assertion can leave a test with the dialog still open.
    if (Form.isVisible()) Form.reject();
  }

  // The dialog as its callers prepare it, opened modally without blocking the test.
  void Open(TInputMode mode, TInputValueType type, const QString& value = QString()) {
    Form.Mode = mode;
    Form.ValueType = type;
    Form.edtValue->setText(value);
    Form.lblValue->setText(QStringLiteral("Name:"));
    Form.btnOK->setText(QStringLiteral("OK"));
    Form.btnCancel->setText(QStringLiteral("Cancel"));
    Form.tglCopy->SetCaption(QStringLiteral("Copy"));
    Form.LoadIcon();
    // 0 equals QDialog::Rejected, so an Accepted seen later must come from this round and not from
    // the one before.
    Form.setResult(0);
    // Unlike exec, open returns at once, so the test can go on to send keys and clicks.
    Form.open();
    Form.activateWindow();
    // Keys and focus checks need the active window. A failure here leaves only Open, not the test
    // that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    // Cleared last, so that a beep during opening is not taken for a refusal.
    Beeper.Beeped = false;
  }

  // Goes through the clipboard and Ctrl+V, so the text arrives whole and may hold characters that
  // the key filter would refuse one by one.
  void Paste(const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(Form.edtValue, Qt::Key_V, Qt::ControlModifier);
  }

  void PressOK() { QTest::mouseClick(Form.btnOK, Qt::LeftButton); }

  // Refused: open, a beep, the edit focused with all of its text selected.
  void ExpectRefused(const char* what) {
    EXPECT_TRUE(Form.isVisible()) << what;
    EXPECT_TRUE(Beeper.Beeped) << what;
    EXPECT_TRUE(Form.edtValue->hasFocus()) << what;
    EXPECT_EQ(Form.edtValue->selectedText(), Form.edtValue->text()) << what;
  }

  // Declared before Form and so destroyed after it, as Form keeps a pointer to it.
  TTestBeeper Beeper;
  TInputForm Form;
};

TEST_F(InputFormTest, KeyFiltersByValueType) {
  struct Case {
    TInputValueType Type;
    const char16_t* Chars;
    bool Accepted;
  };
  // File names refuse path and wildcard characters, while plain text refuses only the quote and
  // the angle brackets. Numbers take digits and the decimal separator; signs, blanks, an
  // exponent's e and the comma are all refused.
  const Case cases[] = {
      {ivFileName, u"\"*/:<>?\\|", false},
      {ivFileName, u"aZ9 .-_äéжß'&%", true},
      {ivText, u"\"<>", false},
      {ivText, u"a */:?\\|'&ä", true},
      {ivNumber, u"-+ae ,E/", false},
      {ivNumber, u"0123456789.", true},
  };
  for (const Case& c : cases) {
    Open(imAdd, c.Type);
    // Steps through single UTF-16 units, so the strings above may only hold characters that fit in
    // one.
    for (const char16_t* p = c.Chars; *p; ++p) {
      // Edit and beeper start fresh for each character, so one that is wrongly let through cannot
      // hide behind its neighbour.
      Form.edtValue->clear();
      Beeper.Beeped = false;
      TypeChar(Form.edtValue, QChar(*p));
      const QString typed = QString(QChar(*p));
      EXPECT_EQ(Form.edtValue->text(), c.Accepted ? typed : QString()) << int(c.Type) << " " << typed.toStdString();
      EXPECT_EQ(Beeper.Beeped, !c.Accepted) << int(c.Type) << " " << typed.toStdString();
    }
    Form.reject();
  }
}

TEST_F(InputFormTest, EditingKeysPassTheNumberFilter) {
  Open(imAdd, ivNumber, QStringLiteral("12"));
  // End puts the caret behind the 2 with nothing selected, so Backspace leaves "1" for the cut to
  // take.
  QTest::keyClick(Form.edtValue, Qt::Key_End);
  QTest::keyClick(Form.edtValue, Qt::Key_Backspace);
  QTest::keyClick(Form.edtValue, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(Form.edtValue, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Form.edtValue->text(), QString());
  // Undo takes back the cut alone: "1" returns, not "12".
  QTest::keyClick(Form.edtValue, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Form.edtValue->text(), QStringLiteral("1"));
  EXPECT_FALSE(Beeper.Beeped);
  QTest::keyClick(Form.edtValue, Qt::Key_Y, Qt::ControlModifier);  // redo is no number key
  EXPECT_TRUE(Beeper.Beeped);
}

TEST_F(InputFormTest, BlanksOnlyAreRefused) {
  for (TInputValueType type : {ivFileName, ivText, ivNumber}) {
    // Set as text rather than typed, so the blanks reach the check on OK for the number type as
    // well, whose key filter refuses them.
    Open(imAdd, type, QStringLiteral("   "));
    PressOK();
    ExpectRefused("blanks");
    Form.reject();
  }
}

TEST_F(InputFormTest, NamesAreCheckedWholeOnOK) {
  struct Case {
    const char* Text;
    bool Accepted;
  };
  // "." and ".." are refused as whole names, yet "...x" passes: dots are only wrong when they make
  // up one of those two. Blanks at the ends are no reason to refuse; Value drops them, so "  Gold
  // 2024  " is read as "Gold 2024".
  const Case cases[] = {
      {"a/b", false}, {"../x", false}, {"..", false}, {".", false}, {"a\\b", false},
      {"a:b", false}, {"x\ty", false}, {"Gold \"2024\"", false},
      {"ä", true},   {"  Gold 2024  ", true}, {"...x", true},
  };
  for (const Case& c : cases) {
    Open(imAdd, ivFileName);
    Paste(QString::fromUtf8(c.Text));
    EXPECT_EQ(Form.edtValue->text(), QString::fromUtf8(c.Text)) << "a paste passes the key filter: " << c.Text;
    PressOK();
    if (c.Accepted) {
      EXPECT_FALSE(Form.isVisible()) << c.Text;
      EXPECT_EQ(Form.result(), QDialog::Accepted) << c.Text;
      EXPECT_EQ(Form.Value(), QString::fromUtf8(c.Text).trimmed());
    } else {
      ExpectRefused(c.Text);
      Form.reject();
    }
  }
}

TEST_F(InputFormTest, LabelTextRefusesPastedMarkup) {
  Open(imLabel, ivText);
  Paste(QStringLiteral("<b>x</b>"));
  PressOK();
  ExpectRefused("markup");
  // The refusal left the dialog open, so the corrected text is judged in the same round. Slash and
  // asterisk are fine in a label, though not in a file name.
  Form.edtValue->setText(QStringLiteral("High of 1987: 2/3 * x"));
  PressOK();
  EXPECT_EQ(Form.result(), QDialog::Accepted);
}

// The label dialog judges the text the label will hold: characters a label drops
// (controls, U+FFFE, U+FFFF, lone surrogates) and blanks and controls at its ends count
// for nothing, so a paste of only them is refused as blanks are.
TEST_F(InputFormTest, ALabelOfNothingTheLabelCanHoldIsRefused) {
  struct Case {
    const char16_t* Text;
    const char16_t* Label;  // nullptr: refused
  };
  // Some literals are split, as in "a\x01" and "b", because \x takes every hex digit that follows
  // and would swallow the b.
  const Case cases[] = {
      {u"\x01\x02\x1B", nullptr},
      {u"\uFFFE", nullptr},
      {u"\uFFFF\uFFFE", nullptr},
      {u" \uFFFE\x01 \t", nullptr},
      {u"\xD800", nullptr},
      {u"\x85\x9F", nullptr},  // C1 controls, kept inside a label, not alone
      {u"\uFFFE\x01 \x85", nullptr},
      {u"a\x01" u"b", u"ab"},
      {u"\uFFFE High", u"High"},
      {u"\x01 Low \x1B", u"Low"},
      {u"\uFDD0", u"\uFDD0"},  // a noncharacter a document keeps
      {u"a\x85" u"b", u"a\x85" u"b"},
  };
  for (const Case& c : cases) {
    // Built from the UTF-16 units themselves, since a lone surrogate would not survive a detour
    // through UTF-8. The text ends at the first zero unit, so no case may contain one.
    const QString text = QStringView(c.Text).toString();
    SCOPED_TRACE(text.toUtf8().toHex().toStdString());
    Open(imLabel, ivText);
    Paste(text);
    // The edit still holds the raw paste here, which shows that the cleaning belongs to OK and
    // Value, not to the edit.
    ASSERT_EQ(Form.edtValue->text(), text);
    PressOK();
    if (c.Label == nullptr) {
      ExpectRefused("nothing to hold");
      Form.reject();
      continue;
    }
    EXPECT_EQ(Form.result(), QDialog::Accepted);
    EXPECT_EQ(Form.Value(), QStringView(c.Label).toString());
    // Building a label from the value must change nothing more, or the dialog and the label would
    // disagree on the text.
    EXPECT_EQ(TLabelObject(Form.Value(), TPoint{0, 0}, false).Text, Form.Value()) << "the label holds what it read";
  }
}

TEST_F(InputFormTest, VectorAnglesAreAboveZeroAndBelow360AndKeptInOrder) {
  struct Case {
    const char* Text;
    bool Accepted;
    // For a refused text this is the starting list, as a refusal may not touch it.
    std::vector<QString> Values;  // after OK
  };
  const std::vector<QString> start{QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("45")};
  // Numbers are compared by value but judged by their writing. "045" and "45.0" both equal the
  // listed 45 and add nothing, ".5" is stored as "0.5", and "1e2" is refused although 100 would be
  // in range. Zero is in the starting list and still cannot be entered.
  const Case cases[] = {
      {"0", false, start},
      {"360", false, start},
      {"0.0", false, start},
      {"-5", false, start},
      {"1e2", false, start},
      {"1.2.3", false, start},
      {".", false, start},
      {"359.9", true, {"0", "10", "45", "359.9"}},
      {"9.5", true, {"0", "9.5", "10", "45"}},
      {"45.0", true, start},  // already listed: closes, the list stays
      {"045", true, start},
      {"0.25", true, {"0", "0.25", "10", "45"}},
      {".5", true, {"0", "0.5", "10", "45"}},
  };
  for (const Case& c : cases) {
    // Rebuilt for each case, because an accepted angle stays in the form's list.
    Form.Values.clear();
    for (const QString& v : start) Form.Values.push_back({v, true});
    Open(imAdd, ivNumber);
    Paste(QString::fromLatin1(c.Text));
    PressOK();
    std::vector<QString> values;
    for (const auto& v : Form.Values) values.push_back(v.Text);
    EXPECT_EQ(values, c.Values) << c.Text;
    if (c.Accepted) {
      EXPECT_EQ(Form.result(), QDialog::Accepted) << c.Text;
      EXPECT_FALSE(Beeper.Beeped) << c.Text;
      // The flag marks an angle as shown; a newly added one must have it from the start.
      for (const auto& v : Form.Values) EXPECT_TRUE(v.Flag) << "shown: " << v.Text.toStdString();
    } else {
      ExpectRefused(c.Text);
      Form.reject();
    }
  }
}

TEST_F(InputFormTest, AnglesUseTheSystemDecimalSeparator) {
  const TScopedFormatSettings restore;
  FormatSettings.DecimalSeparator = u',';
  Form.Values = {{QStringLiteral("0"), true}, {QStringLiteral("10"), true}};
  Open(imAdd, ivNumber);
  // With a comma as separator the point is refused, so the edit is still empty when "9,5" is
  // typed.
  TypeChar(Form.edtValue, u'.');
  EXPECT_TRUE(Beeper.Beeped);
  QTest::keyClicks(Form.edtValue, QStringLiteral("9,5"));
  PressOK();
  EXPECT_EQ(Form.result(), QDialog::Accepted);
  std::vector<QString> values;
  for (const auto& v : Form.Values) values.push_back(v.Text);
  // The angle keeps its comma and still sorts as 9.5, between 0 and 10.
  EXPECT_EQ(values, (std::vector<QString>{QStringLiteral("0"), QStringLiteral("9,5"), QStringLiteral("10")}));
}

// The result is negative, zero or positive as in a string comparison, but by value: as text "9.5"
// would come after "10". The comma is read without changing the separator setting, and "x" equals
// "0".
TEST(CompareNumberStringsTest, ReadsEitherSeparatorAndTakesNonNumbersAsZero) {
  EXPECT_LT(CompareNumberStrings(QStringLiteral("9.5"), QStringLiteral("10")), 0);
  EXPECT_LT(CompareNumberStrings(QStringLiteral("9,5"), QStringLiteral("10")), 0);
  EXPECT_GT(CompareNumberStrings(QStringLiteral("100"), QStringLiteral("99.99")), 0);
  EXPECT_EQ(CompareNumberStrings(QStringLiteral("x"), QStringLiteral("0")), 0);
  EXPECT_EQ(CompareNumberStrings(QStringLiteral("45"), QStringLiteral("45.0")), 0);
}

TEST_F(InputFormTest, TheCopySwitchShowsOnlyWhenRenamingAndStartsOffEachTime) {
  Open(imEdit, ivFileName, QStringLiteral("Gold"));
  EXPECT_TRUE(Form.tglCopy->isVisible());
  EXPECT_EQ(Form.tglCopy->State(), asSwitchOff);
  EXPECT_TRUE(Form.edtValue->hasFocus());
  EXPECT_EQ(Form.edtValue->selectedText(), QStringLiteral("Gold"));
  QTest::mouseClick(Form.tglCopy, Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_EQ(Form.tglCopy->State(), asSwitchOn);
  QTest::keyClick(Form.edtValue, Qt::Key_Return);  // the default button
  EXPECT_EQ(Form.result(), QDialog::Accepted);
  EXPECT_EQ(Form.tglCopy->State(), asSwitchOn) << "read by the caller after OK";

  // The switch was left on by the round before, so this shows that opening turns it off.
  Open(imEdit, ivFileName, QStringLiteral("Gold"));
  EXPECT_EQ(Form.tglCopy->State(), asSwitchOff);
  QTest::keyClick(Form.edtValue, Qt::Key_Escape);
  EXPECT_FALSE(Form.isVisible());
  EXPECT_EQ(Form.result(), QDialog::Rejected);

  // Editing alone is not enough: imEdit with plain text hides the switch too, so it takes imEdit
  // together with ivFileName.
  for (auto [mode, type] : {std::pair{imAdd, ivFileName}, std::pair{imAdd, ivNumber}, std::pair{imLabel, ivText},
                            std::pair{imEdit, ivText}}) {
    Open(mode, type);
    EXPECT_FALSE(Form.tglCopy->isVisible()) << int(mode) << " " << int(type);
    Form.reject();
  }
}

TEST_F(InputFormTest, EachModeHasItsIcon) {
  for (auto [mode, name] : {std::pair{imAdd, "AddMessage"}, std::pair{imEdit, "EditMessage"},
                            std::pair{imLabel, "LabelMessage"}}) {
    Form.Mode = mode;
    Form.LoadIcon();
    const QImage expected = LoadResourceImage(QString::fromLatin1(name), QSize(32, 32));
    // Without this a missing resource could pass, as two null images compare equal.
    ASSERT_FALSE(expected.isNull()) << name;
    // A pixmap may hold its pixels in another format, and images of different formats do not
    // compare equal, so it is converted first.
    EXPECT_EQ(Form.imgIcon->pixmap().toImage().convertToFormat(expected.format()), expected) << name;
  }
}

}  // namespace
