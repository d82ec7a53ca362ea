// Caps the process's address space a little above what it uses now, so that the next large
// allocation fails. For the child of a death test: the cap cannot be lifted again.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

inline void LimitAddressSpaceTo(int64_t headroomBytes) {
  long long vm = 0;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) vm = std::atoll(line.c_str() + 7) * 1024;
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = rlim_t(vm + headroomBytes);
  setrlimit(RLIMIT_AS, &limit);
}
