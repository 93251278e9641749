#include "machine/hercules.h"

#include <cstdlib>

#include "machine/hercules_line.h"
#include "machine/regs.h"

namespace zel::machine {

void HerculesExtension::call(Regs& r) {
  if (call_log != nullptr) [[unlikely]]
    call_log->record({r.ah, r.al, r.di, r.bp});
  // The move and the line come once per segment, all others once per frame: tested first, they
  // take two well-predicted branches instead of a jump through a table.
  if (r.ah == 0x49) {
    line_to(static_cast<int16_t>(r.di), static_cast<int16_t>(r.bp));
    return;
  }
  if (r.ah == 0x48) {
    x_ = static_cast<int16_t>(r.di);
    y_ = static_cast<int16_t>(r.bp);
    return;
  }
  switch (r.ah) {
    case 0x40:
      graphics_on_ = true;
      display_page_ = drawing_page_ = 0;
      x_ = y_ = 0;
      for (auto& page : pages_) page.fill(0);
      break;
    case 0x41:
      graphics_on_ = false;
      break;
    case 0x42:
      pages_[drawing_page_].fill(0);
      break;
    case 0x43:
      if (r.al < 2) drawing_page_ = r.al;
      break;
    case 0x45:
      if (r.al < 2) display_page_ = r.al;
      break;
    default:
      break;
  }
}

namespace {

// Clip checks each pixel against the page; without it every pixel is taken to be on it.
template <bool Clip>
void draw_line(uint8_t* page, int x, int y, int x_end, int y_end) {
  hercules_line(x, y, x_end, y_end, [page](int px, int py) {
    if (!Clip || (static_cast<unsigned>(px) < HerculesExtension::kWidth &&
                  static_cast<unsigned>(py) < HerculesExtension::kHeight)) {
      page[py * HerculesExtension::kRowBytes + (px >> 3)] |= static_cast<uint8_t>(0x80 >> (px & 7));
    }
  });
}

}  // namespace

void HerculesExtension::line_to(int x, int y) {
  uint8_t* page = pages_[drawing_page_].data();
  if (on_page(x_, y_) && on_page(x, y)) {
    draw_line<false>(page, x_, y_, x, y);
  } else {
    draw_line<true>(page, x_, y_, x, y);
  }
  x_ = x;
  y_ = y;
}

}  // namespace zel::machine
