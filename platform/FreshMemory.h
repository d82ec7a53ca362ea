// Memory about to be written for the first time.
#pragma once

#include <cstddef>

// Maps the whole pages of [data, data + bytes) for writing without writing them: on a
// virtual machine one call costs a fraction of the page faults that the first write to
// each page would take. Nothing where the kernel cannot (before Linux 5.14); the contents
// are left as they are.
void MapForWriting(void* data, size_t bytes);
