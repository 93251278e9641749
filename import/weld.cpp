#include "import/weld.h"

#include <bit>
#include <cstring>
#include <unordered_map>

namespace zel::import {

namespace {

struct PositionKey {
  uint32_t x, y, z;
  bool operator==(const PositionKey&) const = default;
};

struct PositionHash {
  std::size_t operator()(const PositionKey& k) const {
    uint64_t h = k.x * 0x9E3779B97F4A7C15ull;
    h ^= (h >> 29) + k.y * 0xBF58476D1CE4E5B9ull;
    h ^= (h >> 31) + k.z * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
};

uint32_t bits(float value) {
  return std::bit_cast<uint32_t>(value == 0.0f ? 0.0f : value);
}

class Welder {
 public:
  explicit Welder(const Mesh& mesh) : mesh_(mesh), welded_(mesh.points.size(), kUnset) {
    map_.reserve(mesh.points.size());
  }

  uint32_t point(uint32_t original) {
    uint32_t& slot = welded_[original];
    if (slot != kUnset) return slot;
    const Point& p = mesh_.points[original];
    const auto [it, added] = map_.try_emplace(PositionKey{bits(p.x), bits(p.y), bits(p.z)},
                                              static_cast<uint32_t>(points_.size()));
    if (added) points_.push_back(p);
    slot = it->second;
    return slot;
  }

  // The list's welded points without repeats next to each other (around the end for a polygon).
  std::span<const uint32_t> list(std::span<const uint32_t> original, bool closed) {
    buffer_.clear();
    for (const uint32_t k : original) {
      const uint32_t w = point(k);
      if (buffer_.empty() || buffer_.back() != w) buffer_.push_back(w);
    }
    if (closed) {
      while (buffer_.size() > 1 && buffer_.back() == buffer_.front()) buffer_.pop_back();
    }
    return buffer_;
  }

  std::vector<Point> take_points() { return std::move(points_); }

 private:
  static constexpr uint32_t kUnset = UINT32_MAX;
  const Mesh& mesh_;
  std::vector<uint32_t> welded_;
  std::unordered_map<PositionKey, uint32_t, PositionHash> map_;
  std::vector<Point> points_;
  std::vector<uint32_t> buffer_;
};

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
  for (uint32_t& k : mesh.polygons.indices) k = number[k];
  for (uint32_t& k : mesh.polylines.indices) k = number[k];
}

}  // namespace

Mesh weld_points(const Mesh& mesh) {
  Mesh out;
  out.materials = mesh.materials;
  Welder welder(mesh);
  out.polygons.indices.reserve(mesh.polygons.indices.size());
  out.polygons.starts.reserve(mesh.polygons.size() + 1);
  out.polygons.materials.reserve(mesh.polygons.size());
  for (std::size_t k = 0; k < mesh.polygons.size(); ++k) {
    const std::span<const uint32_t> points = welder.list(mesh.polygons[k], true);
    if (points.size() >= 3) out.polygons.add(points, mesh.polygons.materials[k]);
  }
  for (std::size_t k = 0; k < mesh.polylines.size(); ++k) {
    const std::span<const uint32_t> points = welder.list(mesh.polylines[k], false);
    if (points.size() >= 2) out.polylines.add(points, mesh.polylines.materials[k]);
  }
  out.points = welder.take_points();
  drop_unused_points(out);
  return out;
}

}  // namespace zel::import
