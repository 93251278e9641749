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
