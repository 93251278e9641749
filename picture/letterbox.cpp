#include "picture/letterbox.h"

#include <algorithm>

namespace zel::picture {

Rect letterbox(Size area) {
  if (area.w <= 0 || area.h <= 0) return {};
  Rect r;
  if (static_cast<long>(area.w) * 3 > static_cast<long>(area.h) * 4) {
    r.h = area.h;
    r.w = std::max(1, area.h * 4 / 3);
  } else {
    r.w = area.w;
    r.h = std::max(1, area.w * 3 / 4);
  }
  r.x = (area.w - r.w) / 2;
  r.y = (area.h - r.h) / 2;
  return r;
}

}  // namespace zel::picture
