#pragma once

// A mesh's faces as they travel with its model file: from the import (in its own process) to the
// viewer, as bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hidden/view_points.h"

namespace zel::hidden {

struct MeshFaces {
  std::vector<float> points;  // x, y, z of each point, in the model file's coordinates
  std::vector<uint32_t> indices;
  std::vector<uint32_t> starts{0};     // one more than there are faces
  std::vector<int16_t> colours;        // the model file's colour of each face's lines
  std::vector<uint32_t> model_points;  // the point of the faces that model point k + 1 is

  std::size_t point_count() const { return points.size() / 3; }
  Faces faces() const { return {indices, starts}; }
};

// The faces as bytes, and back. bytes_of's output read by faces_of gives the same faces; any
// other bytes (cut short, an index beyond the points, starts that go back) give false.
std::string bytes_of(const MeshFaces& faces);
bool faces_of(std::string_view bytes, MeshFaces& faces);

}  // namespace zel::hidden
