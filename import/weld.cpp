#include "import/weld.h"

#include <bit>
#include <cassert>

namespace zel::import {

namespace {

uint32_t bits(float value) {
  return std::bit_cast<uint32_t>(value == 0.0f ? 0.0f : value);
}

// 64 bits on every machine (the page's has 32-bit sizes): the slots take the low bits, the tags the
// high.
uint64_t hash_of(uint32_t x, uint32_t y, uint32_t z) {
  uint64_t h = x * 0x9E3779B97F4A7C15ull;
  h ^= (h >> 29) + y * 0xBF58476D1CE4E5B9ull;
  h ^= (h >> 31) + z * 0x94D049BB133111EBull;
  return h ^ (h >> 32);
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

}  // namespace

PointNumbering::PointNumbering(std::size_t expected_points) {
  std::size_t capacity = 16;
  while (capacity < 2 * expected_points) capacity *= 2;
  slots_.assign(capacity, Slot{});
  mask_ = capacity - 1;
  points_.reserve(expected_points);
}

uint32_t PointNumbering::number(const Point& p) {
  const uint32_t x = bits(p.x), y = bits(p.y), z = bits(p.z);
  const uint64_t hash = hash_of(x, y, z);
  const auto tag = static_cast<uint32_t>(hash >> 32);
  auto at = static_cast<std::size_t>(hash & mask_);
  while (slots_[at].number != 0) {
    const Slot& slot = slots_[at];
    if (slot.tag == tag) {
      const Point& q = points_[slot.number - 1];
      if (bits(q.x) == x && bits(q.y) == y && bits(q.z) == z) return slot.number - 1;
    }
    at = (at + 1) & mask_;
  }
  const auto k = static_cast<uint32_t>(points_.size());
  points_.push_back(p);
  slots_[at] = {tag, k + 1};
  if (2 * points_.size() > slots_.size()) grow();
  return k;
}

void PointNumbering::number_all(std::span<const Point> points, uint32_t* numbers) {
  constexpr std::size_t kAhead = 48;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i + kAhead < points.size()) {
      const Point& p = points[i + kAhead];
      __builtin_prefetch(
          &slots_[static_cast<std::size_t>(hash_of(bits(p.x), bits(p.y), bits(p.z)) & mask_)]);
    }
    numbers[i] = number(points[i]);
  }
}

void PointNumbering::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.size() * 2, Slot{});
  mask_ = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.number == 0) continue;
    const Point& p = points_[slot.number - 1];
    auto at = static_cast<std::size_t>(hash_of(bits(p.x), bits(p.y), bits(p.z)) & mask_);
    while (slots_[at].number != 0) at = (at + 1) & mask_;
    slots_[at] = slot;
  }
}

std::vector<Point> PointNumbering::take_points() {
  slots_ = {};
  return std::move(points_);
}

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
