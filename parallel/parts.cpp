#include "parallel/parts.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace zel::parallel {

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
  std::vector<std::exception_ptr> thrown(parts);
  const auto run = [&](std::size_t k) {
    try {
      job(k);
    } catch (...) {
      thrown[k] = std::current_exception();
    }
  };
#if !defined(__EMSCRIPTEN__)
  if (threads > 1 && parts > 1) {
    // The parts are taken in turn as threads finish, so that a quick part does not leave its
    // thread idle while another works through a slow one.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
      for (std::size_t k = next++; k < parts; k = next++) run(k);
    };
    std::vector<std::thread> workers;
    try {
      const std::size_t more = std::min<std::size_t>(threads, parts) - 1;
      workers.reserve(more);
      for (std::size_t t = 0; t < more; ++t) workers.emplace_back(work);
    } catch (const std::exception&) {
      // A thread the system does not give (the import child's bound on its memory, say): the
      // threads there are take the parts left.
    }
    work();
    for (std::thread& w : workers) w.join();
  } else {
    for (std::size_t k = 0; k < parts; ++k) run(k);
  }
#else
  (void)threads;
  for (std::size_t k = 0; k < parts; ++k) run(k);
#endif
  for (const std::exception_ptr& e : thrown) {
    if (e) std::rethrow_exception(e);
  }
}

void each_range(std::size_t items, std::size_t least,
                const std::function<void(std::size_t, std::size_t)>& job) {
  const unsigned threads = threads_for(items, least);
  each_part(threads, threads, [&](std::size_t k) {
    job(part_begin(items, threads, k), part_begin(items, threads, k + 1));
  });
}

}  // namespace zel::parallel
