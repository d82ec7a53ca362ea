// The window's memory mapped at its first exposure: its first paint is the paint it would
// be without, what is to follow runs once, after the memory is sized, and the watch leaves.
#include <QBackingStore>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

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

QImage FirstPaint(bool mapped, int* followed = nullptr) {
  QWidget window;
  window.resize(240, 160);
  auto* halves = new TTwoHalves;
  halves->setParent(&window);
  halves->setGeometry(20, 20, 200, 120);
  const int children = int(window.children().size());
  window.show();
  if (mapped)
    MapWindowMemoryOnFirstExpose(window, [&window, followed] {
      EXPECT_EQ(window.backingStore()->size(), window.size());
      if (followed) ++*followed;
    });
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(int(window.children().size()), children);
  EXPECT_EQ(window.backingStore()->size(), window.size());
  // What the window system was handed: the backing store, not a new rendering.
  const QImage painted =
      window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  // Shown again, the window is exposed again; what followed the first exposure does not.
  window.hide();
  window.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  return painted;
}

}  // namespace

TEST(StartupWarmUpTest, TheFirstPaintOfAWindowMappedAheadIsTheUsualOne) {
  const QImage usual = FirstPaint(false);
  int followed = 0;
  const QImage mapped = FirstPaint(true, &followed);
  EXPECT_EQ(followed, 1);
  ASSERT_FALSE(usual.isNull());
  EXPECT_EQ(mapped, usual);
  EXPECT_EQ(mapped.pixel(30, 80), qRgb(255, 0, 0));
  EXPECT_EQ(mapped.pixel(210, 80), qRgb(0, 0, 255));
  EXPECT_NE(mapped.pixel(5, 5), qRgb(255, 0, 0));
}

// A warm-up task held while the work ends: End returns only once the task is over, the
// task sees the end and stops between its steps, and a task that begins after End does
// nothing, however long it outlives the work.
TEST(StartupWarmUpTest, TheWorkEndsOnlyOnceItsTasksAreOverAndRefusesTheRest) {
  std::function<void(int, int)> late;
  std::atomic<bool> finished{false};
  std::atomic<bool> lateRan{false};
  std::promise<void> entered;
  std::thread running;
  {
    TStartupWork work;
    const std::function<bool()> ending = work.Ending();
    running = std::thread(work.Guard([&, ending](int, int) {
      entered.set_value();
      // As the text warm-up does: a step, then a look whether the work ends.
      while (!ending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      finished = true;
    }), 0, 1);
    late = work.Guard([&](int, int) { lateRan = true; });
    entered.get_future().wait();
    work.End();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(ending());
  }
  late(0, 1);
  EXPECT_FALSE(lateRan);
  running.join();
}

