#pragma once

#include <span>
#include <vector>

#include "plot/geometry.h"

namespace zel::plot {

// Points in a uniform grid of square cells, about two points a cell, for the nearest neighbours of
// a place among the points still wanted. A point is named by its index in the span given.
class PointGrid {
 public:
  explicit PointGrid(std::span<const PagePoint> points);

  // Takes the point out of later answers of nearest().
  void remove(int id);
  // The nearest point to p not yet removed (the lower index of equally near ones), or -1 when
  // none is left.
  int nearest(PagePoint p);
  // Up to k points nearest to p, nearest first, leaving out `excluded`; only before any removal.
  std::vector<int> nearest_k(PagePoint p, int k, int excluded) const;

 private:
  void build(const std::vector<int>& ids);
  int cell_x(double x) const;
  int cell_y(double y) const;

  std::vector<PagePoint> points_;
  std::vector<bool> removed_;
  int remaining_ = 0;
  int built_with_ = 0;  // the points in the cells when they were last made
  double left_ = 0, top_ = 0, cell_ = 1;
  int columns_ = 1, rows_ = 1;
  std::vector<std::vector<int>> cells_;
};

}  // namespace zel::plot
