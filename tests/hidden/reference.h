#pragma once

// The brute-force check of a whole scene: every edge of its faces (and any extra segments), each
// at many points, each point's ray to the eye against every face, compared with the exact parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hidden/outlines.h"
#include "tests/hidden/scenes.h"

namespace zel_test {

struct Checked {
  std::vector<std::vector<Interval>> hidden;  // per edge of mesh_edges_of, the exact parts
  std::vector<zel::hidden::MeshEdge> edges;
  int disagreements = 0;
  std::string first;  // the first disagreement, described
};

// A sample may disagree only within kNear (in the screen's parameter) of an end
// of an exact part, where the two methods' rounding differ.
constexpr double kNear = 0.01;

inline Checked check_against_rays(const Scene& s, const Camera& c, int samples = 200) {
  Checked out;
  out.edges = zel::hidden::mesh_edges_of(s.faces());
  const std::vector<ViewPoint> view = c.view(s.points);
  const auto triangles = zel::hidden::triangles_of(s.faces());
  // The faces of closed parts turned away from the eye left out, as the viewer leaves them out.
  std::vector<zel::hidden::ModelPoint> model;
  for (const Vec3& p : s.points) model.push_back({p.x, p.y, p.z});
  std::vector<int8_t> turns;
  zel::hidden::triangle_turns(view, s.faces(), turns);
  const auto windings = zel::hidden::closed_windings(model, s.faces(), out.edges);
  zel::hidden::CoverGrid grid;
  zel::hidden::build_cover_grid(view, triangles, grid, windings, turns);
  zel::hidden::CoverScratch scratch;
  for (std::size_t k = 0; k < out.edges.size(); ++k) {
    const auto& e = out.edges[k];
    std::vector<Interval> hidden;
    zel::hidden::hidden_parts(grid, s.faces(), {view[e.a], view[e.b], e.a, e.b}, scratch, hidden);
    const ViewPoint va = view[e.a], vb = view[e.b];
    const double ex = vb.x - va.x, ey = vb.y - va.y, length2 = ex * ex + ey * ey;
    for (int i = 0; i <= samples; ++i) {
      const Vec3 p =
          s.points[e.a] + (static_cast<double>(i) / samples) * (s.points[e.b] - s.points[e.a]);
      const ViewPoint v = c.view(p);
      const double u = length2 > 0 ? ((v.x - va.x) * ex + (v.y - va.y) * ey) / length2 : 0.0;
      const bool by_ray = ray_blocked(s, c, p, e.a, e.b);
      if (by_ray == covers(hidden, u)) continue;
      bool near_an_end = false;
      for (const Interval& h : hidden) {
        near_an_end |= std::fabs(u - h.from) < kNear || std::fabs(u - h.to) < kNear;
      }
      if (near_an_end) continue;
      if (out.disagreements++ == 0) {
        out.first = "edge " + std::to_string(e.a) + "-" + std::to_string(e.b) + " at " +
                    std::to_string(u) + ": the ray says " + (by_ray ? "hidden" : "visible");
      }
    }
    out.hidden.push_back(std::move(hidden));
  }
  return out;
}

}  // namespace zel_test
