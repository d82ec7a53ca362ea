#include "platform/FreshMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void MapForWriting(void* data, size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t from = (uintptr_t(data) + page - 1) & ~(page - 1);
  const uintptr_t to = (uintptr_t(data) + bytes) & ~(page - 1);
  // An error (a kernel without the advice, a mapping it does not take) only leaves the
  // pages to their first writes.
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}
