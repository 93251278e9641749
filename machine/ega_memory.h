#pragma once

#include <array>
#include <cstdint>

namespace zel::machine {

// The four 64 KiB bit planes and their latches. The four planes' bytes at one address share one
// 32-bit word, plane k in bits 8k to 8k+7, so that one write reaches every plane at once; the
// latches are packed the same way.
class EgaMemory {
 public:
  static constexpr uint32_t kSize = 0x10000;

  uint32_t word(uint16_t address) const { return words_[address]; }
  void store(uint16_t address, uint32_t word) { words_[address] = word; }
  void load_latches(uint16_t address) { latches_ = words_[address]; }
  uint32_t latches() const { return latches_; }
  void clear() {
    words_.fill(0);
    latches_ = 0;
  }

 private:
  std::array<uint32_t, kSize> words_{};
  uint32_t latches_ = 0;
};

}  // namespace zel::machine
