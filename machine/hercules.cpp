#include "machine/hercules.h"

#include <algorithm>
#include <cstdlib>

#include "machine/regs.h"

void HerculesExtension::call(Regs& r) {
  if (recording) [[unlikely]]
    calls.push_back({r.ah, r.al, r.di, r.bp});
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

// A line as a walk in fixed point: each step moves one pixel along the longer axis and a fraction
// of one along the other, with no branch that depends on the slope. Starting half a pixel in
// rounds each step to the nearest pixel; with Fraction bits the error after the last step is
// below steps / 2^Fraction of a pixel, under one half, so both end points come out exact. Clip
// checks each pixel against the page; without it every pixel is taken to be on it.
template <class Fixed, int Fraction, bool Clip>
void draw_line(uint8_t* page, int x0, int y0, int x1, int y1) {
  const Fixed dx = x1 - x0, dy = y1 - y0;
  const Fixed one = Fixed{1} << Fraction;
  const Fixed steps = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  Fixed step_x = dx < 0 ? -one : one, step_y = dy < 0 ? -one : one;
  if (steps == (dx < 0 ? -dx : dx)) {
    if (steps != 0) step_y = dy * one / steps;
  } else {
    step_x = dx * one / steps;
  }
  Fixed fx = x0 * one + one / 2, fy = y0 * one + one / 2;
  for (Fixed i = 0; i <= steps; ++i, fx += step_x, fy += step_y) {
    const int x = static_cast<int>(fx >> Fraction), y = static_cast<int>(fy >> Fraction);
    if (!Clip || (static_cast<unsigned>(x) < HerculesExtension::kWidth &&
                  static_cast<unsigned>(y) < HerculesExtension::kHeight)) {
      page[y * HerculesExtension::kRowBytes + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
}

}  // namespace

void HerculesExtension::line_to(int x, int y) {
  uint8_t* page = pages_[drawing_page_].data();
  // On the page a line has fewer than 2^10 steps and 32 bits hold it with 16 fraction bits.
  if (on_page(x_, y_) && on_page(x, y)) {
    draw_line<int32_t, 16, false>(page, x_, y_, x, y);
  } else {
    draw_line<int64_t, 32, true>(page, x_, y_, x, y);
  }
  x_ = x;
  y_ = y;
}
