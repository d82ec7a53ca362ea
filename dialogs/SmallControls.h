// The program's own small controls: the hint window, the hyperlink label, the switch
// and check box drawn from images, and the masked password edit.
#pragma once

#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

// The rectangle where a hint of rect's size shows on a monitor: a left edge left of
// the monitor moves to its left edge; a right edge past its right edge puts the left
// edge at right - width - 1; a top above it moves to its top; a bottom below it moves
// the whole rectangle up onto its bottom. The result is one pixel wider than rect, so
// a hint pushed off the right edge ends exactly there.
QRect FitHintRect(const QRect& rect, const QRect& monitor);

// Every hint of the program: a frameless tool-tip window without border or system
// shadow, shown on top without taking the activation.
class THint : public QWidget {
 public:
  explicit THint(QWidget* parent = nullptr);

  // The rectangle for the text at (0, 0), wrapped at maxWidth: the text's extent plus 6
  // by plus 3 pixels.
  QRect CalcHintRect(int maxWidth, const QString& text) const;
  // Shows text in rect, kept inside the monitor under the mouse cursor.
  void ActivateHint(const QRect& rect, const QString& text);

  const QString& Caption() const { return FCaption; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString FCaption;
};

// A hyperlink label: blue, red under the pointer, a hand cursor; the click is a press
// and release of the left button inside it.
class TLink : public QWidget {
 public:
  explicit TLink(QWidget* parent = nullptr);

  QString Caption() const { return FCaption; }
  // Repaints; with a parent the width becomes the caption's text width.
  void SetCaption(const QString& caption);
  std::function<void()> OnClick;

  bool Pressed = false;  // the left button went down here and is not released yet
  bool Hot() const { return FHot; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Hover(bool inside);
  void SetHot(bool hot);

  QString FCaption;
  bool FHot = false;
  bool FInside = false;
};

enum TToggleState : uint8_t { asBlank, asChecked, asSwitchOff, asSwitchOn, asStatusOff, asStatusOn };

// The image of a state ("Checked", "SwitchOnFocus"); empty for the status states.
QString ToggleImageName(TToggleState state, bool focused);
// What a click turns state into.
TToggleState ToggledState(TToggleState state);

// A switch or check box drawn from images, with its caption beside it.
class TToggle : public QWidget {
 public:
  explicit TToggle(QWidget* parent = nullptr);

  TToggleState State() const { return FState; }
  // Repaints only when the state changes.
  void SetState(TToggleState state);
  QString Caption() const { return FCaption; }
  // Repaints; with a parent the width becomes 36 (switches) or 18 plus the text width.
  void SetCaption(const QString& caption);
  // Flips the state, then runs OnClick.
  void Click();
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool IsSwitch() const { return FState == asSwitchOff || FState == asSwitchOn; }

  TToggleState FState = asBlank;
  QString FCaption;
  bool FClickPending = false;
};

// An edit box that shows every character masked. It gives nothing away and takes
// nothing in through the clipboard: no copy, cut, paste, drag or selection paste.
class TPassword : public QLineEdit {
 public:
  explicit TPassword(QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
};
