// What can stand where a reader expects a regular file: a FIFO, a link to /dev/zero, a
// folder, and a file one byte over the reader's bound. A reader that opens the FIFO in a
// blocking way is set free by a writer after a while and reported; one that reads the
// device meets a cap on the address space instead of filling the memory.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <string>

enum class TOddFile { Fifo, DeviceLink, Folder, OverBound };

struct TOddFileCase {
  TOddFile Kind;
  const char* Name;
};

inline constexpr TOddFileCase OddFileCases[] = {
    {TOddFile::Fifo, "a FIFO"},
    {TOddFile::DeviceLink, "a link to /dev/zero"},
    {TOddFile::Folder, "a folder"},
    {TOddFile::OverBound, "a file one byte over the bound"},
};

// Makes kind at path, and the folders above it. The file over the bound begins with content (which the reader
// would take if it had no bound) and is padded with blanks to bound + 1 bytes.
inline bool MakeOddFile(TOddFile kind, const QString& path, qint64 bound = 0,
                        const QByteArray& content = {}) {
  QFile::remove(path);
  QDir().mkpath(QFileInfo(path).path());
  const QByteArray native = QFile::encodeName(path);
  switch (kind) {
    case TOddFile::Fifo: return mkfifo(native.constData(), 0600) == 0;
    case TOddFile::DeviceLink: return QFile::link(QStringLiteral("/dev/zero"), path);
    case TOddFile::Folder: return QDir().mkpath(path);
    case TOddFile::OverBound: {
      QFile file(path);
      if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return false;
      const QByteArray blanks(1024 * 1024, ' ');
      for (qint64 left = bound + 1 - content.size(); left > 0; left -= blanks.size())
        if (file.write(blanks.constData(), std::min<qint64>(left, blanks.size())) < 0) return false;
      return file.size() == bound + 1;
    }
  }
  return false;
}

// Runs body on this thread (it may touch widgets) while a watchdog waits. A body that
// still waits after some seconds, on the FIFO at fifo, is set free: the watchdog opens
// both ends of the FIFO, which ends a wait to open it for reading or for writing, and
// drains what is written. False when that was needed. The wait guards against a hang; it
// measures nothing.
template <typename Read>
bool ReturnsWithoutAWriter(Read&& body, const QString& fifo = {}) {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool freed = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (finished.wait_for(lock, std::chrono::seconds(10), [&] { return done; }) || fifo.isEmpty())
      return;
    freed = true;
    const QByteArray native = QFile::encodeName(fifo);
    const int reader = open(native.constData(), O_RDONLY | O_NONBLOCK);
    const int writer = open(native.constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);  // a reader now sees the end of the file
    char buffer[4096];
    while (!finished.wait_for(lock, std::chrono::milliseconds(10), [&] { return done; }))
      while (reader >= 0 && ::read(reader, buffer, sizeof buffer) > 0) {
      }
    if (reader >= 0) close(reader);
  });
  struct TJoin {
    std::mutex& Mutex;
    std::condition_variable& Finished;
    bool& Done;
    std::thread& Watchdog;
    ~TJoin() {
      {
        std::lock_guard lock(Mutex);
        Done = true;
      }
      Finished.notify_all();
      Watchdog.join();
    }
  };
  {
    const TJoin join{mutex, finished, done, watchdog};  // also when body throws
    body();
  }
  return !freed;
}

// Caps the address space a little above what the process uses while it lives, so that a
// reader that reads a device without end fails with bad_alloc. Only the soft limit is
// lowered, so it is lifted again. Not under the address sanitizer, whose shadow memory
// takes more address space than any cap would leave.
class TScopedAddressSpaceCap {
 public:
  explicit TScopedAddressSpaceCap(int64_t headroomBytes = int64_t(1) << 30) {
#if defined(__SANITIZE_ADDRESS__)
    (void)headroomBytes;
#else
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    (void)headroomBytes;
    return;
#endif
#endif
    long long vm = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmSize:", 0) == 0) vm = std::atoll(line.c_str() + 7) * 1024;
    if (vm <= 0 || getrlimit(RLIMIT_AS, &FOld) != 0) return;
    rlimit limit = FOld;
    limit.rlim_cur = rlim_t(vm + headroomBytes);
    if (FOld.rlim_max != RLIM_INFINITY && limit.rlim_cur > FOld.rlim_max) return;
    FActive = setrlimit(RLIMIT_AS, &limit) == 0;
#endif
  }
  ~TScopedAddressSpaceCap() {
    if (FActive) setrlimit(RLIMIT_AS, &FOld);
  }
  TScopedAddressSpaceCap(const TScopedAddressSpaceCap&) = delete;
  TScopedAddressSpaceCap& operator=(const TScopedAddressSpaceCap&) = delete;

 private:
  rlimit FOld{};
  bool FActive = false;
};
