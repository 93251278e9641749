#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hidden/view_points.h"

namespace zel::vector {

// One segment in the pixels of the screen as shown (the adapter's own size), both end points
// included as the line routines include them, and the colour it is shown in as 0xRRGGBB.
// With hidden lines, `hidden` holds the parts of it behind the mesh's faces, as parameters from
// (x1, y1) to (x2, y2), sorted and disjoint.
struct Segment {
  int x1, y1, x2, y2;
  uint32_t rgb;
  std::vector<hidden::Interval> hidden = {};
  bool operator==(const Segment&) const = default;
};

// A run of text whose first character sits in the cell at (column, row), counted from 0. UTF-8.
struct Text {
  int column, row;
  std::string utf8;
  bool operator==(const Text&) const = default;
};

// A rectangle of screen pixels.
struct Rect {
  int x, y, width, height;
};

// A frame as lines: what a vector picture of the screen holds.
struct Drawing {
  int width = 0, height = 0;  // the screen's own size in pixels
  Rect clip{};                // the pixels the line routines can reach; lines stop at its edge
  std::vector<Segment> segments;
  bool dashed = false;                  // the hidden parts of segments drawn dashed; else left out
  int cell_width = 8, cell_height = 8;  // the text cells of the screen, in pixels
  std::vector<Text> text;
  uint32_t text_rgb = 0xFFFFFF;
};

}  // namespace zel::vector
