#pragma once

// The 4:3 shape of a monitor of the adapters' day, fitted into any area.
namespace zel::picture {

struct Size {
  int w = 0;
  int h = 0;
};

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// The largest 4:3 rectangle centred in an area of the given size; the rest is black border.
Rect letterbox(Size area);

}  // namespace zel::picture
