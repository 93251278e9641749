#include "plot/point_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "parallel/parts.h"
#include "plot/travel.h"

namespace zel::plot {

namespace {

// The grid's cells at most, whatever the spread of the points.
constexpr double kMostCells = 1 << 20;
// Points a thread of nearest_k_of_each takes at the least.
constexpr std::size_t kPointsAThread = 20000;

}  // namespace

PointGrid::PointGrid(std::span<const PagePoint> points)
    : points_(points.begin(), points.end()), removed_(points.size(), false) {
  std::vector<int> ids(points_.size());
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(i);
  build(ids);
}

// Cells for the given points: about two points a cell over their box, or along it when the points
// lie on a line.
void PointGrid::build(const std::vector<int>& ids) {
  remaining_ = static_cast<int>(ids.size());
  built_with_ = remaining_;
  slot_.resize(points_.size());
  if (ids.empty()) {
    columns_ = rows_ = 1;
    in_cells_.clear();
    cell_starts_.assign(2, 0);
    cell_ends_.assign(1, 0);
    return;
  }
  double right = points_[ids[0]].x, bottom = points_[ids[0]].y;
  left_ = right;
  top_ = bottom;
  for (const int id : ids) {
    const PagePoint& p = points_[id];
    left_ = std::min(left_, p.x);
    top_ = std::min(top_, p.y);
    right = std::max(right, p.x);
    bottom = std::max(bottom, p.y);
  }
  const double w = right - left_;
  const double h = bottom - top_;
  const double cells = std::clamp(ids.size() / 2.0, 1.0, kMostCells);
  cell_ = std::max({std::sqrt(w * h / cells), std::max(w, h) / cells, 1e-9});
  columns_ = std::clamp(static_cast<int>(w / cell_) + 1, 1, static_cast<int>(kMostCells));
  rows_ = std::clamp(static_cast<int>(h / cell_) + 1, 1, static_cast<int>(kMostCells) / columns_);
  // The cells one after another, each point beside its index, in the order of the ids given
  // within a cell (a counting sort by cell).
  const std::size_t n_cells = static_cast<std::size_t>(columns_) * rows_;
  cell_starts_.assign(n_cells + 1, 0);
  for (const int id : ids) ++cell_starts_[cell_of(points_[id]) + 1];
  for (std::size_t c = 0; c < n_cells; ++c) cell_starts_[c + 1] += cell_starts_[c];
  cell_ends_.assign(cell_starts_.begin(), cell_starts_.end() - 1);
  in_cells_.resize(ids.size());
  for (const int id : ids) {
    const uint32_t slot = cell_ends_[cell_of(points_[id])]++;
    in_cells_[slot] = {points_[id], id};
    slot_[id] = slot;
  }
}

std::size_t PointGrid::cell_of(PagePoint p) const {
  return static_cast<std::size_t>(cell_y(p.y)) * columns_ + cell_x(p.x);
}

// Clamped while still a double: a point far off the grid has a cell number no int holds.
int PointGrid::cell_x(double x) const {
  const double cell = std::floor((x - left_) / cell_);
  return static_cast<int>(std::clamp(cell, 0.0, static_cast<double>(columns_ - 1)));
}

int PointGrid::cell_y(double y) const {
  const double cell = std::floor((y - top_) / cell_);
  return static_cast<int>(std::clamp(cell, 0.0, static_cast<double>(rows_ - 1)));
}

// The point swapped with its cell's last one still wanted, and the cell's end moved before it.
// How near to p a point outside the rings up to r around p's cell (cx, cy) can be: p's distance
// to the nearest side of their square that has cells beyond it, at least r cells' widths; a hair
// less, for the rounding of the sides' places.
double PointGrid::reach_after(PagePoint p, int cx, int cy, int r) const {
  double reach = INFINITY;
  if (cx - r > 0) reach = std::min(reach, p.x - (left_ + (cx - r) * cell_));
  if (cx + r < columns_ - 1) reach = std::min(reach, left_ + (cx + r + 1) * cell_ - p.x);
  if (cy - r > 0) reach = std::min(reach, p.y - (top_ + (cy - r) * cell_));
  if (cy + r < rows_ - 1) reach = std::min(reach, top_ + (cy + r + 1) * cell_ - p.y);
  return std::max(r * cell_, reach * (1 - 1e-9));
}

void PointGrid::remove(int id) {
  if (removed_[id]) return;
  removed_[id] = true;
  --remaining_;
  const uint32_t slot = slot_[id];
  const uint32_t last = --cell_ends_[cell_of(points_[id])];
  std::swap(in_cells_[slot], in_cells_[last]);
  slot_[in_cells_[slot].id] = slot;
  slot_[id] = last;
}

// Rings of cells around p's cell, the r-th ring at r cells' distance; a point in ring r + 1 or
// further lies at least r cells' widths from p, which bounds the search.
int PointGrid::nearest(PagePoint p) {
  if (remaining_ == 0) return -1;
  // Most points gone: cells for the rest, so that the search does not cross empty ones.
  if (remaining_ * 4 < built_with_ && built_with_ > 64) {
    std::vector<int> ids;
    for (size_t i = 0; i < points_.size(); ++i) {
      if (!removed_[i]) ids.push_back(static_cast<int>(i));
    }
    build(ids);
  }
  const int cx = cell_x(p.x);
  const int cy = cell_y(p.y);
  int best = -1;
  double best_d = 0;
  const int last_ring = std::max(columns_, rows_);
  for (int r = 0; r <= last_ring; ++r) {
    for (int y = cy - r; y <= cy + r; ++y) {
      if (y < 0 || y >= rows_) continue;
      const bool edge_row = y == cy - r || y == cy + r;
      for (int x = cx - r; x <= cx + r; x += edge_row ? 1 : 2 * r) {
        if (x >= 0 && x < columns_) {
          const size_t cell = static_cast<size_t>(y) * columns_ + x;
          for (uint32_t m = cell_starts_[cell]; m < cell_ends_[cell]; ++m) {
            const int id = in_cells_[m].id;
            const double d = squared_distance(p, in_cells_[m].place);
            if (best < 0 || d < best_d || (d == best_d && id < best)) {
              best = id;
              best_d = d;
            }
          }
        }
        if (r == 0) break;
      }
    }
    const double reach = reach_after(p, cx, cy, r);
    if (best >= 0 && best_d <= reach * reach) break;
  }
  return best;
}

std::vector<int> PointGrid::nearest_k(PagePoint p, int k, int excluded) const {
  std::vector<std::pair<double, int>> found;
  find_nearest_k(p, k, excluded, found);
  std::vector<int> ids(found.size());
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = found[i].second;
  return ids;
}

// The k nearest so far, nearest first (by distance, then index), in `found`.
void PointGrid::find_nearest_k(PagePoint p, int k, int excluded,
                               std::vector<std::pair<double, int>>& found) const {
  found.clear();
  const int cx = cell_x(p.x);
  const int cy = cell_y(p.y);
  const int last_ring = std::max(columns_, rows_);
  for (int r = 0; r <= last_ring && k > 0; ++r) {
    for (int y = cy - r; y <= cy + r; ++y) {
      if (y < 0 || y >= rows_) continue;
      const bool edge_row = y == cy - r || y == cy + r;
      for (int x = cx - r; x <= cx + r; x += edge_row ? 1 : 2 * r) {
        if (x >= 0 && x < columns_) {
          const size_t cell = static_cast<size_t>(y) * columns_ + x;
          for (uint32_t m = cell_starts_[cell]; m < cell_ends_[cell]; ++m) {
            const int id = in_cells_[m].id;
            if (id == excluded) continue;
            const std::pair<double, int> entry{squared_distance(p, in_cells_[m].place), id};
            const bool full = static_cast<int>(found.size()) == k;
            if (full && !(entry < found.back())) continue;
            found.insert(std::upper_bound(found.begin(), found.end(), entry), entry);
            if (full) found.pop_back();
          }
        }
        if (r == 0) break;
      }
    }
    const double reach = reach_after(p, cx, cy, r);
    if (static_cast<int>(found.size()) == k && found.back().first <= reach * reach) break;
  }
}

Neighbours PointGrid::nearest_k_of_each(int k) const {
  Neighbours near;
  near.k = std::max(k, 0);
  near.ids.assign(points_.size() * near.k, -1);
  near.counts.assign(points_.size(), 0);
  // Without allocating in the threads: they would wait on each other for the heap.
  const auto some = [&](std::size_t first, std::size_t last) {
    std::vector<std::pair<double, int>> found;
    found.reserve(static_cast<std::size_t>(near.k) + 1);
    for (std::size_t i = first; i < last; ++i) {
      find_nearest_k(points_[i], near.k, static_cast<int>(i), found);
      near.counts[i] = static_cast<uint32_t>(found.size());
      for (std::size_t m = 0; m < found.size(); ++m) near.ids[i * near.k + m] = found[m].second;
    }
  };
  parallel::each_range(points_.size(), kPointsAThread, some);
  return near;
}

}  // namespace zel::plot
