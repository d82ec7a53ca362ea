// A frame's bytes do not depend on what was painted before it, nor on which threads paint
// it: the chart painted after a history of other frames and texts is the chart painted
// first, with every text cache empty, by threads that have drawn nothing. So is its export.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "LoadedChartFixture.h"
#include "TextHistory.h"
#include "tests/BandSwitches.h"
#include "chart/render/Bands.h"
#include "chart/render/TextRaster.h"

namespace {

// Empties the kept line outlines and coverage images; each cache stays on or off as it was.
void ForgetTexts() {
  SetTextOutlineCaching(TextOutlineCaching());
  SetTextRasterCaching(TextRasterCaching());
}

// Qt's pool lets its threads go; the next frames start new ones.
void ForgetPoolThreads() { QThreadPool::globalInstance()->waitForDone(); }

// Runs make on a new thread, while the calling thread waits: the chart is never shown, so
// nothing else touches it meanwhile.
template <typename F>
auto OnNewThread(F make) {
  decltype(make()) made{};
  std::thread([&] { made = make(); }).join();
  return made;
}

// Text drawn off the pixel grid on every thread of Qt's pool, as frames draw the moon's
// dates on them: each task holds its thread until all have drawn, so that none takes two.
void DrawTextOnEveryPoolThread() {
  QThreadPool& pool = *QThreadPool::globalInstance();
  const int tasks = pool.maxThreadCount();
  std::mutex mutex;
  std::condition_variable changed;
  int drawn = 0;
  int finished = 0;
  for (int k = 0; k < tasks; ++k)
    pool.start([&] {
      DrawTextOffThePixelGrid();
      std::unique_lock lock(mutex);
      ++drawn;
      changed.notify_all();
      changed.wait_for(lock, std::chrono::seconds(2), [&] { return drawn == tasks; });
      ++finished;
      changed.notify_all();
    });
  std::unique_lock lock(mutex);
  changed.wait(lock, [&] { return finished == tasks; });
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TCase {
  const char* Name;
  TView View;
  int Size;
  TDataType Data;
  int Threads;  // 1: one painter on a thread of Qt's pool; more: thin bands
};

const TCase kCases[] = {
    {"square of 9, one painter", asSquareOf9, 30, asPrice, 1},
    {"square of 9 in bands", asSquareOf9, 30, asPriceAndDate, 4},
    {"circle of 24 in bands", asCircleOf24, 20, asDate, 4},
    {"hexagon, one painter", asHexagon, 22, asPriceAndTime, 1},
};

constexpr uint8_t kZoom = 100;
constexpr int kScrollX = 37;
constexpr int kScrollY = -23;

class FrameHistoryTest : public LoadedChartFixture {
 protected:
  void SetUp() override {
    LoadedChartFixture::SetUp();
    // The cosmogram's panels: the moon's dates are drawn as text on the painting threads,
    // the cycle dials' labels laid out on the calling one.
    chart.FShowCosmogram = true;
    chart.FShowMoonPhases = true;
    chart.FShowCycles = true;
  }

  void Use(const TCase& c) {
    BandSettings().Threads = c.Threads;
    BandSettings().WholeFrames = c.Threads == 1;
    BandSettings().BandRows = 59;
    chart.FDataType = c.Data;
    Prepare(c.View, c.Size, kZoom);
  }

  QImage Frame(int scrollX = kScrollX, int scrollY = kScrollY) {
    return chart.RenderImage(W, H, scrollX, scrollY, kZoom, true, true, true, true);
  }

  // Other sizes and views, text drawn off the pixel grid on the calling thread and on the
  // pool's, and a drag of the chart, each frame laying out its new texts on threads that
  // have drawn text before; it ends back on c's layout.
  void PaintAHistory(const TCase& c) {
    Prepare(c.View, c.Size + 7, kZoom);
    Frame();
    Prepare(asOctagon, 9, kZoom);
    Frame(-200, 150);
    DrawTextOffThePixelGrid();
    DrawTextOnEveryPoolThread();
    ForgetTexts();
    Prepare(c.View, c.Size, kZoom);
    for (int step = 8; step >= 1; --step) Frame(kScrollX + 9 * step, kScrollY - 5 * step);
  }

  TBandSwitches switches_;
};

}  // namespace

TEST_F(FrameHistoryTest, AFrameAfterAHistoryIsTheFramePaintedFirst) {
  for (const TCase& c : kCases) {
    Use(c);
    ForgetTexts();
    ForgetPoolThreads();
    const QImage first = OnNewThread([&] { return Frame(); });
    ASSERT_FALSE(first.isNull()) << c.Name;

    PaintAHistory(c);
    const QImage afterHistory = Frame();
    // Every text laid out again, now by threads that have drawn text.
    ForgetTexts();
    const QImage laidOutAgain = Frame();
    for (const QImage* frame : {&afterHistory, &laidOutAgain}) {
      const TDifference d = Compare(*frame, first);
      EXPECT_EQ(d.Pixels, 0) << c.Name << (frame == &afterHistory ? "" : ", laid out again")
                             << ": first at " << d.First.x() << "," << d.First.y()
                             << ", largest " << d.Largest;
    }
  }
}

TEST_F(FrameHistoryTest, AnExportAfterAHistoryIsTheExportMadeFirst) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const TCase& c : {kCases[1], kCases[3]}) {
    Use(c);
    const QString firstFile = dir.filePath(QStringLiteral("first.png"));
    const QString laterFile = dir.filePath(QStringLiteral("later.png"));
    ForgetTexts();
    ForgetPoolThreads();
    ASSERT_TRUE(OnNewThread([&] { return chart.SaveImage(firstFile); })) << c.Name;

    PaintAHistory(c);
    ASSERT_TRUE(chart.SaveImage(laterFile)) << c.Name;
    const QByteArray first = FileBytes(firstFile);
    ASSERT_FALSE(first.isEmpty()) << c.Name;
    EXPECT_TRUE(FileBytes(laterFile) == first) << c.Name;
    // The export paints its texts once, from their outlines, laid out again here.
    ForgetTexts();
    ASSERT_TRUE(chart.SaveImage(laterFile)) << c.Name;
    EXPECT_TRUE(FileBytes(laterFile) == first) << c.Name << ", laid out again";
  }
}
