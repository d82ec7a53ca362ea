#include "app/StartupWarmUp.h"

#include <QBackingStore>
#include <QDBusConnection>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QStringList>
#include <QTransform>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "app/Main.h"
#include "astro/Locations.h"
#include "chart/CellGeometry.h"
#include "chart/GannChart.h"
#include "chart/render/Bands.h"
#include "chart/render/Cells.h"
#include "chart/render/Draw.h"
#include "chart/render/Painters.h"
#include "chart/render/RenderContext.h"
#include "chart/render/RingGeometry.h"
#include "chart/render/ScreenPanels.h"
#include "platform/FreshMemory.h"
#include "resources/Icons.h"

namespace {

// What the toolbar and the sidebar draw when the window first shows, in the order they
// draw it, then what the chart may draw. An icon not yet done when it is first drawn is
// rastered there, as it would be without this.
QStringList FirstFrameIcons() {
  QStringList names{
      // Toolbar.
      QStringLiteral("Bullet"), QStringLiteral("Combobox"), QStringLiteral("AddChart"),
      QStringLiteral("DeleteChart"), QStringLiteral("RenameChart"), QStringLiteral("SaveImage"),
      QStringLiteral("Cursor"), QStringLiteral("Lines"), QStringLiteral("Picker"),
      QStringLiteral("Shapes"), QStringLiteral("Label"), QStringLiteral("ShowTools"),
      QStringLiteral("ZoomOut"), QStringLiteral("ZoomIn"), QStringLiteral("FullScreen"),
      QStringLiteral("ConnectionSettings"), QStringLiteral("About"),
      // Sidebar.
      QStringLiteral("Collapsed"), QStringLiteral("Expanded"), QStringLiteral("Layout"),
      QStringLiteral("Checked"), QStringLiteral("SpinDown"), QStringLiteral("SpinUp"),
      QStringLiteral("Price"), QStringLiteral("Find"), QStringLiteral("Highlight"),
      QStringLiteral("Blank"), QStringLiteral("Protractor"), QStringLiteral("Counter"),
      QStringLiteral("SecondaryScale"), QStringLiteral("Marker"), QStringLiteral("Chronometer"),
      QStringLiteral("Cosmogram"), QStringLiteral("Location"), QStringLiteral("Open"),
      QStringLiteral("Cycles")};
  names += RendererIconNames();
  return names;
}

// The window's first paint writes every page of its backing store (a row is longer than a
// page, so even the sidebar's background reaches them all): mapped in one call, those
// pages cost the paint a fraction of their page faults. The call waits for any thread
// that maps or unmaps memory meanwhile, so what follows starts after it.
class TFirstExpose : public QObject {
 public:
  TFirstExpose(QWidget& window, std::function<void()> then)
      : QObject(&window), FWindow(window), FThen(std::move(then)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && watched == FWindow.windowHandle() &&
        FWindow.windowHandle()->isExposed()) {
      watched->removeEventFilter(this);
      deleteLater();
      MapBackingStore();
      if (FThen) FThen();
    }
    return false;
  }

 private:
  void MapBackingStore() {
    QBackingStore* store = FWindow.backingStore();
    if (store == nullptr) return;
    if (store->size() != FWindow.size()) store->resize(FWindow.size());
    const auto* image = dynamic_cast<const QImage*>(store->paintDevice());
    if (image != nullptr && !image->isNull())
      MapForWriting(const_cast<uchar*>(image->constBits()), size_t(image->sizeInBytes()));
  }

  QWidget& FWindow;
  std::function<void()> FThen;
};

}  // namespace

void MapWindowMemoryOnFirstExpose(QWidget& window, std::function<void()> then) {
  if (QWindow* handle = window.windowHandle())
    handle->installEventFilter(new TFirstExpose(window, std::move(then)));
  else if (then)
    then();
}

std::future<void> ReadFontConfiguration() {
  try {
    return std::async(std::launch::async, [] { FcInit(); });
  } catch (const std::system_error&) {
    return {};  // no thread: the font database reads it when first asked
  }
}

std::future<void> ConnectSessionBus() {
  try {
    return std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
  } catch (const std::system_error&) {
    return {};  // no thread: the accessibility bridge connects when it starts
  }
}

void PrefetchStartupFiles(const QString& programFolder) {
  PrefetchLocations(ProgramFolderOf(programFolder));
}

std::future<void> WarmFirstFrameIcons() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return WarmIcons(FirstFrameIcons(), screen ? screen->devicePixelRatio() : 1);
}

struct TStartupWork::TState {
  std::mutex Mutex;
  std::condition_variable Idle;
  int Running = 0;  // under Mutex
  std::atomic<bool> Ended{false};
};

TStartupWork::TStartupWork() : FState(std::make_shared<TState>()) {}

TStartupWork::~TStartupWork() { End(); }

std::function<void(int, int)> TStartupWork::Guard(std::function<void(int, int)> task) const {
  return [state = FState, task = std::move(task)](int k, int tasks) {
    {
      std::lock_guard lock(state->Mutex);
      if (state->Ended) return;
      ++state->Running;
    }
    // Whatever the task does, End is told that it is over.
    struct TLeave {
      TState& State;
      ~TLeave() {
        std::lock_guard lock(State.Mutex);
        if (--State.Running == 0) State.Idle.notify_all();
      }
    } leave{*state};
    task(k, tasks);
  };
}

std::function<bool()> TStartupWork::Ending() const {
  return [state = FState] { return state->Ended.load(std::memory_order_relaxed); };
}

void TStartupWork::End() {
  std::unique_lock lock(FState->Mutex);
  FState->Ended = true;
  FState->Idle.wait(lock, [this] { return FState->Running == 0; });
}

std::function<void()> WarmChartThreads(const TGannChart& chart, const TStartupWork& work) {
  // About a screen of cells at zoom 100; square layouts number outwards from the centre
  // the first frame shows.
  constexpr int kCells = 3000;
  struct TTexts {
    std::vector<std::pair<QString, bool>> Items;  // text, bold
    size_t Labels = 0;  // the items before the cells' numbers and captions
    std::vector<QPointF> Centres;  // of the cells on a square layout, found when shown
    QTransform World;
    std::atomic<size_t> Next{0};
  };
  auto texts = std::make_shared<TTexts>();
  const int cells = std::min(int(chart.FCells.size()), kCells);
  for (const QString& label : ScaleLabelTexts(chart) + CycleLabelTexts(chart))
    texts->Items.emplace_back(label, false);
  texts->Labels = texts->Items.size();
  texts->Items.reserve(texts->Items.size() + size_t(cells) * 2);
  for (int i = 0; i < cells; ++i) {
    texts->Items.emplace_back(CellNumberText(chart, i), false);
    texts->Items.emplace_back(CellCaptionText(chart, i), true);
  }
  // The first frame is no larger than the screen.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal ratio = screen ? screen->devicePixelRatio() : 1;
  const std::function<void(int, int)> memory =
      FrameMemoryWarmUp(screen ? screen->size() * ratio : QSize());
  // The engines now: made one after another under the font database's lock, they take
  // little of the machine while the window is shown.
  WarmBandThreads(work.Guard([](int, int) { WarmChartFaces(); }));
  return [texts, memory, ratio, &chart, &work] {
    // A square layout's cell texts go into the text cache as the first frame places them,
    // which is known once the window is shown and laid out.
    if (chart.FShowLayout && IsSquareView(chart.FView)) {
      const size_t cells = (texts->Items.size() - texts->Labels) / 2;
      texts->World = ScreenFrameTransform(chart, ratio);
      for (size_t i = 0; i < std::min(cells, chart.FCells.size()); ++i)
        texts->Centres.push_back(SquareCellCentre(chart.FCells[i]));
    }
    WarmBandThreads(work.Guard([texts, memory, ending = work.Ending()](int task, int tasks) {
      const QString family = QStringLiteral("Tahoma");
      constexpr size_t kChunk = 64;
      const std::vector<std::pair<QString, bool>>& items = texts->Items;
      for (size_t from; !ending() && (from = texts->Next.fetch_add(kChunk)) < items.size();)
        for (size_t i = from; i < std::min(from + kChunk, items.size()); ++i) {
          const size_t k = i - texts->Labels;  // a cell's number at 2n, its caption at 2n + 1
          if (i < texts->Labels || k / 2 >= texts->Centres.size())
            WarmTextOutlines(items[i].first, family, items[i].second);
          else if (k % 2 == 0)
            WarmSquareCellTexts(items[i].first, items[i + 1].first, family,
                                texts->Centres[k / 2], texts->World);
        }
      // Last: the first writes to fresh memory from every band thread at once slow the
      // main thread's own while it paints the window.
      if (!ending()) memory(task, tasks);
    }));
  };
}
