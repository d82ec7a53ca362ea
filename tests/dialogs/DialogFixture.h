// What the dialog tests share: a beeper that remembers, typing one character as a
// keyboard does, and answering a modal dialog that some code opens and waits for.
#pragma once

#include "tests/ModalAnswer.h"
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "dialogs/DialogKit.h"

class TTestBeeper final : public TBeeper {
 public:
  void Beep() override { Beeped = true; }
  bool Beeped = false;
};

// One key press and release that types c (letters and digits with their own key).
inline void TypeChar(QWidget* widget, QChar c) {
  Qt::Key key = Qt::Key_unknown;
  const char16_t u = c.unicode();
  if (u >= u'a' && u <= u'z') key = Qt::Key(Qt::Key_A + (u - u'a'));
  else if (u >= u'A' && u <= u'Z') key = Qt::Key(Qt::Key_A + (u - u'A'));
  else if (u >= u'0' && u <= u'9') key = Qt::Key(Qt::Key_0 + (u - u'0'));
  else if (u == u' ') key = Qt::Key_Space;
  QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
}

