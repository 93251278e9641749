#pragma once

#include <algorithm>
#include <type_traits>

// The 4:3 shape of a monitor of the adapters' day, fitted into any area.
namespace zel::picture {

struct Size {
  int w = 0;
  int h = 0;
};

template <typename Number>
struct Box {
  Number x = 0;
  Number y = 0;
  Number w = 0;
  Number h = 0;
};
using Rect = Box<int>;

// The largest 4:3 box centred in an area w x h; the rest is black border. In whole pixels (each
// side rounded down, at least 1) for integers, exactly for floating point.
template <typename Number>
constexpr Box<Number> four_three_fit(Number w, Number h) {
  Box<Number> r{0, 0, w, h};
  bool wider = false;
  if constexpr (std::is_integral_v<Number>) {
    wider = static_cast<long long>(w) * 3 > static_cast<long long>(h) * 4;
  } else {
    wider = w * 3 > h * 4;
  }
  if (wider) {
    r.w = h * 4 / 3;
  } else {
    r.h = w * 3 / 4;
  }
  if constexpr (std::is_integral_v<Number>) {
    r.w = std::max<Number>(1, r.w);
    r.h = std::max<Number>(1, r.h);
  }
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

// The same in whole pixels; nothing for an empty area.
constexpr Rect letterbox(Size area) {
  if (area.w <= 0 || area.h <= 0) return {};
  return four_three_fit(area.w, area.h);
}

}  // namespace zel::picture
