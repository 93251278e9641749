#include "hidden/parallel.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace zel::hidden {

unsigned threads_for(std::size_t items, std::size_t least, unsigned wanted) {
#if defined(__EMSCRIPTEN__)
  (void)items;
  (void)least;
  (void)wanted;
  return 1;
#else
  if (wanted != 0) return wanted;
  const std::size_t machine = std::max(std::thread::hardware_concurrency(), 1u);
  const std::size_t by_items = std::max<std::size_t>(items / std::max<std::size_t>(least, 1), 1);
  return static_cast<unsigned>(std::min(machine, by_items));
#endif
}

void each_part(std::size_t parts, unsigned threads, const std::function<void(std::size_t)>& job) {
#if !defined(__EMSCRIPTEN__)
  if (threads > 1 && parts > 1) {
    // The parts are taken in turn as threads finish, so that a quick part does not leave its
    // thread idle while another works through a slow one.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
      for (std::size_t k = next++; k < parts; k = next++) job(k);
    };
    std::vector<std::thread> workers;
    const std::size_t more = std::min<std::size_t>(threads, parts) - 1;
    workers.reserve(more);
    for (std::size_t t = 0; t < more; ++t) workers.emplace_back(work);
    work();
    for (std::thread& w : workers) w.join();
    return;
  }
#else
  (void)threads;
#endif
  for (std::size_t k = 0; k < parts; ++k) job(k);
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

}  // namespace zel::hidden
