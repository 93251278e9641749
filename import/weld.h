#pragma once

#include <cstddef>
#include <vector>

#include "import/mesh.h"

namespace zel::import {

// Points numbered by their exact position (-0 and +0 are one position), in the order each was
// first given: an open-addressing table of point numbers, 4 bytes a slot, that grows as it fills.
class PointNumbering {
 public:
  explicit PointNumbering(std::size_t expected_points = 0);
  uint32_t number(const Point& p);
  std::size_t size() const { return points_.size(); }
  std::vector<Point> take_points();

 private:
  void grow();
  std::vector<Point> points_;
  std::vector<uint32_t> slots_;  // a point's number + 1; 0 is free
  std::size_t mask_ = 0;
};

// One point for every position the polygons and polylines use, compared exactly (-0 and +0 are one
// position), numbered in the order of first use; points no list uses are dropped. A point that
// repeats next to itself in a list is taken once, and a polygon left with fewer than three points,
// or a polyline with fewer than two, goes. The lists are rewritten where they are, so a mesh moved
// in costs no copy.
Mesh weld_points(Mesh mesh);

}  // namespace zel::import
