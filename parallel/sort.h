#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "parallel/parts.h"

namespace zel::parallel {

// Runs of at least this many values sort in threads of their own; fewer sort in one.
inline constexpr std::size_t kValuesAThread = 1 << 16;

// The values sorted by `less`, a strict total order (no two values equivalent, or equivalent
// ones indistinguishable to the caller), so the result is the one std::sort gives whatever the
// number of threads. Method: a run a thread sorted by std::sort, then the runs merged two by two,
// each merge cut into pieces a thread (each piece's start found by a binary search along the
// merge path). Needs room for a second copy of the values.
template <typename T, typename Less = std::less<>>
void sort_in_parallel(std::vector<T>& values, Less less = {}) {
  const std::size_t n = values.size();
  // A power of two, so that the runs pair off in each round.
  unsigned threads = 1;
  while (threads * 2 <= threads_for(n, kValuesAThread)) threads *= 2;
  if (threads == 1) {
    std::sort(values.begin(), values.end(), less);
    return;
  }
  const auto bound = [&](std::size_t run, std::size_t runs) { return n * run / runs; };
  each_part(threads, threads, [&](std::size_t t) {
    std::sort(values.begin() + bound(t, threads), values.begin() + bound(t + 1, threads), less);
  });
  std::vector<T> other(n);
  std::vector<T>* from = &values;
  std::vector<T>* to = &other;
  // Each round halves the runs; a pair of runs is merged by threads / (runs / 2) threads.
  for (std::size_t runs = threads; runs > 1; runs /= 2) {
    const std::size_t per_merge = threads / (runs / 2);
    each_part(threads, threads, [&](std::size_t t) {
      const std::size_t pair = t / per_merge, piece = t % per_merge;
      const T* a = from->data() + bound(2 * pair, runs);
      const T* b = from->data() + bound(2 * pair + 1, runs);
      const T* b_end = from->data() + bound(2 * pair + 2, runs);
      const std::size_t na = static_cast<std::size_t>(b - a);
      const std::size_t nb = static_cast<std::size_t>(b_end - b);
      // How many of a's values are among the merge's first k (equal ones from a first).
      const auto taken_from_a = [&](std::size_t k) {
        std::size_t lo = k > nb ? k - nb : 0, hi = std::min(k, na);
        while (lo < hi) {
          const std::size_t mid = (lo + hi) / 2;
          if (!less(b[k - mid - 1], a[mid])) {
            lo = mid + 1;
          } else {
            hi = mid;
          }
        }
        return lo;
      };
      const std::size_t first = (na + nb) * piece / per_merge;
      const std::size_t last = (na + nb) * (piece + 1) / per_merge;
      const std::size_t i0 = taken_from_a(first), i1 = taken_from_a(last);
      std::merge(a + i0, a + i1, b + (first - i0), b + (last - i1),
                 to->begin() + static_cast<std::ptrdiff_t>(bound(2 * pair, runs) + first), less);
    });
    std::swap(from, to);
  }
  if (from != &values) values.swap(other);
}

}  // namespace zel::parallel
