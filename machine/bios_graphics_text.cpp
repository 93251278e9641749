#include "machine/video_bios.h"

namespace zel::machine {

namespace {

constexpr int kEgaCellHeight = 14;
constexpr int kCgaCellHeight = 8;

// Row `line` of a glyph, blank below the font's own height (an empty font draws blank cells).
uint8_t glyph_row(const Font& font, uint8_t code, int line) {
  return line < font.height() ? font.glyph(code)[line] : 0;
}

// EGA mode 10h: colour 15 is all four planes, so one write of a glyph row with every plane
// enabled draws the foreground and clears the background. The registers are left as a mode set
// leaves them.
void draw_ega(const VideoBios& bios, int row, int column, uint8_t code) {
  Bus& bus = bios.bus;
  const auto set = [&bus](uint16_t port, uint8_t index, uint8_t value) {
    bus.out_word(port, static_cast<uint16_t>(value << 8 | index));
  };
  set(EgaSequencer::kIndexPort, EgaSequencer::kMapMaskIndex, 0x0F);  // all planes
  set(EgaGraphicsController::kIndexPort, EgaGraphicsController::kFunctionSelectIndex, 0x00);
  set(EgaGraphicsController::kIndexPort, EgaGraphicsController::kBitMaskIndex, 0xFF);
  const int page = bios.video.active_page * Ega::kSecondPage;
  for (int line = 0; line < kEgaCellHeight; ++line) {
    const int y = row * kEgaCellHeight + line;
    bus.write_byte(kEgaPage0Segment, static_cast<uint16_t>(page + y * Ega::kRowBytes + column),
                   glyph_row(bios.fonts.text, code, line));
  }
}

// CGA 640x200: one bit a pixel, colour 1.
void draw_cga_high(const VideoBios& bios, int row, int column, uint8_t code) {
  for (int line = 0; line < kCgaCellHeight; ++line) {
    const int y = row * kCgaCellHeight + line;
    bios.bus.write_byte(kColourSegment, static_cast<uint16_t>(ColourMemory::cga_row(y) + column),
                        glyph_row(bios.fonts.small, code, line));
  }
}

// Four glyph pixels (bits 3..0 of nibble, leftmost first) as four 2-bit pixels of colour 3.
uint8_t colour3(uint8_t nibble) {
  uint8_t out = 0;
  for (int bit = 3; bit >= 0; --bit)
    out = static_cast<uint8_t>(out << 2 | ((nibble >> bit & 1) * 3));
  return out;
}

// CGA 320x200: two bits a pixel, 40 columns, two bytes a glyph row, colour 3.
void draw_cga_low(const VideoBios& bios, int row, int column, uint8_t code) {
  for (int line = 0; line < kCgaCellHeight; ++line) {
    const int y = row * kCgaCellHeight + line;
    const uint8_t bits = glyph_row(bios.fonts.small, code, line);
    const uint16_t offset = static_cast<uint16_t>(ColourMemory::cga_row(y) + column * 2);
    bios.bus.write_byte(kColourSegment, offset, colour3(static_cast<uint8_t>(bits >> 4)));
    bios.bus.write_byte(kColourSegment, static_cast<uint16_t>(offset + 1), colour3(bits & 0x0F));
  }
}

}  // namespace

void draw_graphics_glyph(const VideoBios& bios, int row, int column, uint8_t code) {
  switch (bios.video.mode) {
    case kEgaMode:
      draw_ega(bios, row, column, code);
      break;
    case kCgaHighMode:
      draw_cga_high(bios, row, column, code);
      break;
    case kCgaLowMode:
      draw_cga_low(bios, row, column, code);
      break;
    default:
      break;
  }
}

}  // namespace zel::machine
