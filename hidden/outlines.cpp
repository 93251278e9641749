#include "hidden/outlines.h"

namespace zel::hidden {

void face_turns(std::span<const ViewPoint> points, const Faces& faces, std::vector<int8_t>& turns) {
  turns.resize(faces.size());
  for (std::size_t k = 0; k < faces.size(); ++k) {
    const std::span<const uint32_t> face = faces[k];
    // Relative to the first point, so that a small face far from the origin keeps its precision.
    const ViewPoint& o = points[face[0]];
    double twice_area = 0.0;
    for (std::size_t i = 1; i + 1 < face.size(); ++i) {
      const ViewPoint& p = points[face[i]];
      const ViewPoint& q = points[face[i + 1]];
      twice_area += (p.x - o.x) * (q.y - o.y) - (q.x - o.x) * (p.y - o.y);
    }
    // With y pointing down the screen, a positive sum goes round clockwise as one sees it.
    turns[k] = twice_area < 0.0 ? 1 : twice_area > 0.0 ? -1 : 0;
  }
}

bool is_outline(const MeshEdge& edge, std::span<const int8_t> turns) {
  if (edge.faces_sharing == 1) return true;
  if (edge.faces_sharing != 2) return false;
  const int first = turns[edge.face[0]];
  const int second = turns[edge.face[1]];
  if (first == 0 || second == 0) return false;
  const bool wound_alike = edge.a_to_b[0] != edge.a_to_b[1];
  return wound_alike ? first != second : first == second;
}

void outline_edges(std::span<const MeshEdge> edges, std::span<const int8_t> turns,
                   std::vector<uint32_t>& outline) {
  outline.clear();
  for (std::size_t k = 0; k < edges.size(); ++k) {
    if (is_outline(edges[k], turns)) outline.push_back(static_cast<uint32_t>(k));
  }
}

}  // namespace zel::hidden
