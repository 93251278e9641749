#pragma once

#include <array>
#include <cstdint>

namespace zel::machine {

// The 16 colours of text mode and of the EGA's default palette, as 0xRRGGBB.
inline constexpr std::array<uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// CGA 320x200 with its default palette: black, cyan, magenta, white.
inline constexpr std::array<uint32_t, 4> kCgaLowPalette = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};

}  // namespace zel::machine
