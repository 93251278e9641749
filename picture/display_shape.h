#pragma once

#include "picture/indexed_image.h"
#include "picture/letterbox.h"

#include <cstdint>
#include <vector>

namespace zel::picture {

// The native display as its monitor showed it: stretched to the largest 4:3 rectangle of the
// given size, centred, each output pixel taking the colour of the native pixel under its centre
// (so the picture holds only the adapter's colours and one-pixel lines stay visible). The border
// of a size that is not 4:3 is index 0, black in every adapter's palette.
IndexedImage display_shape(const IndexedImage& native, Size size);

// display_shape a row at a time, for a writer that needs no whole picture: most rows repeat the
// one above them.
class DisplayShaper {
 public:
  DisplayShaper(const IndexedImage& native, Size size);
  // The native row that row y shows, or -1 for a row of the border: rows of the same source are
  // the same.
  int source_row(int y) const;
  // Row y of display_shape(native, size): size.w indices into `to`.
  void row(int y, uint8_t* to) const;

 private:
  const IndexedImage& native_;
  Size size_;
  Rect box_;
  std::vector<int> columns_;  // the native column under each column of the box
  bool doubled_ = false;
};

// The size of a 4:3 picture unless asked otherwise, the same for every adapter so that pictures
// of different adapters compare side by side.
inline constexpr Size kPictureSize{1280, 960};

// The shape of one native pixel on a 4:3 monitor, as the smallest whole numbers: x:y pixels per
// unit of length across and down, as a PNG pHYs chunk states it. A pixel is y/x as wide as high.
struct PixelAspect {
  unsigned x = 1;
  unsigned y = 1;
};
PixelAspect pixel_aspect(Size native);

}  // namespace zel::picture
