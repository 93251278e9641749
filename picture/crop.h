#pragma once

#include <optional>

#include "picture/indexed_image.h"
#include "picture/letterbox.h"

// Pictures that hold the drawing rather than the whole screen: its box of lit pixels, a margin of
// 4% of the picture's width and height on each side, centred, on the monitor's 4:3 pixel shape.
namespace zel::picture {

// The margin on each side, as a part of the picture's width and height.
inline constexpr double kCropMargin = 0.04;

// The smallest box holding every pixel that is not index 0 (the background of every adapter), or
// none when all are background.
std::optional<Rect> drawn_box(const IndexedImage& native);

// The smallest box holding both.
Rect box_union(Rect a, Rect b);

// A part of the native display in native pixels, not necessarily whole ones, that may reach past
// its edges.
struct Region {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
};

// The part of the native display (of size native) that a picture of size picture shows when it is
// cropped to box: the box, scaled on the 4:3 monitor's pixel shape to the largest size that leaves
// the margin, with its centre at the picture's centre.
Region crop_region(Rect box, Size native, Size picture);

// The picture of size `picture` showing `region` of the native display: each output pixel takes
// the colour of the native pixel under its centre; where one output pixel covers several native
// ones (a small picture), a drawn one among them wins over the background, the one nearest the
// centre, so that lines one pixel wide stay whole. Outside the display is index 0.
IndexedImage region_picture(const IndexedImage& native, Region region, Size picture);

// The box in the adapter's own pixels, with the margin on each side in native pixels too: the
// picture of `--native --crop`.
IndexedImage native_crop(const IndexedImage& native, Rect box);

}  // namespace zel::picture
