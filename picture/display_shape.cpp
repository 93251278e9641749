#include "picture/display_shape.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace zel::picture {

namespace {

// The native position under the centre of output position i of n, for a native extent of size.
int source_of(long i, long n, long size) {
  return static_cast<int>(std::min(size - 1, (2 * i + 1) * size / (2 * n)));
}

}  // namespace

IndexedImage display_shape(const IndexedImage& native, Size size) {
  IndexedImage out(size.w, size.h, native.palette);
  const Rect r = letterbox(size);
  if (r.w <= 0 || r.h <= 0 || native.width <= 0 || native.height <= 0) return out;
  std::vector<int> columns(static_cast<size_t>(r.w));
  for (int x = 0; x < r.w; ++x) columns[x] = source_of(x, r.w, native.width);
  // Twice the width maps output column x to native column x / 2, as source_of does.
  const bool doubled = r.w == 2 * native.width;
  int previous = -1;
  for (int y = 0; y < r.h; ++y) {
    uint8_t* to = out.row(r.y + y) + r.x;
    const int source = source_of(y, r.h, native.height);
    if (source == previous) {
      std::memcpy(to, to - out.width, static_cast<size_t>(r.w));
      continue;
    }
    const uint8_t* from = native.row(source);
    if (doubled) {
      // The usual 640 to 1280: each pixel twice, in a loop the compiler vectorises.
      for (int x = 0; x < native.width; ++x) to[2 * x] = to[2 * x + 1] = from[x];
    } else {
      for (int x = 0; x < r.w; ++x) to[x] = from[columns[x]];
    }
    previous = source;
  }
  return out;
}

PixelAspect pixel_aspect(Size native) {
  if (native.w <= 0 || native.h <= 0) return {};
  // Across, the 4 units of the screen hold w pixels; down, its 3 units hold h.
  const unsigned x = 3u * static_cast<unsigned>(native.w);
  const unsigned y = 4u * static_cast<unsigned>(native.h);
  const unsigned common = std::gcd(x, y);
  return {x / common, y / common};
}

}  // namespace zel::picture
