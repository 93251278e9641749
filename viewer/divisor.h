#pragma once

#include <cstdint>

namespace zel {

// Signed division, truncating toward zero, by a positive divisor that serves many dividends: a
// multiply and a shift in place of a division each time. With k = 31 + ceil(log2 d) and
// m = floor(2^k / d) + 1, (n * m) >> k (an arithmetic shift, rounding down) plus 1 for a negative n
// is n / d for every |n| < 2^30. A divisor of 0 or below is left to the plain division.
class Divisor {
 public:
  Divisor() = default;
  explicit Divisor(int32_t d) : d_(d) {
    if (d <= 0) return;
    int log = 0;
    while ((int64_t{1} << log) < d) ++log;
    shift_ = 31 + log;
    m_ = static_cast<int64_t>((uint64_t{1} << shift_) / static_cast<uint64_t>(d) + 1);
  }
  int32_t divide(int32_t n) const {
    if (m_ == 0) [[unlikely]]
      return n / d_;
    return static_cast<int32_t>((int64_t{n} * m_) >> shift_) + static_cast<int32_t>(n < 0);
  }

 private:
  int32_t d_ = 1;
  int64_t m_ = 0;
  int shift_ = 0;
};

}  // namespace zel
