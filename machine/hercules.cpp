#include "machine/hercules.h"

#include <cstdlib>

#include "machine/regs.h"

void HerculesExtension::call(Regs& r) {
  if (recording) calls.push_back({r.ah, r.al, r.di, r.bp});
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
    case 0x48:
      x_ = static_cast<int16_t>(r.di);
      y_ = static_cast<int16_t>(r.bp);
      break;
    case 0x49:
      line_to(static_cast<int16_t>(r.di), static_cast<int16_t>(r.bp));
      break;
    default:
      break;
  }
}

// A line in all eight directions with one error term for both axes; both end points are set.
void HerculesExtension::line_to(int x, int y) {
  const int dx = std::abs(x - x_);
  const int dy = -std::abs(y - y_);
  const int sx = x_ < x ? 1 : -1;
  const int sy = y_ < y ? 1 : -1;
  const bool inside = on_page(x_, y_) && on_page(x, y);
  int err = dx + dy;
  for (;;) {
    if (inside || on_page(x_, y_)) plot(x_, y_);
    if (x_ == x && y_ == y) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x_ += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y_ += sy;
    }
  }
}
