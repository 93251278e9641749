#pragma once

#include <cstdint>

#include "machine/colour_memory.h"
#include "machine/ega.h"
#include "machine/hercules.h"
#include "picture/indexed_image.h"

namespace zel::machine {

// A pixel that is on in the two-colour modes, unless the monitor says otherwise.
inline constexpr uint32_t kWhiteOn = 0xFFFFFF;

// The graphics modes' visible displays, at their own sizes, as indices into their own palettes:
// EGA 640x350 in 16 colours, CGA 640x200 in black and `on`, CGA 320x200 in 4 colours, Hercules
// 720x348 (its display page) in black and `on`.
picture::IndexedImage ega_picture(const Ega& ega, int page);
picture::IndexedImage cga_high_picture(const ColourMemory& memory, uint32_t on = kWhiteOn);
picture::IndexedImage cga_low_picture(const ColourMemory& memory);
picture::IndexedImage hercules_picture(const HerculesExtension& herc, uint32_t on = kWhiteOn);

}  // namespace zel::machine
