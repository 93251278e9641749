#pragma once

#include <cstdint>

namespace zel::machine {

// The video modes of this PC's adapters, by the numbers the BIOS's set-mode call (INT 10h, AH 00h)
// takes, and the segments where their display memory lies.
constexpr uint8_t kTextMode = 0x03;     // 80x25 cells of character and attribute
constexpr uint8_t kEgaMode = 0x10;      // EGA 640x350, 16 colours, two pages
constexpr uint8_t kCgaHighMode = 0x06;  // CGA 640x200, 1 bit a pixel
constexpr uint8_t kCgaLowMode = 0x04;   // CGA 320x200, 2 bits a pixel

constexpr uint16_t kEgaPage0Segment = 0xA000;
constexpr uint16_t kEgaPage1Segment = 0xA800;
// The colour memory: the text cells and the CGA's pixels.
constexpr uint16_t kColourSegment = 0xB800;

}  // namespace zel::machine
