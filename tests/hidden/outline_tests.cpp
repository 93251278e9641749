// The mesh's edges with their faces, and the outline of a view: the contour and open borders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "hidden/mesh_edges.h"
#include "hidden/outlines.h"
#include "tests/hidden/scenes.h"

namespace {

using namespace zel_test;

std::set<std::pair<uint32_t, uint32_t>> outline_of(const Scene& s, const Camera& c) {
  const auto edges = zel::hidden::mesh_edges_of(s.faces());
  std::vector<int8_t> turns;
  zel::hidden::triangle_turns(c.view(s.points), s.faces(), turns);
  std::vector<uint32_t> outline;
  zel::hidden::outline_edges(edges, turns, outline);
  std::set<std::pair<uint32_t, uint32_t>> out;
  for (const uint32_t k : outline) out.insert({edges[k].a, edges[k].b});
  return out;
}

TEST(MeshEdges, EachEdgeOnceWithTheFacesThatShareIt) {
  // Two triangles on a common edge, and a third on that edge too: a fin.
  Scene s;
  for (int k = 0; k < 5; ++k) s.add_point({double(k), double(k * k), 0});
  s.add_face({0, 1, 2});
  s.add_face({2, 1, 3});
  s.add_face({1, 2, 4});
  const auto edges = zel::hidden::mesh_edges_of(s.faces());
  ASSERT_EQ(edges.size(), 7u);
  const auto& shared = edges[zel::hidden::find_edge(edges, 2, 1)];
  EXPECT_EQ(shared.faces_sharing, 3u);
  EXPECT_EQ(shared.face[0], 0u);
  EXPECT_EQ(shared.face[1], 1u);
  EXPECT_TRUE(shared.a_to_b[0]);
  EXPECT_FALSE(shared.a_to_b[1]);
  EXPECT_EQ(edges[zel::hidden::find_edge(edges, 0, 1)].faces_sharing, 1u);
  EXPECT_EQ(zel::hidden::find_edge(edges, 0, 4), edges.size());
  EXPECT_EQ(zel::hidden::triangles_of(s.faces()).size(), 3u);
}

TEST(Outlines, TheCubeFromACornerShowsAHexagonInBothProjections) {
  Scene cube;
  add_box(cube, {-1, -1, -1}, {1, 1, 1});
  for (const double distance : {0.0, 6.0}) {
    const auto outline = outline_of(cube, {{1, 1.2, 0.9}, distance});
    ASSERT_EQ(outline.size(), 6u) << distance;
    // Neither the nearest corner (7) nor the farthest (0) is on it.
    for (const auto& [a, b] : outline) {
      EXPECT_TRUE(a != 0 && a != 7 && b != 0 && b != 7);
    }
  }
}

TEST(Outlines, TheWindingOfTheFacesDoesNotChangeTheOutline) {
  Scene cube;
  add_box(cube, {-1, -1, -1}, {1, 1, 1});
  Scene flipped = cube;
  // Every second face wound the other way.
  for (std::size_t k = 0; k < flipped.faces().size(); k += 2) {
    std::reverse(flipped.indices.begin() + flipped.starts[k],
                 flipped.indices.begin() + flipped.starts[k + 1]);
  }
  for (const Vec3 towards : {Vec3{1, 1.2, 0.9}, Vec3{-0.3, 1, 0.2}, Vec3{0.1, -0.4, -1}}) {
    EXPECT_EQ(outline_of(cube, {towards, 0.0}), outline_of(flipped, {towards, 0.0}));
  }
}

TEST(Outlines, OpenBordersAlwaysAndEdgeOnFacesNever) {
  // A square of two triangles: its four sides are the border; the diagonal is not outline.
  Scene square;
  for (const Vec3 p : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 0, 1}, Vec3{0, 0, 1}}) {
    square.add_point(p);
  }
  square.add_face({0, 1, 2});
  square.add_face({0, 2, 3});
  EXPECT_EQ(outline_of(square, {{0.2, 1, 0.3}, 0.0}).size(), 4u);
  // Seen exactly edge-on (from +x, in the square's plane) the faces turn neither way.
  std::vector<int8_t> turns;
  zel::hidden::triangle_turns(Camera{{1, 0, 0}, 0.0}.view(square.points), square.faces(), turns);
  EXPECT_EQ(turns, (std::vector<int8_t>{0, 0}));
  // A fold seen edge-on on one side is no contour.
  Scene fold = square;
  fold.points[3] = {0, 1, 0};
  const auto edges = zel::hidden::mesh_edges_of(fold.faces());
  zel::hidden::triangle_turns(Camera{{0, 1, 0}, 0.0}.view(fold.points), fold.faces(), turns);
  EXPECT_EQ(turns[1], 0);
  EXPECT_FALSE(zel::hidden::is_outline(edges[zel::hidden::find_edge(edges, 0, 2)], turns));
}

TEST(CoverGrid, ManyCellsGiveTheSameAnswersAsOne) {
  // The torus's triangles filed in a fine grid, against the same test run on every triangle: the
  // grid and its entries' quick tests only ever leave out triangles that cannot cover a segment.
  const Scene t = torus(2.0, 0.7, 30, 14);
  const Camera camera{{0.2, 3, 1.3}, 9.0};
  const auto view = camera.view(t.points);
  const auto triangles = zel::hidden::triangles_of(t.faces());
  zel::hidden::CoverGrid grid;
  zel::hidden::build_cover_grid(view, triangles, grid);
  ASSERT_GT(grid.columns * grid.rows, 100);
  zel::hidden::CoverGrid one = grid;
  one.columns = one.rows = 1;
  one.cell = 1e6;
  one.x0 -= 1;
  one.y0 -= 1;
  one.cell_starts = {0, static_cast<uint32_t>(one.triangles.size())};
  // Entries that pass every quick test: only the exact one decides.
  one.cell_entries.clear();
  for (uint32_t k = 0; k < one.triangles.size(); ++k) {
    one.cell_entries.push_back({-INFINITY, INFINITY, -INFINITY, INFINITY, INFINITY, k});
  }
  zel::hidden::CoverScratch scratch, scratch_one;
  std::vector<Interval> fine, whole;
  int hidden_somewhere = 0;
  for (const auto& e : zel::hidden::mesh_edges_of(t.faces())) {
    // The mesh's own edges, and long chords across the view that pass many cells.
    const zel::hidden::Segment own{view[e.a], view[e.b], e.a, e.b};
    const zel::hidden::Segment chord{view[e.a], view[(e.b * 7 + 11) % view.size()]};
    for (const auto& segment : {own, chord}) {
      zel::hidden::hidden_parts(grid, t.faces(), segment, scratch, fine);
      zel::hidden::hidden_parts(one, t.faces(), segment, scratch_one, whole);
      ASSERT_EQ(fine, whole);
      hidden_somewhere += !fine.empty();
    }
  }
  EXPECT_GT(hidden_somewhere, 100);
}

}  // namespace

namespace {

using namespace zel_test;

std::vector<int8_t> windings_of(const Scene& s) {
  std::vector<zel::hidden::ModelPoint> model;
  for (const Vec3& p : s.points) model.push_back({p.x, p.y, p.z});
  return zel::hidden::closed_windings(model, s.faces(), zel::hidden::mesh_edges_of(s.faces()));
}

TEST(ClosedWindings, ClosedPartsWoundAlikeAreKnownInsideOut) {
  Scene cube;
  add_box(cube, {-1, -1, -1}, {1, 1, 1});
  EXPECT_EQ(windings_of(cube), std::vector<int8_t>(6, 1));
  Scene inside_out = cube;
  std::reverse(inside_out.indices.begin(), inside_out.indices.end());
  std::reverse(inside_out.starts.begin(), inside_out.starts.end());
  for (uint32_t& s : inside_out.starts) s = static_cast<uint32_t>(inside_out.indices.size()) - s;
  EXPECT_EQ(windings_of(inside_out), std::vector<int8_t>(6, -1));
  // One face wound against its neighbours: the part is not known, nothing may be left out.
  Scene mixed = cube;
  std::reverse(mixed.indices.begin(), mixed.indices.begin() + 4);
  EXPECT_EQ(windings_of(mixed), std::vector<int8_t>(6, 0));
  // An open part (a face gone) beside a closed one: only the closed one is known.
  Scene two;
  add_box(two, {-1, -1, -1}, {1, 1, 1});
  add_box(two, {3, 0, 0}, {4, 1, 1});
  two.indices.resize(two.indices.size() - 4);
  two.starts.pop_back();
  const std::vector<int8_t> expected = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(windings_of(two), expected);
  EXPECT_EQ(windings_of(sphere(6, 8)), std::vector<int8_t>(sphere(6, 8).faces().size(), 1));
}

}  // namespace
