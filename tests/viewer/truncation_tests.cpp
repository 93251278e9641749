// Truncation of the loader's long double conversions: the same integers as std::trunc.
#include "viewer/truncation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace {

using zel::truncated;

TEST(Truncated, AgreesWithStdTrunc) {
  std::mt19937_64 random(2026);
  std::uniform_int_distribution<int64_t> integers(-(int64_t{1} << 30), int64_t{1} << 30);
  std::uniform_real_distribution<long double> fractions(-1.0L, 1.0L);
  for (int trial = 0; trial < 200000; ++trial) {
    const auto k = static_cast<long double>(integers(random) >> (random() % 31));
    // An integer, its long double neighbours (whose nearest double is the integer itself), and
    // a point anywhere between it and the next.
    for (const long double value : {k, std::nextafter(k, 0.0L), std::nextafter(k, 2 * k + 1),
                                    std::nextafter(k, -2 * k - 1), k + fractions(random)}) {
      ASSERT_EQ(truncated(value), static_cast<int32_t>(std::trunc(value)))
          << static_cast<double>(value);
    }
  }
  EXPECT_EQ(truncated(-0.5L), 0);
  EXPECT_EQ(truncated(-0.0L), 0);
  EXPECT_EQ(truncated(239.99999999999999999L), 239);
  EXPECT_EQ(truncated(-239.99999999999999999L), -239);
  EXPECT_EQ(truncated(240.0L), 240);
}

}  // namespace
