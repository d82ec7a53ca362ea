// A frame painted in horizontal bands on a fixed pool of threads: each band has its own
// painter on the frame's own rows, so no pixel is written by two threads.
#pragma once

#include <QSize>
#include <functional>
#include <vector>

// Where the band tasks run. Qt's raster engine hands large span batches of a painter to
// QThreadPool::globalInstance(), unless the painting thread is one of that pool's own:
// bands on that pool paint their spans themselves; bands on a pool of ours would each
// hand theirs on to Qt's threads as well.
enum class TBandPool { Qt, Own };

// Switches for benchmarks and tests. Threads: 0 for QThread::idealThreadCount(), 1 paints
// every band on one thread. The threads change only how long a frame takes: the bands are
// cut by the frame's size alone, so a frame is the same on every machine.
struct TBandSettings {
  int Threads = 0;
  TBandPool Pool = TBandPool::Qt;
  // Rows per band, 0 for the cut of CutIntoBands. Thinner bands give more seams.
  int BandRows = 0;
  // Every frame in one band, painted as a single painter paints it: what the bands are
  // held against.
  bool WholeFrames = false;
  // Whether the calling thread paints bands as well, or waits for the pool's threads. Its
  // painter hands its large span batches to Qt's pool, where they queue behind the bands.
  bool CallerPaints = false;
};
TBandSettings& BandSettings();

// The threads a frame is painted on now.
int BandThreads();

// A band of rows [Top, Bottom) of a frame.
struct TBand {
  int Top = 0;
  int Bottom = 0;
};

// How a frame of width x height is cut, whatever the threads that paint it: one band when
// the frame has too few rows for several (or WholeFrames is set); otherwise bands of
// nearly equal height, 8 of them, or more where that keeps the scratch images of each
// thread small. Where Qt cuts a shape at the edge of its device the pixels next to the
// cut change, so another cut would be another image.
std::vector<TBand> CutIntoBands(int width, int height);

// Runs paint on each band, the threads taking them in order from a queue, on the pool's
// threads (and the calling thread, if it paints) and returns when all have finished.
// meanwhile, if set, runs on the calling thread once the bands are handed out: work that
// the bands do not read, done while the pool's threads wake. On one thread, meanwhile and
// then the bands run one after another where PaintOnPoolThread runs a single painter.
// Every band is painted even when meanwhile or another band throws; the first exception
// thrown reaches the caller once all are done.
void PaintBands(const std::vector<TBand>& bands, const std::function<void(const TBand&)>& paint,
                const std::function<void()>& meanwhile = {});

// Runs warm once on each thread that PaintBands would hand a band to, without waiting for
// it: a process warms its band threads (their font engines) while it starts up, so that
// its first frame does not pay for them. Each run is told its number, from 0, and how
// many there are. Nothing when frames are painted on one thread.
void WarmBandThreads(std::function<void(int task, int tasks)> warm);

// Where fresh memory is dear (on a virtual machine the first write to each page can cost
// more than painting it), a process starting up writes its first frame's memory ahead of
// it. The warm-up returned is for WarmBandThreads: each task writes its share of a frame
// of up to deviceSize device pixels and grows its thread's band image to a band of that
// frame; the last task to finish hands the frame to the next frame that fits in it (a
// frame that does not fit drops it). Nothing for an empty size.
std::function<void(int task, int tasks)> FrameMemoryWarmUp(QSize deviceSize);

// Runs paint, the work of a single painter, and returns when it is done. Qt's raster
// engine hands a painter's large span batches to its global pool unless the painting
// thread is one of that pool's, and for one painter the hand-off costs more than it gains:
// paint runs on an idle thread of the global pool while the calling thread waits, or on
// the calling thread when it is a pool thread, no pool thread is idle, or the process is
// held to a limit of address space. An exception paint throws reaches the caller.
void PaintOnPoolThread(const std::function<void()>& paint);
