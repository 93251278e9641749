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

DisplayShaper::DisplayShaper(const IndexedImage& native, Size size)
    : native_(native), size_(size), box_(letterbox(size)) {
  if (box_.w <= 0 || box_.h <= 0 || native.width <= 0 || native.height <= 0) {
    box_ = {};
    return;
  }
  columns_.resize(static_cast<size_t>(box_.w));
  for (int x = 0; x < box_.w; ++x) columns_[x] = source_of(x, box_.w, native.width);
  // Twice the width maps output column x to native column x / 2, as source_of does.
  doubled_ = box_.w == 2 * native.width;
}

int DisplayShaper::source_row(int y) const {
  if (y < box_.y || y >= box_.y + box_.h) return -1;
  return source_of(y - box_.y, box_.h, native_.height);
}

void DisplayShaper::row(int y, uint8_t* to) const {
  std::memset(to, 0, static_cast<size_t>(size_.w));
  const int source = source_row(y);
  if (source < 0) return;
  const uint8_t* from = native_.row(source);
  to += box_.x;
  if (doubled_) {
    // The usual 640 to 1280: each pixel twice, in a loop the compiler vectorises.
    for (int x = 0; x < native_.width; ++x) to[2 * x] = to[2 * x + 1] = from[x];
  } else {
    for (int x = 0; x < box_.w; ++x) to[x] = from[columns_[x]];
  }
}

IndexedImage display_shape(const IndexedImage& native, Size size) {
  IndexedImage out(size.w, size.h, native.palette);
  if (size.w <= 0 || size.h <= 0) return out;
  const DisplayShaper shaper(native, size);
  int previous = -1;
  for (int y = 0; y < size.h; ++y) {
    const int source = shaper.source_row(y);
    if (source < 0) continue;
    uint8_t* to = out.row(y);
    if (source == previous) {
      std::memcpy(to, to - out.width, static_cast<size_t>(out.width));
    } else {
      shaper.row(y, to);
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
