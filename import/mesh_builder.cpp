/*
 * Appends points and faces to a mesh the caller owns, and settles each face's material as the face
 * arrives. Corner colours are looked up by point index, so a face's points have to be added before
 * the face.
 */
#include "import/mesh_builder.h"

#include <cfloat>
#include <cmath>

#include "import/point_problem.h"

namespace zel::import {

std::optional<std::string> point_refusal(double x, double y, double z) {
  for (const double c : {x, y, z}) {
    // The comparison is negated so that NaN, which compares false with everything, is refused
    // along with infinities and values beyond FLT_MAX.
    if (!(std::fabs(c) <= FLT_MAX)) return point_problem(x, y, z);
  }
  return std::nullopt;
}

MeshBuilder::MeshBuilder(Mesh& mesh) : mesh_(mesh), materials_(mesh.materials) {
  mesh_.materials.push_back(Material{});
}

Result<void> MeshBuilder::add_point(double x, double y, double z,
                                    const std::optional<Rgb>& colour) {
  if (auto refusal = point_refusal(x, y, z)) return Problem{std::move(*refusal)};
  if (mesh_.points.size() >= UINT32_MAX) return Problem{"has more than 4294967295 points"};
  mesh_.points.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
  // The first colour backfills the uncoloured points before it: if the fourth point brings it,
  // three empty entries go in and the colour lands at index 3, so the list stays parallel to the
  // points.
  if (colour && point_colours_.empty()) point_colours_.resize(mesh_.points.size() - 1);
  if (colour || !point_colours_.empty()) point_colours_.push_back(colour);
  return {};
}

void MeshBuilder::add_face(std::span<const uint32_t> corners, const std::optional<Rgb>& own) {
  if (corners.size() < 2) return;
  uint32_t material = 0;
  if (own) {
    material = materials_.material_of(*own);
  } else if (!point_colours_.empty()) {
    corner_colours_.clear();
    for (const uint32_t c : corners) {
      if (point_colours_[c]) corner_colours_.push_back(*point_colours_[c]);
    }
    // A single corner without a colour makes the counts differ, and the face keeps material 0.
    if (corner_colours_.size() == corners.size()) {
      material = materials_.material_of(mean_colour(corner_colours_));
    }
  }
  if (corners.size() >= 3) {
    mesh_.polygons.add(corners, material);
  } else {
    mesh_.polylines.add(corners, material);
  }
}

}  // namespace zel::import
