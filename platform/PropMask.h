// The masked text of the grid's rows: the edit-mask notation and the in-place editor
// that types into it.
#pragma once

#include <QChar>
#include <QLineEdit>
#include <QString>

// Edit-mask notation of the rows: "9" a digit or blank, "#" a digit, sign or blank,
// "\" makes the next character a literal, anything else is a literal; after the first
// ";" "1" keeps the literals in the value, after the second ";" the blank character
// (a space when none is given).
struct TEditMask {
  QString QtMask;  // for QLineEdit::setInputMask, blank character included
  bool KeepLiterals = true;
  QChar Blank = u' ';
  QString Literals;  // per position of the text: the literal, or a null character
};
// The empty mask gives an empty QtMask.
TEditMask ParseEditMask(const QString& mask);

// The in-place text editor; the class name is what the program's message filter asks.
//
// With a mask the caret steps over the literals that follow a typed character. A user who
// types the text as it is shown then types those literals too: each is taken as the literal
// just stepped over (the caret stays after it). Otherwise a blank typed after "dd.mm.yyyy"
// would land in the first hour digit, since a blank is also valid input there, and every
// later digit would move one place.
class TPropText : public QLineEdit {
  Q_OBJECT
 public:
  explicit TPropText(QWidget* parent);

  // Sets the mask (empty: none) and clears the text's literals stepped over.
  void SetEditMask(const TEditMask& mask);
  // Inserts text at the caret, in place of the selection, as typing or pasting it does.
  void Type(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Takes c as the next literal stepped over at the caret, if it is one.
  bool TakeStepped(QChar c);
  // After an insertion that began at from: the literals the caret stepped over behind it.
  void NoteStepped(int from);

  TEditMask FMask;
  QString FStepped;     // literals stepped over and not yet typed, in order
  int FSteppedAt = -1;  // the caret just after them
};
