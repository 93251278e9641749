#include "import/weld.h"

#include <bit>
#include <cassert>

namespace zel::import {

namespace {

uint32_t bits(float value) {
  return std::bit_cast<uint32_t>(value == 0.0f ? 0.0f : value);
}

std::size_t hash_of(const Point& p) {
  uint64_t h = bits(p.x) * 0x9E3779B97F4A7C15ull;
  h ^= (h >> 29) + bits(p.y) * 0xBF58476D1CE4E5B9ull;
  h ^= (h >> 31) + bits(p.z) * 0x94D049BB133111EBull;
  return static_cast<std::size_t>(h ^ (h >> 32));
}

bool same_position(const Point& p, const Point& q) {
  return bits(p.x) == bits(q.x) && bits(p.y) == bits(q.y) && bits(p.z) == bits(q.z);
}

constexpr uint32_t kUnset = UINT32_MAX;

// Welds the lists where they are: a list's new points never outnumber its old ones, so the
// write position never passes the read position.
void weld_lists(IndexLists& lists, std::vector<uint32_t>& number, const std::vector<Point>& points,
                PointNumbering& numbering, std::size_t least) {
  std::size_t write = 0;
  std::size_t kept = 0;
  const bool closed = least == 3;
  // starts[k + 1] is read before starts[kept + 1] is written, and kept <= k.
  std::size_t begin = lists.starts[0];
  for (std::size_t k = 0; k < lists.size(); ++k) {
    const std::size_t end = lists.starts[k + 1];
    const std::size_t first = write;
    for (std::size_t i = begin; i < end; ++i) {
      uint32_t& slot = number[lists.indices[i]];
      if (slot == kUnset) slot = numbering.number(points[lists.indices[i]]);
      if (write == first || lists.indices[write - 1] != slot) lists.indices[write++] = slot;
    }
    begin = end;
    if (closed) {
      while (write - first > 1 && lists.indices[write - 1] == lists.indices[first]) --write;
    }
    if (write - first < least) {
      write = first;
      continue;
    }
    lists.starts[kept + 1] = static_cast<uint32_t>(write);
    lists.materials[kept] = lists.materials[k];
    ++kept;
  }
  lists.indices.resize(write);
  lists.starts.resize(kept + 1);
  lists.materials.resize(kept);
}

// A dropped list may have been the only one to use a point; renumbers the rest in their order.
void drop_unused_points(Mesh& mesh) {
  constexpr uint32_t kUnused = UINT32_MAX;
  std::vector<uint32_t> number(mesh.points.size(), kUnused);
  for (const uint32_t k : mesh.polygons.indices) number[k] = 0;
  for (const uint32_t k : mesh.polylines.indices) number[k] = 0;
  uint32_t next = 0;
  for (std::size_t k = 0; k < number.size(); ++k) {
    if (number[k] == kUnused) continue;
    mesh.points[next] = mesh.points[k];
    number[k] = next++;
  }
  if (next == mesh.points.size()) return;
  mesh.points.resize(next);
  mesh.points.shrink_to_fit();
  for (uint32_t& k : mesh.polygons.indices) k = number[k];
  for (uint32_t& k : mesh.polylines.indices) k = number[k];
}

}  // namespace

PointNumbering::PointNumbering(std::size_t expected_points) {
  std::size_t capacity = 16;
  while (capacity < 2 * expected_points) capacity *= 2;
  slots_.assign(capacity, 0);
  mask_ = capacity - 1;
  points_.reserve(expected_points);
}

uint32_t PointNumbering::number(const Point& p) {
  std::size_t at = hash_of(p) & mask_;
  while (slots_[at] != 0) {
    const uint32_t k = slots_[at] - 1;
    if (same_position(points_[k], p)) return k;
    at = (at + 1) & mask_;
  }
  const auto k = static_cast<uint32_t>(points_.size());
  points_.push_back(p);
  slots_[at] = k + 1;
  if (2 * points_.size() > slots_.size()) grow();
  return k;
}

void PointNumbering::grow() {
  std::vector<uint32_t> old = std::move(slots_);
  slots_.assign(old.size() * 2, 0);
  mask_ = slots_.size() - 1;
  for (const uint32_t slot : old) {
    if (slot == 0) continue;
    std::size_t at = hash_of(points_[slot - 1]) & mask_;
    while (slots_[at] != 0) at = (at + 1) & mask_;
    slots_[at] = slot;
  }
}

std::vector<Point> PointNumbering::take_points() {
  slots_ = {};
  return std::move(points_);
}

Mesh weld_points(Mesh mesh) {
  std::vector<uint32_t> number(mesh.points.size(), kUnset);
  PointNumbering numbering(mesh.points.size() / 2);
  weld_lists(mesh.polygons, number, mesh.points, numbering, 3);
  weld_lists(mesh.polylines, number, mesh.points, numbering, 2);
  number = {};
  mesh.points = numbering.take_points();
  drop_unused_points(mesh);
  assert(mesh.polygons.starts.back() == mesh.polygons.indices.size());
  return mesh;
}

}  // namespace zel::import
