#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "import/mesh.h"

namespace zel::import {

// Points numbered by their exact position (-0 and +0 are one position), in the order each was
// first given: an open-addressing table of small slots (a point's number beside the high bits of
// its position's hash), so that the table of a large mesh stays in the processor's cache; a
// look-up reads the point only where those bits agree, and the table grows as it fills.
class PointNumbering {
 public:
  explicit PointNumbering(std::size_t expected_points = 0);
  uint32_t number(const Point& p);
  // The numbers of many points; the slots of those a little ahead are fetched early, since the
  // look-ups of a large mesh wait on memory, not on the table's arithmetic.
  void number_all(std::span<const Point> points, uint32_t* numbers);
  std::size_t size() const { return points_.size(); }
  std::vector<Point> take_points();

 private:
  struct Slot {
    uint32_t tag;     // the high bits of the position's hash
    uint32_t number;  // the point's number + 1; 0 is free
  };
  void grow();
  std::vector<Point> points_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

// One point for every position the polygons and polylines use, compared exactly (-0 and +0 are one
// position), numbered in the order of first use; points no list uses are dropped. A point that
// repeats next to itself in a list is taken once, and a polygon left with fewer than three points,
// or a polyline with fewer than two, goes. The lists are rewritten where they are, so a mesh moved
// in costs no copy.
Mesh weld_points(Mesh mesh);

// Drops the points no list uses (a dropped list may have been the only one to use a point) and
// renumbers the rest in their order.
void drop_unused_points(Mesh& mesh);

}  // namespace zel::import
