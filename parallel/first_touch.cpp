#include "parallel/first_touch.h"

#include <algorithm>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "parallel/parts.h"

namespace zel::parallel {

void keep_freed_pages() {
#if defined(__GLIBC__)
  // The largest block taken from the heap (the most the allocator allows on a 64-bit machine), how
  // much freed memory at the top of the heap it keeps, and the heap's growth at a time.
  constexpr int kLargestHeapBlock = 32 << 20;
  constexpr int kNeverTrim = 1 << 30;
  constexpr int kHeapStep = 64 << 20;
  ::mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  ::mallopt(M_TRIM_THRESHOLD, kNeverTrim);
  ::mallopt(M_TOP_PAD, kHeapStep);
#endif
}

void touch_on_threads(void* data, std::size_t bytes, unsigned threads) {
  // Below this one thread touches them as it writes them.
  constexpr std::size_t kBytesAThread = std::size_t{1} << 21;
  threads = std::min<unsigned>(threads, static_cast<unsigned>(bytes / kBytesAThread));
  if (threads <= 1) return;
  each_part(threads, threads, [&](std::size_t part) {
    const std::size_t first = part_begin(bytes, threads, part);
    std::memset(static_cast<char*>(data) + first, 0, part_begin(bytes, threads, part + 1) - first);
  });
}

}  // namespace zel::parallel
