#pragma once

#include <cstdint>

#include "machine/colour_memory.h"
#include "machine/ega.h"
#include "machine/event_log.h"
#include "machine/hercules.h"

namespace zel::machine {

// The display hardware as a processor reaches it: memory by segment and offset, the I/O ports, and
// the Hercules card with its graphics extension. The BIOS drives it through these accessors only,
// as the raster routines do.
class Bus {
 public:
  // A000h-AFFFh is the EGA, B800h-BFFFh the colour memory; elsewhere reads give FFh and writes are
  // dropped. The EGA is tried first, the raster's target, by its own offset: no segment:offset pair
  // that wraps past 1 MiB lands in it.
  uint8_t read_byte(uint16_t segment, uint16_t offset) {
    const uint32_t e = ega_offset(segment, offset);
    if (e < Ega::kPlaneSize) return ega.read(static_cast<uint16_t>(e));
    const uint32_t a = linear(segment, offset);
    if (a - ColourMemory::kBase < ColourMemory::kSize) return colour.bytes[a - ColourMemory::kBase];
    return 0xFF;
  }
  void write_byte(uint16_t segment, uint16_t offset, uint8_t value) {
    ++generation;
    const uint32_t e = ega_offset(segment, offset);
    if (e < Ega::kPlaneSize) {
      ega.write(static_cast<uint16_t>(e), value);
      return;
    }
    const uint32_t a = linear(segment, offset);
    if (a - ColourMemory::kBase < ColourMemory::kSize) {
      if (colour_write_log != nullptr) [[unlikely]]
        colour_write_log->record({a, value});
      colour.bytes[a - ColourMemory::kBase] = value;
    }
  }
  // A word is its low byte at the lower address.
  uint16_t read_word(uint16_t segment, uint16_t offset) {
    const uint8_t low = read_byte(segment, offset);
    return static_cast<uint16_t>(read_byte(segment, static_cast<uint16_t>(offset + 1)) << 8 | low);
  }
  // Written low byte first. A word wholly inside the EGA or the colour memory goes there with one
  // look at the address; any other, or one that a watch follows, goes byte by byte.
  void write_word(uint16_t segment, uint16_t offset, uint16_t value) {
    const uint8_t low = static_cast<uint8_t>(value);
    const uint8_t high = static_cast<uint8_t>(value >> 8);
    // At offset FFFFh the high byte wraps to offset 0 of the segment: never one step.
    if (offset != 0xFFFF) {
      const uint32_t e = ega_offset(segment, offset);
      if (e < Ega::kPlaneSize - 1) {
        ++generation;
        ega.write_pair(static_cast<uint16_t>(e), low, high);
        return;
      }
      const uint32_t c = linear(segment, offset) - ColourMemory::kBase;
      if (c < ColourMemory::kSize - 1 && colour_write_log == nullptr) {
        ++generation;
        colour.bytes[c] = low;
        colour.bytes[c + 1] = high;
        return;
      }
    }
    write_byte(segment, offset, low);
    write_byte(segment, static_cast<uint16_t>(offset + 1), high);
  }

  // I/O ports: the EGA's sequencer (3C4h/3C5h) and graphics controller (3CEh/3CFh). Their
  // registers decide how later writes land, not what is shown, so they leave generation alone.
  void out_word(uint16_t port, uint16_t value) { ega.out_word(port, value); }
  void out_byte(uint16_t port, uint8_t value) { ega.out_byte(port, value); }

  Ega ega;
  ColourMemory colour;
  HerculesExtension hercules;

  // Changes whenever what the renderer shows may have changed; a window redraws only then.
  uint64_t generation = 0;

  // For tests that follow the order of writes into the colour memory at B800h: when set, records
  // each such write, by linear address, before it lands.
  EventLog<ColourWrite>* colour_write_log = nullptr;

 private:
  static uint32_t ega_offset(uint16_t segment, uint16_t offset) {
    return (static_cast<uint32_t>(segment) << 4) + offset - Ega::kBase;
  }
  static uint32_t linear(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & 0xFFFFF;
  }
};

}  // namespace zel::machine
