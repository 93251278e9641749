#pragma once

#include <array>
#include <cstdint>

// Sequencer index 2: map mask (port 3C4h/3C5h). Bit k lets processor writes reach plane k.
struct MapMask {
  uint8_t value = 0x0F;
  // The same choice as a mask over a packed word of the four planes: FFh in each enabled lane.
  uint32_t lanes = 0xFFFFFFFF;

  void set(uint8_t v) {
    value = v;
    // Bit k of the mask moves to bit 8k, then fills its lane.
    const uint32_t x = v & 0x0Fu;
    lanes = ((x | x << 7 | x << 14 | x << 21) & 0x01010101u) * 0xFFu;
  }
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
