// What the dialogs share: the beep, the characters a key press types, the character
// filters of the edit boxes, the font, placing and the cursor on the Cancel button.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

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

// Where a dialog's frame goes to stand over the middle of its owner's frame: left :=
// owner left + (owner width - dialog width) div 2, the same for the top, outer sizes
// (client plus frame), integer division. Given a screen area, then moved the least that
// keeps the frame on it (its left and top edges first, where it is larger).
QPoint CenteredFramePosition(const QRect& ownerFrame, const QSize& client, const QMargins& frame,
                             const QRect& screen = QRect());

// The frame form will have: the one it had when last shown; before its first showing
// one like its owner's, as the window manager will give it (PointAtButton mends a
// difference).
QMargins ExpectedFrame(const QWidget* form);
// The available area of the screen form shows on: its owner's.
QRect ScreenAreaOf(const QWidget* form);

// Places form over owner by CenteredFramePosition with its ExpectedFrame; a form that
// keeps to the screen (KeepOnScreen) is kept on the owner's screen.
void CenterForm(QWidget* form, const QWidget* owner);
// Where centring would put part of form off the screen (a box as wide as the screen
// over a window that is not), CenterForm and PointAtButton's move keep it on.
void KeepOnScreen(QWidget* form);

// What a dialog shown a moment ago does on a report of its window. It waits until it is
// on screen and, when a window manager frames the program's windows, framed; a dialog
// that does not stand centred over its owner then goes there, once; then the pointer
// goes onto its button.
enum class TDialogStep { Wait, Move, Point };
TDialogStep DialogStep(bool exposed, bool framed, const QMargins& frame, const QPoint& framePosition,
                       const std::optional<QPoint>& centred, bool moved);

// The screen cursor back to the default, and the mouse cursor onto the centre of button
// ((width - 1) div 2, (height - 1) div 2 of its client rectangle) once its dialog, just
// shown, stands where it stays (DialogStep); at the latest a second after the showing.
void PointAtButton(QAbstractButton* button);

// Focus on the edit, all of it selected, a beep: how a dialog refuses a value.
void RefuseEdit(QLineEdit* edit, TBeeper* beeper);
