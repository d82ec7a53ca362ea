// Preloaded into the program by the test of a signal during the start-up's text warm-up:
// the first text shaped on a thread other than the main one waits
// MORVALITH_SHAPING_HOLD_MS milliseconds (2000 without it), after it creates the file
// MORVALITH_SHAPING_HELD names, so that the test knows the warm-up is under way.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>

struct hb_font_t;
struct hb_buffer_t;
struct hb_feature_t;

extern "C" int hb_shape_full(hb_font_t* font, hb_buffer_t* buffer, const hb_feature_t* features,
                             unsigned int count, const char* const* shapers) {
  using TShape = int (*)(hb_font_t*, hb_buffer_t*, const hb_feature_t*, unsigned int, const char* const*);
  static const TShape real = reinterpret_cast<TShape>(dlsym(RTLD_NEXT, "hb_shape_full"));
  static std::atomic<bool> held{false};
  if (syscall(SYS_gettid) != getpid() && !held.exchange(true)) {
    if (const char* marker = std::getenv("MORVALITH_SHAPING_HELD")) {
      const int fd = open(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd >= 0) close(fd);
    }
    const char* hold = std::getenv("MORVALITH_SHAPING_HOLD_MS");
    const long ms = hold != nullptr ? std::atol(hold) : 2000;
    timespec left{ms / 1000, (ms % 1000) * 1000000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
  return real != nullptr ? real(font, buffer, features, count, shapers) : 0;
}
