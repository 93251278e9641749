#pragma once

#include "machine/colour_memory.h"
#include "machine/ega.h"
#include "machine/hercules.h"
#include "machine/image.h"

namespace zel::machine {

// The graphics modes' visible displays, at their own sizes and in their own colours.
void render_ega(const Ega& ega, int page, Image& out);            // 640x350, 16 colours
void render_cga_high(const ColourMemory& memory, Image& out);     // 640x200, 2 colours
void render_cga_low(const ColourMemory& memory, Image& out);      // 320x200, 4 colours
void render_hercules(const HerculesExtension& herc, Image& out);  // 720x348, the display page

}  // namespace zel::machine
