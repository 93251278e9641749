#include "host/window/window_layout.h"

#include <algorithm>
#include <cstdio>

namespace zel::host {

namespace window {

Shown shown_now(const machine::Machine& m, bool viewing, bool cursor) {
  Shown s;
  s.generation = m.generation;
  s.pointer = !viewing && m.mouse.pointer_visible();
  s.pointer_cell = s.pointer ? m.mouse.y() / 8 * 80 + m.mouse.x() / 8 : -1;
  s.cursor = cursor;
  return s;
}

Size initial_size(Size usable) {
  constexpr Size kPreferred{960, 720};
  if (usable.w <= 0 || usable.h <= 0) return kPreferred;
  const Size room{usable.w * 9 / 10, usable.h * 9 / 10};
  if (room.w >= kPreferred.w && room.h >= kPreferred.h) return kPreferred;
  const Rect fit = letterbox(room);
  return {std::max(fit.w, 320), std::max(fit.h, 240)};
}

namespace {

int floor_div(long a, long b) {
  return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b));
}

}  // namespace

Point to_units(const Rect& picture, Point p) {
  if (picture.w <= 0 || picture.h <= 0) return {};
  const int x = floor_div(static_cast<long>(p.x - picture.x) * kUnitsWide, picture.w);
  const int y = floor_div(static_cast<long>(p.y - picture.y) * kUnitsHigh, picture.h);
  return {std::clamp(x, 0, kUnitsWide - 1), std::clamp(y, 0, kUnitsHigh - 1)};
}

Point cell_centre(const Rect& picture, Point units) {
  const long cx = std::clamp(units.x, 0, kUnitsWide - 1) / 8 * 8;
  const long cy = std::clamp(units.y, 0, kUnitsHigh - 1) / 8 * 8;
  // Twice the unit coordinate plus 8 is the cell's middle in half units.
  return {picture.x + static_cast<int>((2 * cx + 8) * picture.w / (2 * kUnitsWide)),
          picture.y + static_cast<int>((2 * cy + 8) * picture.h / (2 * kUnitsHigh))};
}

std::string snapshot_name(const std::tm& t) {
  char name[64];
  std::snprintf(name, sizeof name, "zel-%04d%02d%02d-%02d%02d%02d.png", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return name;
}

}  // namespace window

}  // namespace zel::host
