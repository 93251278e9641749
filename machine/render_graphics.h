#pragma once

#include "machine/colour_memory.h"
#include "machine/ega.h"
#include "machine/hercules.h"
#include "machine/image.h"
#include "picture/indexed_image.h"

namespace zel::machine {

// The graphics modes' visible displays, at their own sizes, as indices into their own palettes.
picture::IndexedImage ega_picture(const Ega& ega, int page);            // 640x350, 16 colours
picture::IndexedImage cga_high_picture(const ColourMemory& memory);     // 640x200, 2 colours
picture::IndexedImage cga_low_picture(const ColourMemory& memory);      // 320x200, 4 colours
picture::IndexedImage hercules_picture(const HerculesExtension& herc);  // 720x348, display page

// The same in RGB.
void render_ega(const Ega& ega, int page, Image& out);
void render_cga_high(const ColourMemory& memory, Image& out);
void render_cga_low(const ColourMemory& memory, Image& out);
void render_hercules(const HerculesExtension& herc, Image& out);

// An indexed picture in the colours of its palette.
Image rgb_of(const picture::IndexedImage& picture);

}  // namespace zel::machine
