// Work split over threads: each part taken once whatever the thread count, the ranges cut as
// they say, and fresh memory touched by threads left as a resize leaves it.
#include "parallel/parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <vector>

#include "parallel/first_touch.h"

namespace {

TEST(EachPart, TakesEveryPartOnceOnAnyNumberOfThreads) {
  for (const unsigned threads : {1u, 2u, 3u, 16u}) {
    SCOPED_TRACE(threads);
    std::vector<std::atomic<int>> taken(37);
    zel::parallel::each_part(taken.size(), threads, [&](std::size_t k) { ++taken[k]; });
    for (const std::atomic<int>& t : taken) EXPECT_EQ(t.load(), 1);
  }
}

TEST(EachRange, CoversTheItemsInOrderWithoutOverlap) {
  for (const std::size_t items : {std::size_t{0}, std::size_t{5}, std::size_t{100'003}}) {
    SCOPED_TRACE(items);
    std::vector<std::atomic<int>> covered(items);
    zel::parallel::each_range(items, 1000, [&](std::size_t first, std::size_t last) {
      ASSERT_LE(first, last);
      for (std::size_t i = first; i < last; ++i) ++covered[i];
    });
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](const auto& c) { return c == 1; }));
  }
}

TEST(FirstTouch, TouchingMemoryLeavesItZeroAndResizingKeepsTheValues) {
  std::vector<uint32_t> v;
  zel::parallel::resize_on_threads(v, 3'000'000, 5);
  EXPECT_EQ(std::count(v.begin(), v.end(), 0u), 3'000'000);
  std::iota(v.begin(), v.end(), 0u);
  zel::parallel::resize_on_threads(v, 10, 5);
  EXPECT_EQ(v, std::vector<uint32_t>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

}  // namespace
