/*
 * Checks how the application object deals with exceptions thrown while an event is delivered, and
 * what process start-up and shutdown set and clear. The second test changes state shared by the
 * whole process, so it puts the floating-point environment back before going on.
 */
#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <fenv.h>

#include <functional>
#include <stdexcept>

#include "app/Main.h"
#include "app/MainApplication.h"
#include "platform/Proxy.h"
#include "resources/Resources.h"

namespace {

// An object whose handling of user events throws.
class TThrower : public QObject {
 public:
  // One throw derives from std::exception and carries a text; the other is a plain int with no
  // text to show, which covers the fallback message.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::runtime_error("Cannot read Tickers.cfg");
    if (event->type() == QEvent::Type(QEvent::User + 1)) throw 7;
    return QObject::event(event);
  }
};

// Sends the event, answers the error box it opens and returns the box's text.
QString ErrorBoxOf(QObject* receiver, QEvent::Type type,
                   const std::function<void()>& whileShown = nullptr) {
  QString text;
  // Queued before the event is sent, because sendEvent does not return until the box is closed.
  // With no box open, the text stays empty and the caller's comparison fails.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    text = box->text();
    // Runs before the close, while the box is still up.
    if (whileShown) whileShown();
    box->close();
  });
  QEvent event(type);
  QCoreApplication::sendEvent(receiver, &event);
  return text;
}

TEST(ApplicationTest, AnExceptionInAnEventIsShownAndTheProgramGoesOn) {
  // A plain QApplication would let the exceptions escape from sendEvent.
  ASSERT_NE(dynamic_cast<TApplication*>(qApp), nullptr);
  TThrower thrower;
  EXPECT_EQ(ErrorBoxOf(&thrower, QEvent::User), "Cannot read Tickers.cfg");
  EXPECT_EQ(ErrorBoxOf(&thrower, QEvent::Type(QEvent::User + 1)), "Unknown error");

  // A throw while the box is up gets no second box over it.
  int nestedSends = 0;
  const QString text = ErrorBoxOf(&thrower, QEvent::User, [&] {
    QEvent again(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &again);
    // Reached only if the nested send returned without an exception escaping from it.
    ++nestedSends;
  });
  EXPECT_EQ(text, "Cannot read Tickers.cfg");
  EXPECT_EQ(nestedSends, 1);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ProcessTest, InitializationChecksTheFloatingPointModeAndRegistersTheNumericFont) {
  EXPECT_TRUE(FloatingPointModeIsDefault());
  // Any change of the environment is seen.
  ASSERT_EQ(fesetround(FE_UPWARD), 0);
  EXPECT_FALSE(FloatingPointModeIsDefault());
  // Rounding is restored first, so the next check sees the trap mask alone.
  fesetround(FE_TONEAREST);
  ASSERT_NE(feenableexcept(FE_DIVBYZERO), -1);
  EXPECT_FALSE(FloatingPointModeIsDefault());
  fedisableexcept(FE_DIVBYZERO);
  EXPECT_TRUE(FloatingPointModeIsDefault());

  MainInitialization();
  EXPECT_NE(NumericFontHandle, 0);
  EXPECT_EQ(QFontInfo(QFont("Numeric Sans Serif")).family(), NumericFontFamily());
  EXPECT_EQ(LoadResourceFont("NoSuchFont"), 0);

  // Given a value so that the empty password below proves the clearing.
  Proxy.Password = "pa55word";
  MainFinalization();
  EXPECT_EQ(NumericFontHandle, 0);
  EXPECT_TRUE(Proxy.Password.isEmpty());
}

}  // namespace
