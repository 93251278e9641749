#include "machine/renderer.h"

#include <utility>

#include "machine/machine.h"
#include "machine/palette.h"
#include "machine/pixel_bytes.h"
#include "machine/render_graphics.h"

namespace zel::machine {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;
// The last two glyph rows of a cell carry the text cursor.
constexpr int kCursorFirstLine = kCellHeight - 2;
// The mouse driver's units: a text cell is 8 by 8.
constexpr int kPointerCell = 8;

void draw_cell(picture::IndexedImage& out, const Font& font, int row, int column, uint8_t code,
               uint8_t fg, uint8_t bg) {
  static_assert(kCellWidth == kPixelsAByte);
  const uint64_t fgs = in_every_byte(fg);
  const uint64_t bgs = in_every_byte(bg);
  for (int line = 0; line < kCellHeight; ++line) {
    const uint8_t bits = line < font.height() ? font.glyph(code)[line] : 0;
    const uint64_t on = kBitBytes[bits] * 0xFF;  // 0xFF in each byte of a set pixel
    put_pixel_bytes(out.row(row * kCellHeight + line) + column * kCellWidth,
                    (fgs & on) | (bgs & ~on));
  }
}

picture::IndexedImage render_text(const Machine& m, const Overlay& overlay) {
  picture::IndexedImage out(kTextColumns * kCellWidth, kTextRows * kCellHeight,
                            {kPalette.begin(), kPalette.end()});
  const bool pointer = overlay.pointer && m.mouse.pointer_visible();
  const int pointer_row = m.mouse.y() / kPointerCell;
  const int pointer_column = m.mouse.x() / kPointerCell;
  const VideoState::Cursor& cursor = m.video.cursor[0];
  const size_t page = static_cast<size_t>(m.video.active_page) * kTextPageSize;
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const size_t at = page + static_cast<size_t>(row * kTextColumns + column) * 2;
      const uint8_t code = m.colour.bytes[at];
      const uint8_t attribute = m.colour.bytes[at + 1];
      uint8_t fg = attribute & 0x0F;
      uint8_t bg = attribute >> 4 & 0x07;
      if (pointer && row == pointer_row && column == pointer_column) std::swap(fg, bg);
      draw_cell(out, m.fonts.text, row, column, code, fg, bg);
      if (overlay.cursor && row == cursor.row && column == cursor.column) {
        for (int line = kCursorFirstLine; line < kCellHeight; ++line) {
          for (int bit = 0; bit < kCellWidth; ++bit) {
            out.set(column * kCellWidth + bit, row * kCellHeight + line, fg);
          }
        }
      }
    }
  }
  return out;
}

}  // namespace

picture::IndexedImage render_indexed(const Machine& m, const Overlay& overlay) {
  if (m.hercules.graphics_on()) return hercules_picture(m.hercules, phosphor_colour(m.phosphor));
  if (m.video.mode == kEgaMode) return ega_picture(m.ega, m.video.active_page);
  if (m.video.mode == kCgaHighMode) return cga_high_picture(m.colour, phosphor_colour(m.phosphor));
  if (m.video.mode == kCgaLowMode) return cga_low_picture(m.colour);
  return render_text(m, overlay);
}

}  // namespace zel::machine
