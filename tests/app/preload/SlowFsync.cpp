// Preloaded into the program by the tests of a signal during a write: every fsync waits
// MORVALITH_FSYNC_HOLD_MS milliseconds (2000 without it) before it syncs, so the write's
// temporary file stands for that long. With MORVALITH_RENAME_LOG, each rename appends the
// name it renames to to that file, a line each, so a test can count the files replaced.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern "C" int fsync(int fd) {
  using TFsync = int (*)(int);
  static const TFsync real = reinterpret_cast<TFsync>(dlsym(RTLD_NEXT, "fsync"));
  const char* hold = std::getenv("MORVALITH_FSYNC_HOLD_MS");
  const long ms = hold != nullptr ? std::atol(hold) : 2000;
  timespec left{ms / 1000, (ms % 1000) * 1000000};
  // A signal handled meanwhile cuts the sleep short, not the hold.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
  return real != nullptr ? real(fd) : 0;
}

extern "C" int rename(const char* from, const char* to) {
  using TRename = int (*)(const char*, const char*);
  static const TRename real = reinterpret_cast<TRename>(dlsym(RTLD_NEXT, "rename"));
  const int result = real != nullptr ? real(from, to) : -1;
  const int saved = errno;
  if (const char* log = std::getenv("MORVALITH_RENAME_LOG"); log != nullptr && result == 0) {
    const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
      [[maybe_unused]] const ssize_t a = ::write(fd, to, std::strlen(to));
      [[maybe_unused]] const ssize_t b = ::write(fd, "\n", 1);
      ::close(fd);
    }
  }
  errno = saved;
  return result;
}
