#pragma once

#include <array>
#include <cstdint>

namespace zel::machine {

// Sequencer index 2: map mask (port 3C4h/3C5h). Bit k lets processor writes reach plane k.
struct MapMask {
  uint8_t value = 0x0F;
  // The same choice as a mask over a packed word of the four planes: FFh in each enabled lane.
  uint32_t lanes = 0xFFFFFFFF;

  void set(uint8_t v) {
    value = v;
    lanes = kLanes[v & 0x0F];
  }

 private:
  // Bit k of a mask fills lane k.
  static constexpr std::array<uint32_t, 16> kLanes = [] {
    std::array<uint32_t, 16> table{};
    for (uint32_t x = 0; x < 16; ++x) {
      for (int k = 0; k < 4; ++k) {
        if (x >> k & 1) table[x] |= 0xFFu << (8 * k);
      }
    }
    return table;
  }();
};

// The sequencer, index at port 3C4h and data at 3C5h. Of its registers only the map mask acts on
// display memory; the others are kept as written.
class EgaSequencer {
 public:
  static constexpr uint16_t kIndexPort = 0x3C4;
  static constexpr uint16_t kDataPort = 0x3C5;
  static constexpr uint8_t kMapMaskIndex = 2;

  void select(uint8_t index) { index_ = index; }
  void write(uint8_t value) {
    if (index_ == kMapMaskIndex) {
      map_mask.set(value);
    } else if (index_ < registers_.size()) {
      registers_[index_] = value;
    }
  }
  void reset() { *this = EgaSequencer{}; }

  MapMask map_mask;

 private:
  uint8_t index_ = 0;
  std::array<uint8_t, 5> registers_{};
};

}  // namespace zel::machine
