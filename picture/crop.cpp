#include "picture/crop.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zel::picture {

namespace {

// The native pixels one output pixel covers along one direction: first to last (none when first >
// last), and the position of its centre in native pixels.
struct Span {
  int first = 0;
  int last = -1;
  double centre = 0;
};

// The spans of n output pixels of `step` native pixels each from `origin`, over `size` native
// pixels. An output pixel no larger than a native one covers only the native pixel under its
// centre, so that an enlarged picture is the plain nearest-pixel one.
std::vector<Span> spans_of(double origin, double step, int n, int size) {
  std::vector<Span> spans(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double left = origin + i * step;
    Span& s = spans[static_cast<size_t>(i)];
    s.centre = left + step / 2;
    if (step <= 1.0) {
      const double under = std::floor(s.centre);
      if (under >= 0 && under < size) s.first = s.last = static_cast<int>(under);
      continue;
    }
    s.first = static_cast<int>(std::max(0.0, std::floor(left)));
    s.last = static_cast<int>(std::min(size - 1.0, std::ceil(left + step) - 1));
  }
  return spans;
}

uint8_t covered_colour(const IndexedImage& native, const Span& across, const Span& down) {
  if (across.first > across.last || down.first > down.last) return 0;
  const int cx = static_cast<int>(std::floor(across.centre));
  const int cy = static_cast<int>(std::floor(down.centre));
  if (cx >= across.first && cx <= across.last && cy >= down.first && cy <= down.last &&
      native.at(cx, cy) != 0) {
    return native.at(cx, cy);
  }
  uint8_t best = 0;
  double nearest = 0;
  for (int y = down.first; y <= down.last; ++y) {
    for (int x = across.first; x <= across.last; ++x) {
      const uint8_t colour = native.at(x, y);
      if (colour == 0) continue;
      const double dx = x + 0.5 - across.centre;
      const double dy = y + 0.5 - down.centre;
      const double distance = dx * dx + dy * dy;
      if (best == 0 || distance < nearest) {
        best = colour;
        nearest = distance;
      }
    }
  }
  return best;
}

}  // namespace

std::optional<Rect> drawn_box(const IndexedImage& native) {
  int left = native.width, right = -1, top = native.height, bottom = -1;
  for (int y = 0; y < native.height; ++y) {
    const uint8_t* row = native.row(y);
    for (int x = 0; x < native.width; ++x) {
      if (row[x] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  if (right < 0) return std::nullopt;
  return Rect{left, top, right - left + 1, bottom - top + 1};
}

Rect box_union(Rect a, Rect b) {
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.w, b.x + b.w);
  const int bottom = std::max(a.y + a.h, b.y + b.h);
  return {left, top, right - left, bottom - top};
}

Region crop_region(Rect box, Size native, Size picture) {
  // On the monitor the screen is 4 units across and 3 down, whatever the adapter's pixels.
  const double across = 4.0 / native.w;
  const double down = 3.0 / native.h;
  const double room = 1.0 - 2 * kCropMargin;
  // Output pixels per unit of the monitor.
  const double scale =
      std::min(room * picture.w / (box.w * across), room * picture.h / (box.h * down));
  const double w = picture.w / scale / across;
  const double h = picture.h / scale / down;
  return {box.x + box.w / 2.0 - w / 2, box.y + box.h / 2.0 - h / 2, w, h};
}

IndexedImage region_picture(const IndexedImage& native, Region region, Size picture) {
  IndexedImage out(picture.w, picture.h, native.palette);
  if (picture.w <= 0 || picture.h <= 0 || region.w <= 0 || region.h <= 0) return out;
  const std::vector<Span> columns =
      spans_of(region.x, region.w / picture.w, picture.w, native.width);
  const std::vector<Span> rows = spans_of(region.y, region.h / picture.h, picture.h, native.height);
  for (int y = 0; y < picture.h; ++y) {
    uint8_t* to = out.row(y);
    for (int x = 0; x < picture.w; ++x) {
      to[x] = covered_colour(native, columns[static_cast<size_t>(x)], rows[static_cast<size_t>(y)]);
    }
  }
  return out;
}

IndexedImage native_crop(const IndexedImage& native, Rect box) {
  const double room = 1.0 - 2 * kCropMargin;
  const int w = static_cast<int>(std::ceil(box.w / room));
  const int h = static_cast<int>(std::ceil(box.h / room));
  IndexedImage out(w, h, native.palette);
  const int x0 = box.x - (w - box.w) / 2;
  const int y0 = box.y - (h - box.h) / 2;
  for (int y = 0; y < h; ++y) {
    const int from_y = y0 + y;
    if (from_y < 0 || from_y >= native.height) continue;
    for (int x = 0; x < w; ++x) {
      const int from_x = x0 + x;
      if (from_x >= 0 && from_x < native.width) out.set(x, y, native.at(from_x, from_y));
    }
  }
  return out;
}

}  // namespace zel::picture
