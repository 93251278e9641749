#pragma once

#include <cstdint>
#include <vector>

#include "machine/ega_graphics.h"
#include "machine/ega_memory.h"
#include "machine/ega_sequencer.h"
#include "machine/event_log.h"
#include "machine/video_modes.h"

namespace zel::machine {

// The EGA in video mode 10h: four 64 KiB bit planes behind segment A000h, one latch per plane, the
// sequencer's map mask and the graphics controller's function select and bit mask. Write mode 0
// with set/reset disabled is the only write mode modelled.
class Ega {
 public:
  static constexpr uint32_t kBase = uint32_t{kEgaPage0Segment} << 4;
  static constexpr uint32_t kPlaneSize = 0x10000;
  // Mode 10h: pages of 350 rows of 80 bytes, 640 pixels a row, the second page 8000h bytes on.
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 350;
  static constexpr int kRowBytes = 80;
  static constexpr uint16_t kSecondPage = 0x8000;

  // A processor read of display memory at A000h:address: loads the four latches and returns the
  // byte of the plane that read map select names.
  uint8_t read(uint16_t address) {
    memory_.load_latches(address);
    return static_cast<uint8_t>(memory_.latches() >> graphics_.read_map_select.shift);
  }
  // A processor write: combines value with the latches as the registers say. The register
  // structs keep their masks spread over the four lanes, so nothing is worked out per write.
  void write(uint16_t address, uint8_t value) {
    const FunctionSelect& f = graphics_.function_select;
    const uint8_t rotated =
        f.rotate == 0 ? value : static_cast<uint8_t>(value >> f.rotate | value << (8 - f.rotate));
    const uint32_t data = rotated * 0x01010101u;
    const uint32_t latches = memory_.latches();
    // A line's pixels OR with the latches: tested first, one branch for them.
    uint32_t combined = data;
    if (f.function == FunctionSelect::Function::kOr) {
      combined |= latches;
    } else if (f.function == FunctionSelect::Function::kAnd) {
      combined &= latches;
    } else if (f.function == FunctionSelect::Function::kXor) {
      combined ^= latches;
    }
    const uint32_t bits = graphics_.bit_mask.lanes;
    const uint32_t planes = sequencer_.map_mask.lanes;
    const uint32_t result = (combined & bits) | (latches & ~bits);
    memory_.store(address, (result & planes) | (memory_.word(address) & ~planes));
  }
  // Two processor writes, value low at address and high at address + 1 (below the planes' end).
  // In the default write state each byte goes unchanged into all four planes, as a page clear
  // relies on: that state is recognised once for both.
  void write_pair(uint16_t address, uint8_t low, uint8_t high) {
    if (graphics_.function_select.value == 0 && graphics_.bit_mask.value == 0xFF &&
        (sequencer_.map_mask.value & 0x0F) == 0x0F) {
      memory_.store(address, low * 0x01010101u);
      memory_.store(static_cast<uint16_t>(address + 1), high * 0x01010101u);
      return;
    }
    write(address, low);
    write(static_cast<uint16_t>(address + 1), high);
  }
  // A 16-bit OUT is the two byte OUTs to port and port + 1: to 3C4h or 3CEh, index low and value
  // high.
  void out_word(uint16_t port, uint16_t value) {
    if (port_log != nullptr) [[unlikely]]
      port_log->record({port, value, true});
    apply(port, static_cast<uint8_t>(value));
    apply(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
  }
  void out_byte(uint16_t port, uint8_t value) {
    if (port_log != nullptr) [[unlikely]]
      port_log->record({port, value, false});
    apply(port, value);
  }
  // What the BIOS mode set does: all planes cleared, registers in the default write state.
  void reset();

  // For the renderer and for tests: plane p's byte at address, without touching the latches.
  uint8_t plane_byte(int plane, uint16_t address) const {
    return static_cast<uint8_t>(memory_.word(address) >> (8 * plane));
  }
  // The four planes' bytes at address in one word, plane k in bits 8k to 8k+7.
  uint32_t planes_at(uint16_t address) const { return memory_.word(address); }
  uint8_t latch(int plane) const { return static_cast<uint8_t>(memory_.latches() >> (8 * plane)); }
  uint8_t map_mask() const { return sequencer_.map_mask.value; }
  uint8_t function_select() const { return graphics_.function_select.value; }
  uint8_t bit_mask() const { return graphics_.bit_mask.value; }

  // One OUT as it arrived, for tests that follow the order in which registers are programmed.
  struct PortWrite {
    uint16_t port = 0;
    uint16_t value = 0;
    bool word = false;
    bool operator==(const PortWrite&) const = default;
  };
  // When set, records every OUT.
  EventLog<PortWrite>* port_log = nullptr;

 private:
  // 3C4h and 3CEh take an index, 3C5h and 3CFh the value of the register indexed; other ports
  // are not the EGA's. Inline, so that a register write with a known port and index folds to a
  // store into that register.
  void apply(uint16_t port, uint8_t value) {
    switch (port) {
      case EgaSequencer::kIndexPort:
        sequencer_.select(value);
        break;
      case EgaSequencer::kDataPort:
        sequencer_.write(value);
        break;
      case EgaGraphicsController::kIndexPort:
        graphics_.select(value);
        break;
      case EgaGraphicsController::kDataPort:
        graphics_.write(value);
        break;
      default:
        break;
    }
  }

  EgaSequencer sequencer_;
  EgaGraphicsController graphics_;
  EgaMemory memory_;
};

}  // namespace zel::machine
