#pragma once

#include <cstdint>

#include "machine/bus.h"
#include "machine/font.h"
#include "machine/regs.h"
#include "machine/video_modes.h"

namespace zel::machine {

// What the video BIOS keeps between calls.
struct VideoState {
  struct Cursor {
    uint8_t row = 0, column = 0;
  };
  uint8_t mode = kTextMode;
  uint8_t active_page = 0;
  Cursor cursor[8];
};

// What one call of the video BIOS works on: the display hardware, reached only through the bus's
// memory and port accessors; the state it keeps between calls; the glyphs it draws in graphics
// modes. The machine hands it these for each call.
struct VideoBios {
  Bus& bus;
  VideoState& video;
  const Fonts& fonts;
};

// INT 10h: set mode (00h), set and read the cursor (02h, 03h), select the page (05h), scroll up
// (06h), teletype output (0Eh), and the Hercules extension (40h to 49h, handed to the extension;
// after 41h the text mode is set again).
void video_bios(const VideoBios& bios, Regs& r);

// The text screen of mode 03h: 80 by 25 cells of character and attribute, eight pages of 4 KiB.
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kTextPages = 8;
constexpr uint16_t kTextPageSize = 0x1000;

// The BIOS's own parts, one file each.
void set_video_mode(const VideoBios& bios, uint8_t mode);  // bios_modes.cpp
void select_page(VideoState& video, uint8_t page);
// 10h, 06h or 04h, or Hercules graphics: text output draws glyphs and the screen never scrolls.
bool graphics_mode_on(const VideoState& video, const HerculesExtension& hercules);
void set_cursor(VideoState& video, uint8_t page, uint8_t row, uint8_t column);  // bios_text.cpp
void scroll_up(const VideoBios& bios, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
               uint8_t bottom, uint8_t right);
void teletype(const VideoBios& bios, uint8_t code);
// Draws the glyph of code into the cell at row, column of the page shown (bios_graphics_text.cpp).
void draw_graphics_glyph(const VideoBios& bios, int row, int column, uint8_t code);

}  // namespace zel::machine
