#include "viewer/platform/mouse.h"

#include "viewer/platform/dos.h"

namespace zel {

namespace {

machine::Regs mouse_call(uint16_t function, uint16_t cx = 0, uint16_t dx = 0) {
  machine::Regs r;
  r.set_ax(function);
  r.set_cx(cx);
  r.set_dx(dx);
  int86(0x33, r);
  return r;
}

}  // namespace

int16_t mouse_reset(int16_t& buttons) {
  const machine::Regs r = mouse_call(0);
  buttons = static_cast<int16_t>(r.bx());
  return static_cast<int16_t>(r.ax());
}

void mouse_show() {
  mouse_call(1);
}

void mouse_hide() {
  mouse_call(2);
}

uint16_t mouse_status(int16_t& x, int16_t& y) {
  const machine::Regs r = mouse_call(3);
  x = static_cast<int16_t>(r.cx());
  y = static_cast<int16_t>(r.dx());
  return r.bx();
}

void mouse_set_position(int16_t x, int16_t y) {
  mouse_call(4, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

void mouse_motion(int16_t& mx, int16_t& my) {
  const machine::Regs r = mouse_call(0x0B);
  mx = static_cast<int16_t>(r.cx());
  my = static_cast<int16_t>(r.dx());
}

}  // namespace zel
