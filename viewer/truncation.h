#pragma once

#include <cstdint>

namespace zel {

// std::trunc of a long double whose magnitude is below 2^31, as an integer, without the x87
// truncation: its switch of the rounding mode costs several times the rest of a point's
// conversion. The nearest double is truncated by the SSE instruction, then moved back by one
// where rounding to the double crossed an integer (only away from zero can it, integers being
// doubles).
inline int32_t truncated(long double value) {
  const auto n = static_cast<int32_t>(static_cast<double>(value));
  if (value >= 0) return static_cast<long double>(n) > value ? n - 1 : n;
  return static_cast<long double>(n) < value ? n + 1 : n;
}

}  // namespace zel
