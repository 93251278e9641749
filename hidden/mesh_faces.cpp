#include "hidden/mesh_faces.h"

#include <algorithm>
#include <cstring>

namespace zel::hidden {

namespace {

template <class T>
void put(std::string& out, const std::vector<T>& values) {
  const uint64_t count = values.size();
  out.append(reinterpret_cast<const char*>(&count), sizeof count);
  out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

template <class T>
bool take(std::string_view& in, std::vector<T>& values) {
  uint64_t count = 0;
  if (in.size() < sizeof count) return false;
  std::memcpy(&count, in.data(), sizeof count);
  in.remove_prefix(sizeof count);
  if (count > in.size() / sizeof(T)) return false;
  values.resize(count);
  // An empty vector's data() may be null, which memcpy may not be given even for no bytes.
  if (count != 0) std::memcpy(values.data(), in.data(), count * sizeof(T));
  in.remove_prefix(count * sizeof(T));
  return true;
}

}  // namespace

std::string bytes_of(const MeshFaces& faces) {
  std::string out;
  put(out, faces.points);
  put(out, faces.indices);
  put(out, faces.starts);
  put(out, faces.colours);
  put(out, faces.model_points);
  return out;
}

bool faces_of(std::string_view bytes, MeshFaces& faces) {
  if (!take(bytes, faces.points) || !take(bytes, faces.indices) || !take(bytes, faces.starts) ||
      !take(bytes, faces.colours) || !take(bytes, faces.model_points) || !bytes.empty()) {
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
