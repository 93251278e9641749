#include <algorithm>

#include "machine/video_bios.h"

namespace zel::machine {

namespace {

uint16_t cell_offset(int page, int row, int column) {
  return static_cast<uint16_t>(page * kTextPageSize + (row * kTextColumns + column) * 2);
}

// Text columns of the current mode: the CGA 320x200 mode has 40, every other mode 80.
int columns(const VideoState& video) {
  return video.mode == kCgaLowMode ? 40 : kTextColumns;
}

// Moves the cursor down a row; at the bottom the text screen scrolls up instead. Graphics pages
// do not scroll: the cursor stays on the last row and new text overwrites it.
void line_feed(const VideoBios& bios, VideoState::Cursor& c) {
  if (c.row + 1 < kTextRows) {
    ++c.row;
  } else if (!graphics_mode_on(bios.video, bios.bus.hercules)) {
    scroll_up(bios, 1, 0x07, 0, 0, kTextRows - 1, kTextColumns - 1);
  }
}

}  // namespace

void set_cursor(VideoState& video, uint8_t page, uint8_t row, uint8_t column) {
  VideoState::Cursor& c = video.cursor[page % kTextPages];
  c.row = row;
  c.column = column;
}

void scroll_up(const VideoBios& bios, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
               uint8_t bottom, uint8_t right) {
  // Only the text screen scrolls; the window is clipped to it.
  if (graphics_mode_on(bios.video, bios.bus.hercules)) return;
  bottom = std::min<uint8_t>(bottom, kTextRows - 1);
  right = std::min<uint8_t>(right, kTextColumns - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  const int shift = (lines == 0 || lines >= height) ? height : lines;
  const int page = bios.video.active_page;
  const uint16_t blank = static_cast<uint16_t>(attribute << 8 | ' ');
  for (int row = top; row <= bottom; ++row) {
    const int source = row + shift;
    for (int column = left; column <= right; ++column) {
      const uint16_t cell =
          source <= bottom ? bios.bus.read_word(kColourSegment, cell_offset(page, source, column))
                           : blank;
      bios.bus.write_word(kColourSegment, cell_offset(page, row, column), cell);
    }
  }
}

void teletype(const VideoBios& bios, uint8_t code) {
  // Hercules graphics has no text output of its own: nothing is drawn.
  if (bios.bus.hercules.graphics_on()) return;
  VideoState& video = bios.video;
  VideoState::Cursor& c = video.cursor[video.active_page];
  switch (code) {
    case 7:
      return;
    case 8:
      if (c.column > 0) --c.column;
      return;
    case 10:
      line_feed(bios, c);
      return;
    case 13:
      c.column = 0;
      return;
    default:
      break;
  }
  const int row = std::min<int>(c.row, kTextRows - 1);
  const int column = std::min<int>(c.column, columns(video) - 1);
  if (graphics_mode_on(video, bios.bus.hercules)) {
    draw_graphics_glyph(bios, row, column, code);
  } else {
    bios.bus.write_byte(kColourSegment, cell_offset(video.active_page, row, column), code);
  }
  c.row = static_cast<uint8_t>(row);
  c.column = static_cast<uint8_t>(column + 1);
  if (c.column >= columns(video)) {
    c.column = 0;
    line_feed(bios, c);
  }
}

}  // namespace zel::machine
