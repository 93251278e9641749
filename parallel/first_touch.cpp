#include "parallel/first_touch.h"

#include <algorithm>
#include <cstring>

#include "parallel/parts.h"

namespace zel::parallel {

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
