// Mapping memory for writing must leave what it holds as it is, whatever the range.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <vector>

#include "platform/FreshMemory.h"

TEST(FreshMemoryTest, MappingForWritingKeepsTheContents) {
  constexpr size_t kBytes = 5 * 4096 + 123;
  std::vector<unsigned char> heap(kBytes);
  for (size_t i = 0; i < kBytes; ++i) heap[i] = static_cast<unsigned char>(i * 7 + 1);
  const std::vector<unsigned char> before = heap;
  // Unaligned at both ends, under a page, empty.
  MapForWriting(heap.data() + 1, kBytes - 2);
  MapForWriting(heap.data() + 100, 200);
  MapForWriting(heap.data(), 0);
  MapForWriting(nullptr, 0);
  EXPECT_EQ(heap, before);

  // Fresh pages, some written already: the written keep their bytes, the rest read 0.
  const size_t page = 4096;
  auto* fresh = static_cast<unsigned char*>(
      mmap(nullptr, 8 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(fresh, MAP_FAILED);
  fresh[3 * page + 5] = 42;
  MapForWriting(fresh, 8 * page);
  EXPECT_EQ(fresh[3 * page + 5], 42);
  EXPECT_EQ(fresh[0], 0);
  EXPECT_EQ(fresh[8 * page - 1], 0);
  munmap(fresh, 8 * page);
}
