// What the dialogs share: the beep, the characters a key press types, the character
// filters of the edit boxes, the font, placing and the cursor on the Cancel button.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAbstractButton;
class QFont;
class QKeyEvent;
class QLineEdit;
class QWidget;

// The program's beep; tests put their own in its place.
// The program's one sound, a refused input: QApplication::beep(); tests count it.
class TBeeper {
 public:
  virtual ~TBeeper() = default;
  virtual void Beep();
};
// QApplication::beep().
TBeeper& SystemBeeper();

// The character a key press types into an edit box, as the platform's character
// messages number them: Ctrl+A 1, copy 3, Backspace 8, Tab 9, Ctrl+Enter 10, Enter 13,
// paste 22, cut 24, undo 26, Esc 27, Ctrl+Backspace 127, Ctrl+letter its control
// character, otherwise the typed text's first character. -1 for keys that type nothing
// (arrows, Delete, Home, function keys, modifiers alone).
int KeyCharOf(const QKeyEvent& event);

// The key filters of the edit boxes: true when the character may be typed.
bool IsFileNameChar(char16_t c);  // not " * / : < > ? \ | nor 127
bool IsTextChar(char16_t c);      // not " < > nor 127
bool IsNumberChar(char16_t c, QChar decimalSeparator);
bool IsServerChar(char16_t c);
bool IsPortChar(char16_t c);
bool IsLoginChar(char16_t c);
bool IsPasswordChar(char16_t c);

// Every character of text passes the filter.
bool AllCharsPass(const QString& text, const std::function<bool(char16_t)>& filter);

// A chart name that can stand in "Charts/<name>.chr" without leaving the folder: not
// empty, not "." or "..", no "/" or "\", no NUL or other control character, no 127.
bool IsValidChartName(const QString& name);

// Swallows the characters the filter refuses, with a beep. Keys that type nothing, Tab
// and Backtab (focus), Enter and Esc (the dialog's default and Cancel buttons) pass
// untouched in every edit box. Installed on the edit box it filters.
class TKeyFilter : public QObject {
 public:
  TKeyFilter(QLineEdit* edit, std::function<bool(char16_t)> accept, TBeeper** beeper);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<bool(char16_t)> FAccept;
  TBeeper** FBeeper;
};

// Tahoma with a line height of 13 pixels.
QFont DialogFont();

// Places form over owner: left := owner left + (owner width - form width) div 2, the
// same for the top, outer sizes, integer division.
void CenterForm(QWidget* form, const QWidget* owner);

// The mouse cursor onto the centre of button ((width - 1) div 2, (height - 1) div 2 of
// its client rectangle), and the screen cursor back to the default.
void PointAtButton(QAbstractButton* button);

// Focus on the edit, all of it selected, a beep: how a dialog refuses a value.
void RefuseEdit(QLineEdit* edit, TBeeper* beeper);
