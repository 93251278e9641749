#pragma once

#include <cstdint>

namespace zel {

// The program's integers are 16 bits wide. These helpers make each 16-bit operation visible: the
// result keeps the low 16 bits, so a sum or product that leaves the range wraps as it would on the
// original machine. Division truncates toward zero.
constexpr int16_t wrap16(int32_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value)));
}
constexpr int16_t add16(int16_t a, int16_t b) {
  return wrap16(int32_t{a} + b);
}
constexpr int16_t sub16(int16_t a, int16_t b) {
  return wrap16(int32_t{a} - b);
}
constexpr int16_t mul16(int16_t a, int16_t b) {
  return wrap16(int32_t{a} * b);
}
constexpr int16_t neg16(int16_t a) {
  return wrap16(-int32_t{a});
}
// -32768 / -1 does not fit; like the 16-bit result it wraps to -32768. A zero divisor is the
// caller's to avoid.
constexpr int16_t div16(int16_t a, int16_t b) {
  return wrap16(int32_t{a} / b);
}

}  // namespace zel
