#pragma once

// The mesh as the import stages pass it on: points, polygons and polylines as lists of point
// indices, and the diffuse colours of the materials they name. Nothing here knows where it came
// from, so a test can build one by hand.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "machine/model_limits.h"

namespace zel::import {

struct Point {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  bool operator==(const Point&) const = default;
};

// Red, green and blue from 0 to 1.
struct Rgb {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
};

// A material without a diffuse colour of its own (a reader's stand-in) has none.
struct Material {
  std::optional<Rgb> diffuse;
};

// Lists of point indices back to back: list k is indices[starts[k]] up to indices[starts[k + 1]],
// with the material materials[k].
struct IndexLists {
  std::vector<uint32_t> indices;
  std::vector<uint32_t> starts{0};
  std::vector<uint32_t> materials;

  std::size_t size() const { return materials.size(); }
  std::span<const uint32_t> operator[](std::size_t k) const {
    return {indices.data() + starts[k], indices.data() + starts[k + 1]};
  }
  void add(std::span<const uint32_t> points, uint32_t material) {
    indices.insert(indices.end(), points.begin(), points.end());
    starts.push_back(static_cast<uint32_t>(indices.size()));
    materials.push_back(material);
  }
};

struct Mesh {
  std::vector<Point> points;
  IndexLists polygons;   // closed outlines of faces, at least three points each
  IndexLists polylines;  // open lines, at least two points each
  std::vector<Material> materials;
};

// A line between two points (a < b), with the material of a polygon or polyline that has it.
struct Edge {
  uint32_t a = 0;
  uint32_t b = 0;
  uint32_t material = 0;
  bool operator==(const Edge&) const = default;
};

// One pen stroke: points[0] is where the pen goes down; edges[i] joins points[i] and points[i + 1].
struct Stroke {
  std::vector<uint32_t> points;
  std::vector<std::size_t> edges;
};

// The viewer's limits of a model file.
constexpr std::size_t kMaxPoints = machine::kMostModelPoints;
constexpr std::size_t kMaxRecords = machine::kMostModelRecords;

}  // namespace zel::import
