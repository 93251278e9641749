#include "parallel/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

using zel::parallel::kValuesAThread;
using zel::parallel::sort_in_parallel;

// Sizes that give one thread, two, and as many as the machine has, with run boundaries that fall
// inside stretches of equal keys; the order is total (key, then index), so it must equal std::sort.
TEST(SortInParallel, GivesWhatStdSortGives) {
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{1000},
                              2 * kValuesAThread + 3, 9 * kValuesAThread + 1}) {
    SCOPED_TRACE(n);
    std::mt19937 random(static_cast<unsigned>(n));
    std::vector<std::pair<int, int>> values(n);
    for (std::size_t i = 0; i < n; ++i) {
      values[i] = {static_cast<int>(random() % 97), static_cast<int>(i)};
    }
    std::shuffle(values.begin(), values.end(), random);
    std::vector<std::pair<int, int>> expected = values;
    std::sort(expected.begin(), expected.end());
    sort_in_parallel(values);
    EXPECT_EQ(values, expected);
  }
}

// A comparison of the caller's: backwards.
TEST(SortInParallel, TakesTheOrderGiven) {
  std::vector<int> values(3 * kValuesAThread);
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<int>((i * 7919) % values.size());
  sort_in_parallel(values, [](int a, int b) { return a > b; });
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end(), [](int a, int b) { return a > b; }));
  EXPECT_EQ(values.front(), static_cast<int>(values.size()) - 1);
}

}  // namespace
