// The stages that split their work over threads give on any number of threads what they give on
// one: on a mesh whose parts (closed, open, with a fin, with a face that goes along one side twice)
// have their points numbered out of order and their faces shuffled, so that every split of the
// points or of the faces cuts through parts and each point's sides come from many places.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "hidden/cover_grid.h"
#include "hidden/mesh_edges.h"
#include "hidden/outlines.h"
#include "tests/hidden/scenes.h"

namespace {

using namespace zel_test;
using zel::hidden::CoverGrid;
using zel::hidden::MeshEdge;
using zel::hidden::ModelPoint;

void append(Scene& to, const Scene& from, Vec3 offset) {
  const auto base = static_cast<uint32_t>(to.points.size());
  for (const Vec3& p : from.points) to.points.push_back(p + offset);
  for (std::size_t k = 0; k + 1 < from.starts.size(); ++k) {
    for (uint32_t i = from.starts[k]; i < from.starts[k + 1]; ++i) {
      to.indices.push_back(base + from.indices[i]);
    }
    to.starts.push_back(static_cast<uint32_t>(to.indices.size()));
  }
}

// A closed sphere (with the fans of its poles), a torus, an open box with a fin on one edge, a
// pentagon, and a face that goes along one of its sides twice; then the points renumbered by a
// fixed scatter and the faces in a fixed shuffled order.
Scene mixed_mesh() {
  Scene s;
  append(s, sphere(14, 40), {0, 0, 0});
  append(s, torus(1.0, 0.3, 36, 12), {2.5, 0.5, 0.2});
  Scene open_box;
  add_box(open_box, {-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5});
  open_box.indices.resize(open_box.starts[5]);
  open_box.starts.resize(6);
  const uint32_t fin = open_box.add_point({0.5, 1.5, 0.5});
  open_box.add_face({open_box.indices[0], open_box.indices[3], fin});  // on faces 0 and 2
  append(s, open_box, {-2.5, 0, 0});
  Scene odd;
  for (int k = 0; k < 5; ++k) odd.add_point({std::cos(1.2566 * k), 0.1 * k, std::sin(1.2566 * k)});
  odd.add_face({0, 1, 2, 3, 4});
  odd.add_face({0, 2, 0, 3});  // sides 0-2 and 2-0, then 0-3 and 3-0
  append(s, odd, {0, -2.5, 0});

  // New numbers: k goes to k * step mod n, step prime to n.
  const auto n = static_cast<uint32_t>(s.points.size());
  uint32_t step = 7919;
  while (std::gcd(step, n) != 1) ++step;
  std::vector<Vec3> points(n);
  for (uint32_t k = 0; k < n; ++k) points[static_cast<uint64_t>(k) * step % n] = s.points[k];
  Scene out;
  out.points = points;
  const std::size_t faces = s.starts.size() - 1;
  std::size_t face_step = 101;
  while (std::gcd(face_step, faces) != 1) ++face_step;
  for (std::size_t j = 0; j < faces; ++j) {
    const std::size_t k = j * face_step % faces;
    for (uint32_t i = s.starts[k]; i < s.starts[k + 1]; ++i) {
      out.indices.push_back(static_cast<uint32_t>(static_cast<uint64_t>(s.indices[i]) * step % n));
    }
    out.starts.push_back(static_cast<uint32_t>(out.indices.size()));
  }
  return out;
}

std::vector<ModelPoint> model_points(const Scene& s) {
  std::vector<ModelPoint> out;
  for (const Vec3& p : s.points) out.push_back({p.x, p.y, p.z});
  return out;
}

bool same_edges(const std::vector<MeshEdge>& l, const std::vector<MeshEdge>& r) {
  const auto same = [](const MeshEdge& a, const MeshEdge& b) {
    return a.a == b.a && a.b == b.b && a.face[0] == b.face[0] && a.face[1] == b.face[1] &&
           a.triangle[0] == b.triangle[0] && a.triangle[1] == b.triangle[1] &&
           a.a_to_b[0] == b.a_to_b[0] && a.a_to_b[1] == b.a_to_b[1] &&
           a.faces_sharing == b.faces_sharing;
  };
  return std::equal(l.begin(), l.end(), r.begin(), r.end(), same);
}

// Byte for byte: the values are plain numbers.
template <class Values>
bool same_bytes(const Values& l, const Values& r) {
  return l.size() == r.size() &&
         (l.empty() || std::memcmp(l.data(), r.data(), l.size() * sizeof l[0]) == 0);
}

bool same_grid(const CoverGrid& l, const CoverGrid& r) {
  return l.x0 == r.x0 && l.y0 == r.y0 && l.cell == r.cell && l.columns == r.columns &&
         l.rows == r.rows && l.depth_tolerance == r.depth_tolerance &&
         same_bytes(l.cell_starts, r.cell_starts) && same_bytes(l.cell_entries, r.cell_entries) &&
         l.triangles.size() == r.triangles.size() &&
         std::equal(l.triangles.begin(), l.triangles.end(), r.triangles.begin(),
                    [](const auto& a, const auto& b) {
                      return std::memcmp(
                                 &a, &b,
                                 offsetof(zel::hidden::CoverTriangle, face) + sizeof a.face) == 0;
                    });
}

constexpr unsigned kThreads[] = {2, 3, 7, 16};

TEST(HiddenThreads, EveryStageGivesOnManyThreadsWhatItGivesOnOne) {
  const Scene s = mixed_mesh();
  const Camera camera{{0.4, 1, 0.3}, 12.0};
  const std::vector<ViewPoint> view = camera.view(s.points);
  const auto faces = s.faces();

  const std::vector<MeshEdge> edges = zel::hidden::mesh_edges_of(faces, 1);
  const std::vector<int8_t> windings =
      zel::hidden::closed_windings(model_points(s), faces, edges, 1);
  std::vector<int8_t> turns;
  zel::hidden::triangle_turns(view, faces, turns, 1);
  std::vector<uint32_t> outline;
  zel::hidden::outline_edges(edges, turns, outline, 1);
  CoverGrid grid;
  zel::hidden::build_cover_grid(view, zel::hidden::triangles_of(faces), grid, windings, turns, 1);
  // The mesh has what the splits must keep: closed parts and open ones, fins and borders.
  ASSERT_NE(std::count(windings.begin(), windings.end(), 1), 0);
  ASSERT_NE(std::count(windings.begin(), windings.end(), 0), 0);
  ASSERT_TRUE(std::any_of(edges.begin(), edges.end(),
                          [](const MeshEdge& e) { return e.faces_sharing == 3; }));
  ASSERT_FALSE(outline.empty());
  ASSERT_GT(grid.columns * grid.rows, 16);

  for (const unsigned threads : kThreads) {
    SCOPED_TRACE(threads);
    EXPECT_TRUE(same_edges(zel::hidden::mesh_edges_of(faces, threads), edges));
    EXPECT_EQ(zel::hidden::closed_windings(model_points(s), faces, edges, threads), windings);
    std::vector<int8_t> own_turns;
    zel::hidden::triangle_turns(view, faces, own_turns, threads);
    EXPECT_EQ(own_turns, turns);
    std::vector<uint32_t> own_outline;
    zel::hidden::outline_edges(edges, turns, own_outline, threads);
    EXPECT_EQ(own_outline, outline);
    CoverGrid of_triangles, of_faces;
    zel::hidden::build_cover_grid(view, zel::hidden::triangles_of(faces), of_triangles, windings,
                                  turns, threads);
    EXPECT_TRUE(same_grid(of_triangles, grid));
    zel::hidden::build_cover_grid(view, faces, of_faces, windings, turns, threads);
    EXPECT_TRUE(same_grid(of_faces, grid));
  }
}

// The face that goes along its side twice keeps both of its sides on the edge, in its order.
TEST(HiddenThreads, AFaceAlongOneSideTwiceSharesTheEdgeWithItself) {
  Scene s;
  for (int k = 0; k < 4; ++k) s.add_point({static_cast<double>(k), 0, static_cast<double>(k % 2)});
  s.add_face({0, 2, 0, 3});
  for (const unsigned threads : {1u, 3u}) {
    const std::vector<MeshEdge> edges = zel::hidden::mesh_edges_of(s.faces(), threads);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0].faces_sharing, 2u);
    EXPECT_TRUE(edges[0].a_to_b[0]);  // side 0, from 0 to 2, first
    EXPECT_FALSE(edges[0].a_to_b[1]);
    EXPECT_EQ(edges[0].triangle[0], 0u);
    EXPECT_EQ(edges[0].triangle[1], 0u);
  }
}

}  // namespace
