#pragma once

// A mesh as the readers of our own build it, point by point and face by face, with the one rule of
// a face's colour: its own where the file gives it one, else the mean of its corners' colours when
// every corner has one, else none (material 0). Each colour becomes the material of its nearest
// palette colour (ColourMaterials).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "import/colours.h"
#include "import/mesh.h"
#include "import/result.h"

namespace zel::import {

// Why the model cannot hold a point at (x, y, z): a coordinate that is not finite, or too large
// for a 32-bit real; nothing when it can.
std::optional<std::string> point_refusal(double x, double y, double z);

class MeshBuilder {
 public:
  // Builds into mesh, whose material 0 (no colour) it adds.
  explicit MeshBuilder(Mesh& mesh);
  MeshBuilder(const MeshBuilder&) = delete;
  MeshBuilder& operator=(const MeshBuilder&) = delete;

  // The next point, with its colour if the file gives it one; refused as point_refusal says, and
  // past 2^32 - 1 points.
  Result<void> add_point(double x, double y, double z, const std::optional<Rgb>& colour = {});
  std::size_t points() const { return mesh_.points.size(); }

  // A polygon of three corners or more, a line of two (fewer have nothing to draw), of points
  // already added.
  void add_face(std::span<const uint32_t> corners, const std::optional<Rgb>& own);

 private:
  Mesh& mesh_;
  ColourMaterials materials_;
  std::vector<std::optional<Rgb>> point_colours_;  // empty until a point has a colour
  std::vector<Rgb> corner_colours_;
};

}  // namespace zel::import
