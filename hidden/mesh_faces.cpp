#include "hidden/mesh_faces.h"

#include <algorithm>

#include "hidden/bytes.h"

namespace zel::hidden {

std::string bytes_of(const MeshFaces& faces) {
  std::string out;
  put_array(out, faces.points);
  put_array(out, faces.indices);
  put_array(out, faces.starts);
  put_array(out, faces.colours);
  put_array(out, faces.model_points);
  return out;
}

bool faces_of(std::string_view bytes, MeshFaces& faces) {
  if (!take_array(bytes, faces.points) || !take_array(bytes, faces.indices) ||
      !take_array(bytes, faces.starts) || !take_array(bytes, faces.colours) ||
      !take_array(bytes, faces.model_points) || !bytes.empty()) {
    return false;
  }
  const std::size_t n = faces.point_count();
  if (faces.points.size() % 3 != 0 || faces.starts.empty() || faces.starts.front() != 0 ||
      faces.starts.back() != faces.indices.size() ||
      faces.colours.size() != faces.starts.size() - 1) {
    return false;
  }
  for (std::size_t k = 1; k < faces.starts.size(); ++k) {
    if (faces.starts[k] < faces.starts[k - 1] + 3) return false;
  }
  const auto beyond = [n](uint32_t p) { return p >= n; };
  return std::none_of(faces.indices.begin(), faces.indices.end(), beyond) &&
         std::none_of(faces.model_points.begin(), faces.model_points.end(), beyond);
}

}  // namespace zel::hidden
