#include "plot/point_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zel::plotter {

namespace {

// The grid's cells at most, whatever the spread of the points.
constexpr double kMostCells = 1 << 20;

double squared_distance(PagePoint p, PagePoint q) {
  const double dx = p.x - q.x;
  const double dy = p.y - q.y;
  return dx * dx + dy * dy;
}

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
  cells_.clear();
  if (ids.empty()) {
    columns_ = rows_ = 1;
    cells_.resize(1);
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
  cells_.resize(static_cast<size_t>(columns_) * rows_);
  for (const int id : ids) {
    cells_[static_cast<size_t>(cell_y(points_[id].y)) * columns_ + cell_x(points_[id].x)].push_back(
        id);
  }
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

void PointGrid::remove(int id) {
  if (removed_[id]) return;
  removed_[id] = true;
  --remaining_;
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
          std::vector<int>& cell = cells_[static_cast<size_t>(y) * columns_ + x];
          std::erase_if(cell, [this](int id) { return removed_[id]; });
          for (const int id : cell) {
            const double d = squared_distance(p, points_[id]);
            if (best < 0 || d < best_d || (d == best_d && id < best)) {
              best = id;
              best_d = d;
            }
          }
        }
        if (r == 0) break;
      }
    }
    const double reach = r * cell_;
    if (best >= 0 && best_d <= reach * reach) break;
  }
  return best;
}

std::vector<int> PointGrid::nearest_k(PagePoint p, int k, int excluded) const {
  // The k nearest so far, nearest first (by distance, then index).
  std::vector<std::pair<double, int>> found;
  found.reserve(static_cast<size_t>(std::max(k, 0)) + 1);
  const int cx = cell_x(p.x);
  const int cy = cell_y(p.y);
  const int last_ring = std::max(columns_, rows_);
  for (int r = 0; r <= last_ring && k > 0; ++r) {
    for (int y = cy - r; y <= cy + r; ++y) {
      if (y < 0 || y >= rows_) continue;
      const bool edge_row = y == cy - r || y == cy + r;
      for (int x = cx - r; x <= cx + r; x += edge_row ? 1 : 2 * r) {
        if (x >= 0 && x < columns_) {
          for (const int id : cells_[static_cast<size_t>(y) * columns_ + x]) {
            if (id == excluded) continue;
            const std::pair<double, int> entry{squared_distance(p, points_[id]), id};
            const bool full = static_cast<int>(found.size()) == k;
            if (full && !(entry < found.back())) continue;
            found.insert(std::upper_bound(found.begin(), found.end(), entry), entry);
            if (full) found.pop_back();
          }
        }
        if (r == 0) break;
      }
    }
    const double reach = r * cell_;
    if (static_cast<int>(found.size()) == k && found.back().first <= reach * reach) break;
  }
  std::vector<int> ids(found.size());
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = found[i].second;
  return ids;
}

}  // namespace zel::plotter
