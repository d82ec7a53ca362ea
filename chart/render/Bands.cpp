#include "chart/render/Bands.h"

#include <sys/resource.h>

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <memory>

namespace {

// Below this a band costs more in the work every band repeats (walking the cells and
// shapes to cull them) than its rows save.
constexpr int kMinBandRows = 32;
// A band's pixels at most: the scratch image each thread keeps for translucent shapes is
// a band's size, and an export of 14,000 px squared needs many small bands.
constexpr qint64 kMaxBandPixels = qint64(1) << 20;
// The bands of a frame that has the rows for them, on any machine. Every band repeats the
// work of walking and flattening the shapes that cross it, about a tenth of a heavy
// frame's cost: one thread pays it for each band, and a 16-core machine paints 8 bands
// faster than 16.
constexpr qint64 kFrameBands = 8;

// How long the calling thread waits for a band before it paints one itself.
constexpr int kCallerPatienceMs = 250;

// Made once, never shrunk: a frame should not wait for threads to start.
QThreadPool& OwnPool() {
  static QThreadPool* pool = [] {
    auto* made = new QThreadPool;
    made->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    made->setExpiryTimeout(-1);
    return made;
  }();
  return *pool;
}

}  // namespace

TBandSettings& BandSettings() {
  static TBandSettings settings;
  return settings;
}

namespace {

// Each new thread reserves address space for its own stack and malloc arena (64 MB);
// a process held to a limit of address space paints on its own thread, where a failed
// allocation is reported rather than met inside the font library.
bool AddressSpaceLimited() {
  rlimit limit{};
  return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

}  // namespace

int BandThreads() {
  if (AddressSpaceLimited()) return 1;
  const int threads = BandSettings().Threads;
  return threads > 0 ? threads : std::max(1, QThread::idealThreadCount());
}

std::vector<TBand> CutIntoBands(int width, int height) {
  if (height <= 0) return {};
  const TBandSettings& settings = BandSettings();
  int count = 1;
  if (!settings.WholeFrames && height >= 2 * kMinBandRows) {
    const qint64 byPixels = (qint64(std::max(width, 1)) * height + kMaxBandPixels - 1) / kMaxBandPixels;
    const qint64 byRows = settings.BandRows > 0 ? (height + settings.BandRows - 1) / settings.BandRows
                                                : kFrameBands;
    count = int(std::clamp<qint64>(std::max(byRows, byPixels), 1, height / kMinBandRows));
  }
  std::vector<TBand> bands;
  bands.reserve(size_t(count));
  for (int k = 0; k < count; ++k)
    bands.push_back({int(qint64(height) * k / count), int(qint64(height) * (k + 1) / count)});
  return bands;
}

namespace {

// Shared with the tasks: a task the pool starts late, after the frame is done, finds no
// band left and touches nothing else. Synchronised with the standard library's mutex and
// atomics rather than Qt's, whose futexes a thread sanitizer cannot see through.
struct TBandJob {
  const std::vector<TBand>* Bands = nullptr;  // valid while a band is left
  const std::function<void(const TBand&)>* Paint = nullptr;
  size_t Count = 0;
  std::atomic<size_t> Next{0};
  std::mutex Mutex;
  std::condition_variable Finished;
  size_t Painted = 0;        // under Mutex
  std::exception_ptr Error;  // under Mutex: the first thrown

  bool Claim(size_t& band) {
    band = Next.fetch_add(1, std::memory_order_acq_rel);
    return band < Count;
  }
  void Fail(std::exception_ptr error) {
    std::lock_guard lock(Mutex);
    if (!Error) Error = std::move(error);
  }
  // A band that throws still counts as painted: the caller waits for the others, then
  // rethrows.
  void PaintOne(size_t band) {
    std::exception_ptr error;
    try {
      (*Paint)((*Bands)[band]);
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard lock(Mutex);
    if (error && !Error) Error = std::move(error);
    if (++Painted == Count) Finished.notify_all();
  }
  // Paints bands until none is left.
  void Work() {
    for (size_t i = 0; Claim(i);) PaintOne(i);
  }
};

}  // namespace

void PaintBands(const std::vector<TBand>& bands, const std::function<void(const TBand&)>& paint,
                const std::function<void()>& meanwhile) {
  if (bands.empty()) {
    if (meanwhile) meanwhile();
    return;
  }
  QThreadPool& pool = BandSettings().Pool == TBandPool::Own ? OwnPool() : *QThreadPool::globalInstance();
  const int threads = std::min<int>(BandThreads(), int(bands.size()));
  // A render called on one of the pool's threads would wait for tasks queued behind it.
  const bool serial = bands.size() == 1 || threads <= 1 || pool.contains(QThread::currentThread());
  auto job = std::make_shared<TBandJob>();
  job->Bands = &bands;
  job->Paint = &paint;
  job->Count = bands.size();
  if (serial) {
    // As a single painter: on one thread, Qt's hand-off of span batches costs more than it
    // gains.
    PaintOnPoolThread([&] {
      if (meanwhile) {
        try {
          meanwhile();
        } catch (...) {
          job->Fail(std::current_exception());
        }
      }
      job->Work();
    });
    if (job->Error) std::rethrow_exception(job->Error);
    return;
  }
  // Publishes the frame's state, written before, to the threads that claim a band.
  job->Next.store(0, std::memory_order_release);
  const bool callerPaints = BandSettings().CallerPaints;
  for (int k = callerPaints ? 1 : 0; k < threads; ++k) pool.start([job] { job->Work(); });
  // The tasks read the caller's stack until the last band is painted: they are waited for
  // however meanwhile ends.
  if (meanwhile) {
    try {
      meanwhile();
    } catch (...) {
      job->Fail(std::current_exception());
    }
  }
  if (callerPaints) job->Work();
  // Unless it paints, the calling thread waits: its own spans would be handed to Qt's pool,
  // behind the bands. It takes a band only when none has been painted for a while, so the
  // frame is done even when the pool cannot start a thread (it then never runs the task,
  // and says nothing).
  std::unique_lock lock(job->Mutex);
  while (job->Painted < job->Count) {
    const size_t before = job->Painted;
    if (job->Finished.wait_for(lock, std::chrono::milliseconds(kCallerPatienceMs),
                               [&] { return job->Painted == job->Count; }))
      break;
    if (job->Painted != before) continue;
    lock.unlock();
    if (size_t i = 0; job->Claim(i)) job->PaintOne(i);
    lock.lock();
  }
  // Nothing writes Error once every band is painted.
  const std::exception_ptr error = job->Error;
  lock.unlock();
  if (error) std::rethrow_exception(error);
}

void WarmBandThreads(std::function<void(int task, int tasks)> warm) {
  QThreadPool& pool = BandSettings().Pool == TBandPool::Own ? OwnPool() : *QThreadPool::globalInstance();
  const int threads = BandThreads();
  if (threads <= 1 || pool.contains(QThread::currentThread())) return;
  const int tasks = std::min(threads, pool.maxThreadCount()) - (BandSettings().CallerPaints ? 1 : 0);
  if (tasks <= 0) return;
  struct TWarmUp {
    std::function<void(int, int)> Warm;
    int Tasks = 0;
    std::mutex Mutex;
    std::condition_variable Arrived;
    int Started = 0;  // under Mutex
  };
  auto shared = std::make_shared<TWarmUp>();
  shared->Warm = std::move(warm);
  shared->Tasks = tasks;
  // Each task holds its thread until all have started (or a while has passed), so that no
  // thread takes two and leaves another cold; then each gives its thread back as soon as
  // it is done, for the raster engine's span batches of the window's own first paint.
  for (int k = 0; k < tasks; ++k)
    pool.start([shared, k] {
      {
        std::unique_lock lock(shared->Mutex);
        if (++shared->Started == shared->Tasks) shared->Arrived.notify_all();
        shared->Arrived.wait_for(lock, std::chrono::milliseconds(kCallerPatienceMs),
                                 [&] { return shared->Started == shared->Tasks; });
      }
      shared->Warm(k, shared->Tasks);
    });
}

void PaintOnPoolThread(const std::function<void()>& paint) {
  QThreadPool& pool = *QThreadPool::globalInstance();
  if (AddressSpaceLimited() || pool.contains(QThread::currentThread())) {
    paint();
    return;
  }
  struct TWait {
    std::mutex Mutex;
    std::condition_variable Finished;
    bool Done = false;
    std::exception_ptr Error;
  } wait;
  // tryStart only takes a thread that runs the task at once, so the wait below cannot sit
  // behind other tasks; the caller outlives the task, which touches nothing after Done.
  const bool started = pool.tryStart([&paint, &wait] {
    std::exception_ptr error;
    try {
      paint();
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard lock(wait.Mutex);
    wait.Error = error;
    wait.Done = true;
    wait.Finished.notify_all();
  });
  if (!started) {
    paint();
    return;
  }
  std::unique_lock lock(wait.Mutex);
  wait.Finished.wait(lock, [&] { return wait.Done; });
  if (wait.Error) std::rethrow_exception(wait.Error);
}
