#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "plot/geometry.h"

namespace zel::plot {

// Up to k points for each point: those of point i from ids[i * k], counts[i] of them.
struct Neighbours {
  int k = 0;
  std::vector<int> ids;
  std::vector<uint32_t> counts;
  std::span<const int> of(std::size_t i) const {
    return std::span(ids).subspan(i * static_cast<std::size_t>(k), counts[i]);
  }
};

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
  // For each point (in the order given), nearest_k of it leaving out itself; only before any
  // removal. Large sets are shared out among a few threads.
  Neighbours nearest_k_of_each(int k) const;

 private:
  void build(const std::vector<int>& ids);
  void find_nearest_k(PagePoint p, int k, int excluded,
                      std::vector<std::pair<double, int>>& found) const;
  int cell_x(double x) const;
  int cell_y(double y) const;
  std::size_t cell_of(PagePoint p) const;
  double reach_after(PagePoint p, int cx, int cy, int r) const;

  std::vector<PagePoint> points_;
  std::vector<bool> removed_;
  int remaining_ = 0;
  int built_with_ = 0;  // the points in the cells when they were last made
  double left_ = 0, top_ = 0, cell_ = 1;
  int columns_ = 1, rows_ = 1;
  // The cells one after another: cell c's points wanted still are in_cells_ from cell_starts_[c]
  // to cell_ends_[c], each point's place in them at slot_[id].
  struct InCell {
    PagePoint place;
    int id;
  };
  std::vector<InCell> in_cells_;
  std::vector<uint32_t> cell_starts_;
  std::vector<uint32_t> cell_ends_;
  std::vector<uint32_t> slot_;
};

}  // namespace zel::plot
