#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace zel::plot {

// The threads that `work` of n items shares out, at least `least` items a thread, at most 8 (or
// as many as the machine has); one in the page's build, which has no threads.
inline std::size_t threads_for(std::size_t n, std::size_t least) {
#if defined(__EMSCRIPTEN__)
  (void)n;
  (void)least;
  return 1;
#else
  const std::size_t most = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
  return std::clamp<std::size_t>(n / std::max<std::size_t>(least, 1), 1, most);
#endif
}

// work(t) for t = 0 .. threads - 1, each in a thread of its own (the first in the caller's).
template <typename Work>
void each_thread(std::size_t threads, const Work& work) {
  std::vector<std::thread> workers;
  for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(work, t);
  work(0);
  for (std::thread& w : workers) w.join();
}

// work(t) for t = 0 .. tasks - 1, each in a thread of its own; one after another in the page's
// build.
template <typename Work>
void each_task(std::size_t tasks, const Work& work) {
#if defined(__EMSCRIPTEN__)
  for (std::size_t t = 0; t < tasks; ++t) work(t);
#else
  each_thread(tasks, work);
#endif
}

// work(first, last) over the items 0 .. n - 1 in runs, a run a thread (threads_for).
template <typename Work>
void parts_in_parallel(std::size_t n, std::size_t least, const Work& work) {
  const std::size_t threads = threads_for(n, least);
  each_thread(threads, [&](std::size_t t) { work(n * t / threads, n * (t + 1) / threads); });
}

}  // namespace zel::plot
