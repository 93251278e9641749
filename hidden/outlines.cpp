#include "hidden/outlines.h"

#include <numeric>

namespace zel::hidden {

void triangle_turns(std::span<const ViewPoint> points, const Faces& faces,
                    std::vector<int8_t>& turns) {
  turns.clear();
  turns.reserve(faces.indices.size());
  for (std::size_t k = 0; k < faces.size(); ++k) {
    const std::span<const uint32_t> face = faces[k];
    // Relative to the first point, so that a small face far from the origin keeps its precision.
    const ViewPoint& o = points[face[0]];
    for (std::size_t i = 1; i + 1 < face.size(); ++i) {
      const ViewPoint& p = points[face[i]];
      const ViewPoint& q = points[face[i + 1]];
      const double twice_area = (p.x - o.x) * (q.y - o.y) - (q.x - o.x) * (p.y - o.y);
      // With y pointing down the screen, a positive area goes round clockwise as one sees it.
      turns.push_back(twice_area < 0.0 ? 1 : twice_area > 0.0 ? -1 : 0);
    }
  }
}

bool is_outline(const MeshEdge& edge, std::span<const int8_t> turns) {
  if (edge.faces_sharing == 1) return true;
  if (edge.faces_sharing != 2) return false;
  const int first = turns[edge.triangle[0]];
  const int second = turns[edge.triangle[1]];
  if (first == 0 || second == 0) return false;
  const bool wound_alike = edge.a_to_b[0] != edge.a_to_b[1];
  return wound_alike ? first != second : first == second;
}

namespace {

uint32_t root_of(std::vector<uint32_t>& parent, uint32_t k) {
  while (parent[k] != k) {
    parent[k] = parent[parent[k]];
    k = parent[k];
  }
  return k;
}

}  // namespace

std::vector<int8_t> closed_windings(std::span<const ModelPoint> points, const Faces& faces,
                                    std::span<const MeshEdge> edges) {
  const std::size_t n = faces.size();
  std::vector<uint32_t> parent(n);
  std::iota(parent.begin(), parent.end(), 0u);
  for (const MeshEdge& e : edges) {
    if (e.faces_sharing != 2) continue;
    parent[root_of(parent, e.face[0])] = root_of(parent, e.face[1]);
  }
  // A part is open when one of its edges is a border or a fin, or has two faces wound against
  // each other (going along it the same way).
  std::vector<bool> open(n, false);
  for (const MeshEdge& e : edges) {
    if (e.faces_sharing != 2 || e.a_to_b[0] == e.a_to_b[1]) open[root_of(parent, e.face[0])] = true;
  }
  std::vector<double> volume(n, 0.0);
  for (std::size_t k = 0; k < n; ++k) {
    const std::span<const uint32_t> face = faces[k];
    const ModelPoint& o = points[face[0]];
    double sum = 0.0;
    for (std::size_t i = 1; i + 1 < face.size(); ++i) {
      const ModelPoint& p = points[face[i]];
      const ModelPoint& q = points[face[i + 1]];
      sum += o.x * (p.y * q.z - p.z * q.y) - o.y * (p.x * q.z - p.z * q.x) +
             o.z * (p.x * q.y - p.y * q.x);
    }
    volume[root_of(parent, static_cast<uint32_t>(k))] += sum;
  }
  std::vector<int8_t> windings(n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    const uint32_t root = root_of(parent, static_cast<uint32_t>(k));
    if (open[root]) continue;
    windings[k] = volume[root] > 0.0 ? 1 : volume[root] < 0.0 ? -1 : 0;
  }
  return windings;
}

void outline_edges(std::span<const MeshEdge> edges, std::span<const int8_t> turns,
                   std::vector<uint32_t>& outline) {
  outline.clear();
  for (std::size_t k = 0; k < edges.size(); ++k) {
    if (is_outline(edges[k], turns)) outline.push_back(static_cast<uint32_t>(k));
  }
}

}  // namespace zel::hidden
