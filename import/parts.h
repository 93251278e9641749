#pragma once

// Work split in parts run side by side: the import's largest stages on a mesh of a million faces.
// Each part writes only its own results, which the caller puts together in the parts' order, so
// the result is the same on any number of processors.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace zel::import {

// The parts for `items` items: one for each `least` of them, at most the processors (eight at the
// most), at least one. The page's build has no threads: one part.
inline std::size_t parts_for(std::size_t items, std::size_t least) {
#if defined(__EMSCRIPTEN__)
  (void)items;
  (void)least;
  return 1;
#else
  const std::size_t processors = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  return std::clamp<std::size_t>(items / std::max<std::size_t>(least, 1), 1, processors);
#endif
}

// work(k) for each part k below `parts`, each on a thread of its own but the first, which runs
// here (and so does any part the system gives no thread); returns when all have ended. What a
// part throws (out of memory: std::bad_alloc) comes out of here, the first part's first.
template <typename Work>
void in_parts(std::size_t parts, Work work) {
  std::vector<std::exception_ptr> thrown(parts);
  const auto run = [&](std::size_t k) {
    try {
      work(k);
    } catch (...) {
      thrown[k] = std::current_exception();
    }
  };
#if defined(__EMSCRIPTEN__)
  for (std::size_t k = 0; k < parts; ++k) run(k);
#else
  std::vector<std::thread> threads;
  std::size_t started = 1;
  try {
    threads.reserve(parts);
    for (; started < parts; ++started) threads.emplace_back(run, started);
  } catch (const std::system_error&) {
  }
  for (std::size_t k = started; k < parts; ++k) run(k);
  if (parts > 0) run(0);
  for (std::thread& t : threads) t.join();
#endif
  for (const std::exception_ptr& e : thrown) {
    if (e) std::rethrow_exception(e);
  }
}

// Where part k of `parts` begins among `items` items (k == parts: the end).
inline std::size_t part_start(std::size_t items, std::size_t parts, std::size_t k) {
  return items * k / parts;
}

}  // namespace zel::import
