// Preloaded into the program by the tests of a signal during a write: every fsync waits
// MORVALITH_FSYNC_HOLD_MS milliseconds (2000 without it) before it syncs, so the write's
// temporary file stands for that long.
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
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
