// The window's memory mapped at its first exposure: its first paint is the paint it would
// be without, and the watch leaves once it is done.
#include <QBackingStore>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/StartupWarmUp.h"

namespace {

// Paints its left half red and its right half blue, over a window background it leaves
// to Qt.
class TTwoHalves : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width() / 2, height()), Qt::red);
    painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), Qt::blue);
  }
};

QImage FirstPaint(bool mapped) {
  QWidget window;
  window.resize(240, 160);
  auto* halves = new TTwoHalves;
  halves->setParent(&window);
  halves->setGeometry(20, 20, 200, 120);
  const int children = int(window.children().size());
  window.show();
  if (mapped) MapWindowMemoryOnFirstExpose(window);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(int(window.children().size()), children);
  EXPECT_EQ(window.backingStore()->size(), window.size());
  // What the window system was handed: the backing store, not a new rendering.
  return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(StartupWarmUpTest, TheFirstPaintOfAWindowMappedAheadIsTheUsualOne) {
  const QImage usual = FirstPaint(false);
  const QImage mapped = FirstPaint(true);
  ASSERT_FALSE(usual.isNull());
  EXPECT_EQ(mapped, usual);
  EXPECT_EQ(mapped.pixel(30, 80), qRgb(255, 0, 0));
  EXPECT_EQ(mapped.pixel(210, 80), qRgb(0, 0, 255));
  EXPECT_NE(mapped.pixel(5, 5), qRgb(255, 0, 0));
}
