#include "viewer/divisor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Every dividend up to the sums a projection forms, and runs at the ends of the exact range.
std::vector<int32_t> dividends() {
  std::vector<int32_t> n;
  for (int32_t v = -70000; v <= 70000; ++v) n.push_back(v);
  for (const int32_t edge : {12582912, 16777216, (1 << 30) - 1}) {
    for (int32_t step = 0; step < 1000; ++step) {
      n.push_back(edge - step);
      n.push_back(-(edge - step));
    }
  }
  return n;
}

TEST(Divisor, SameAsThePlainDivision) {
  const std::vector<int32_t> numbers = dividends();
  std::vector<int32_t> divisors;
  for (int32_t d = 1; d <= 300; ++d) divisors.push_back(d);
  for (const int32_t d : {720, 1440, 1620, 4095, 4096, 16384, 32767}) divisors.push_back(d);
  for (const int32_t d : divisors) {
    const zel::Divisor divisor(d);
    for (const int32_t n : numbers) ASSERT_EQ(divisor.divide(n), n / d) << n << " / " << d;
  }
}

TEST(Divisor, NegativeDivisorsDividePlainly) {
  for (const int32_t d : {-1, -7, -128, -32768}) {
    const zel::Divisor divisor(d);
    for (const int32_t n : {0, 1, -1, 100, -100, 32767, -32768, 12582912}) {
      EXPECT_EQ(divisor.divide(n), n / d) << n << " / " << d;
    }
  }
}

}  // namespace
