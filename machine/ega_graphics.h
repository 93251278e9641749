#pragma once

#include <array>
#include <cstdint>

namespace zel::machine {

// Graphics controller index 3: data rotate and function select (port 3CEh/3CFh). Bits 0-2 rotate
// the processor's byte right before it is combined; bits 3-4 choose how it meets the latches.
struct FunctionSelect {
  enum class Function : uint8_t { kReplace, kAnd, kOr, kXor };

  uint8_t value = 0x00;
  Function function = Function::kReplace;
  uint8_t rotate = 0;

  void set(uint8_t v) {
    value = v;
    function = static_cast<Function>((v >> 3) & 3);
    rotate = v & 7;
  }
};

// Graphics controller index 4: read map select. Which plane a processor read returns.
struct ReadMapSelect {
  uint8_t value = 0x00;
  uint8_t shift = 0;  // the plane's bit position in a packed word

  void set(uint8_t v) {
    value = v;
    shift = static_cast<uint8_t>(8 * (v & 3));
  }
};

// Graphics controller index 8: bit mask. A 1 bit takes the combined value, a 0 bit the latch's.
struct BitMask {
  uint8_t value = 0xFF;
  uint32_t lanes = 0xFFFFFFFF;  // the mask repeated in each plane's lane of a packed word

  void set(uint8_t v) {
    value = v;
    lanes = v * 0x01010101u;
  }
};

// The graphics controller, index at port 3CEh and data at 3CFh. Function select, read map select
// and bit mask act on display memory; the other registers are kept as written.
class EgaGraphicsController {
 public:
  static constexpr uint16_t kIndexPort = 0x3CE;
  static constexpr uint16_t kDataPort = 0x3CF;
  static constexpr uint8_t kFunctionSelectIndex = 3;
  static constexpr uint8_t kReadMapSelectIndex = 4;
  static constexpr uint8_t kBitMaskIndex = 8;

  void select(uint8_t index) { index_ = index; }
  void write(uint8_t value) {
    switch (index_) {
      case kFunctionSelectIndex:
        function_select.set(value);
        break;
      case kReadMapSelectIndex:
        read_map_select.set(value);
        break;
      case kBitMaskIndex:
        bit_mask.set(value);
        break;
      default:
        if (index_ < registers_.size()) registers_[index_] = value;
    }
  }
  void reset() { *this = EgaGraphicsController{}; }

  FunctionSelect function_select;
  ReadMapSelect read_map_select;
  BitMask bit_mask;

 private:
  uint8_t index_ = 0;
  std::array<uint8_t, 9> registers_{};
};

}  // namespace zel::machine
