#pragma once

#include <cstdint>

class Machine;
struct Regs;

// What the video BIOS keeps between calls.
struct VideoState {
  struct Cursor {
    uint8_t row = 0, column = 0;
  };
  uint8_t mode = 0x03;
  uint8_t active_page = 0;
  Cursor cursor[8];
};

// INT 10h: set mode (00h), set and read the cursor (02h, 03h), select the page (05h), scroll up
// (06h), teletype output (0Eh), and the Hercules extension (40h to 49h, handed to the extension;
// after 41h the text mode is set again). Display memory is reached only through the machine's
// memory and port accessors, as the raster routines reach it.
void video_bios(Machine& m, Regs& r);

// The text screen of mode 03h: 80 by 25 cells of character and attribute, eight pages of 4 KiB.
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kTextPages = 8;
constexpr uint16_t kTextPageSize = 0x1000;
constexpr uint16_t kTextSegment = 0xB800;

// The BIOS's own parts, one file each.
void set_video_mode(Machine& m, uint8_t mode);  // bios_modes.cpp
void select_page(Machine& m, uint8_t page);
bool graphics_mode_on(const Machine& m);  // 10h, 06h or 04h, or Hercules graphics
void set_cursor(Machine& m, uint8_t page, uint8_t row, uint8_t column);  // bios_text.cpp
void scroll_up(Machine& m, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
               uint8_t bottom, uint8_t right);
void teletype(Machine& m, uint8_t code);
// Draws the glyph of code into the cell at row, column of the page shown (bios_graphics_text.cpp).
void draw_graphics_glyph(Machine& m, int row, int column, uint8_t code);
