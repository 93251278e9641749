#include "import/fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "import/assimp_reader.h"
#include "import/axes.h"
#include "import/weld.h"
#include "tests/import/meshes.h"
#include "tools/geodesic_sphere.h"

namespace {

using zel::import::fit_limits;
using zel::import::Fitted;
using zel::import::Limits;
using zel::import::Mesh;
using zel::import::Point;

struct Vec {
  double x, y, z;
};
Vec operator-(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator+(Vec a, Vec b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator*(double s, Vec a) {
  return {s * a.x, s * a.y, s * a.z};
}
double dot(Vec a, Vec b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec vec(const Point& p) {
  return {p.x, p.y, p.z};
}

// The distance from p to the triangle abc: its nearest point by the triangle's regions.
double distance_to_triangle(Vec p, Vec a, Vec b, Vec c) {
  const Vec ab = b - a, ac = c - a, ap = p - a;
  const double d1 = dot(ab, ap), d2 = dot(ac, ap);
  Vec nearest;
  if (d1 <= 0 && d2 <= 0) {
    nearest = a;
  } else {
    const Vec bp = p - b;
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    const Vec cp = p - c;
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    const double vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
    if (d3 >= 0 && d4 <= d3) {
      nearest = b;
    } else if (d6 >= 0 && d5 <= d6) {
      nearest = c;
    } else if (vc <= 0 && d1 >= 0 && d3 <= 0) {
      nearest = a + (d1 / (d1 - d3)) * ab;
    } else if (vb <= 0 && d2 >= 0 && d6 <= 0) {
      nearest = a + (d2 / (d2 - d6)) * ac;
    } else if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
      nearest = b + ((d4 - d3) / ((d4 - d3) + (d5 - d6))) * (c - b);
    } else {
      const double denominator = 1 / (va + vb + vc);
      nearest = a + (vb * denominator) * ab + (vc * denominator) * ac;
    }
  }
  const Vec d = p - nearest;
  return std::sqrt(dot(d, d));
}

// How far the original points (every step-th) lie from the simplified surface: the worst and the
// mean, against the diagonal of the original's box.
struct Distances {
  double worst = 0;
  double mean = 0;
};
Distances distances_to_surface(const Mesh& original, const Mesh& simplified, std::size_t step) {
  Vec low = vec(original.points[0]), high = low;
  for (const Point& p : original.points) {
    low = {std::min(low.x, double{p.x}), std::min(low.y, double{p.y}),
           std::min(low.z, double{p.z})};
    high = {std::max(high.x, double{p.x}), std::max(high.y, double{p.y}),
            std::max(high.z, double{p.z})};
  }
  const double diagonal = std::sqrt(dot(high - low, high - low));
  Distances d;
  int samples = 0;
  for (std::size_t k = 0; k < original.points.size(); k += step) {
    const Vec p = vec(original.points[k]);
    double nearest = INFINITY;
    for (std::size_t t = 0; t < simplified.polygons.size(); ++t) {
      const auto tri = simplified.polygons[t];
      nearest = std::min(nearest, distance_to_triangle(p, vec(simplified.points[tri[0]]),
                                                       vec(simplified.points[tri[1]]),
                                                       vec(simplified.points[tri[2]])));
    }
    d.worst = std::max(d.worst, nearest / diagonal);
    d.mean += nearest / diagonal;
    ++samples;
  }
  d.mean /= samples;
  return d;
}

double fullness(const Fitted& f, const Limits& limits = {}) {
  return std::max(static_cast<double>(f.points) / limits.points,
                  static_cast<double>(f.records) / limits.records);
}

TEST(Fit, MeshWithinTheLimitsStaysAsItIs) {
  const Fitted f = fit_limits(zel_test::cube_of_quads(), 1.0);
  EXPECT_TRUE(f.problem.empty());
  EXPECT_TRUE(f.simplified.empty());
  EXPECT_EQ(f.edges.size(), 12u);
  EXPECT_EQ(f.strokes.size(), 4u);
  EXPECT_EQ(f.records, 16u);
  EXPECT_EQ(f.points, 8u);
}

// Faces there are, but the angle leaves none of their edges: the refusal says so, not that the
// mesh has no faces. Faces of a single point have no edges at any angle.
TEST(Fit, AngleThatDropsEveryEdgeIsNamed) {
  Mesh dot;
  dot.points = {{1, 2, 3}};
  dot.polygons.add(std::vector<uint32_t>{0, 0, 0}, 0);
  EXPECT_EQ(fit_limits(dot, 1.0).problem, "has no faces or lines to draw");
  const Fitted f = fit_limits(zel_test::cube_of_quads(), 91.0);
  EXPECT_TRUE(f.edges.empty());
  EXPECT_EQ(f.problem,
            "has no edges to draw: each is between faces that meet at less than 91 degrees");
}

// A closed sphere of rings x segments quads, poles as triangle fans.
Mesh sphere(int rings, int segments) {
  Mesh mesh;
  mesh.points.push_back({0, 0, 1});
  for (int r = 1; r < rings; ++r) {
    const double theta = std::numbers::pi * r / rings;
    for (int s = 0; s < segments; ++s) {
      const double phi = 2 * std::numbers::pi * s / segments;
      mesh.points.push_back({static_cast<float>(std::sin(theta) * std::cos(phi)),
                             static_cast<float>(std::sin(theta) * std::sin(phi)),
                             static_cast<float>(std::cos(theta))});
    }
  }
  mesh.points.push_back({0, 0, -1});
  const auto at = [segments](int r, int s) {
    return static_cast<uint32_t>(1 + (r - 1) * segments + (s % segments));
  };
  const uint32_t south = static_cast<uint32_t>(mesh.points.size() - 1);
  for (int s = 0; s < segments; ++s) {
    mesh.polygons.add(std::vector<uint32_t>{0, at(1, s), at(1, s + 1)}, 0);
    for (int r = 1; r + 1 < rings; ++r) {
      mesh.polygons.add(
          std::vector<uint32_t>{at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1)}, 0);
    }
    mesh.polygons.add(std::vector<uint32_t>{south, at(rings - 1, s + 1), at(rings - 1, s)}, 0);
  }
  return mesh;
}

TEST(Fit, SearchComesCloseToTheLimitThatBinds) {
  const Mesh mesh = sphere(40, 80);  // 3122 points, about 6300 edges
  struct Case {
    Limits limits;
  };
  const Case cases[] = {{{300, 100000}}, {{100000, 1000}}, {{500, 1200}}};
  for (const Case& c : cases) {
    const Fitted f = fit_limits(mesh, 1.0, c.limits);
    ASSERT_TRUE(f.problem.empty()) << f.problem;
    EXPECT_LE(f.points, c.limits.points);
    EXPECT_LE(f.records, c.limits.records);
    EXPECT_GT(fullness(f, c.limits), 0.9) << f.points << " points, " << f.records << " records";
    EXPECT_NE(f.simplified.find("quadric edge collapse"), std::string::npos) << f.simplified;
    zel_test::expect_each_edge_once(f.edges, f.strokes);
  }
}

TEST(Fit, MeshThatEdgeCollapseCannotReduceIsClustered) {
  // Squares of a chequerboard, meeting only at their corners: every corner inside the board is
  // where two parts touch, which edge collapse leaves in place, so it cannot even start.
  Mesh mesh;
  constexpr uint32_t kCells = 110;
  for (uint32_t y = 0; y <= kCells; ++y) {
    for (uint32_t x = 0; x <= kCells; ++x) {
      mesh.points.push_back({static_cast<float>(x), static_cast<float>(y), 0});
    }
  }
  const auto at = [](uint32_t x, uint32_t y) { return y * (kCells + 1) + x; };
  for (uint32_t y = 0; y < kCells; ++y) {
    for (uint32_t x = y % 2; x < kCells; x += 2) {
      mesh.polygons.add(std::vector<uint32_t>{at(x, y), at(x + 1, y), at(x + 1, y + 1)}, 0);
      mesh.polygons.add(std::vector<uint32_t>{at(x, y), at(x + 1, y + 1), at(x, y + 1)}, 0);
    }
  }
  const Fitted f = fit_limits(mesh, 1.0);
  ASSERT_TRUE(f.problem.empty()) << f.problem;
  EXPECT_LE(f.points, zel::import::kMaxPoints);
  EXPECT_LE(f.records, zel::import::kMaxRecords);
  EXPECT_NE(f.simplified.find("clustering"), std::string::npos) << f.simplified;
  EXPECT_GT(fullness(f), 0.5) << f.points << " points, " << f.records << " records";
}

TEST(Fit, PolylinesBeyondTheLimitsAreRefused) {
  Mesh mesh;
  for (uint32_t k = 0; k < 6000; ++k) {
    mesh.points.insert(mesh.points.end(),
                       {{static_cast<float>(k), 0, 0}, {static_cast<float>(k), 1, 0}});
    mesh.polylines.add(std::vector<uint32_t>{2 * k, 2 * k + 1}, 0);
  }
  const Fitted f = fit_limits(mesh, 1.0);
  EXPECT_EQ(f.problem,
            "needs 12000 points and 12000 line records for its lines, more than 5461 and 16383");
}

TEST(Fit, BunnyWithinBothLimitsCloseToThemAndToItsSurface) {
  const auto read = zel::import::read_mesh_file("/usr/share/glmark2/models/bunny.obj");
  ASSERT_TRUE(read.sentence().empty()) << read.sentence() << " (glmark2-data installs the bunny)";
  const Mesh welded = zel::import::weld_points(read->mesh);
  ASSERT_EQ(welded.points.size(), 34835u);
  ASSERT_EQ(welded.polygons.size(), 69666u);
  const Fitted f = fit_limits(welded, 1.0);
  ASSERT_TRUE(f.problem.empty()) << f.problem;
  EXPECT_LE(f.points, zel::import::kMaxPoints);
  EXPECT_LE(f.records, zel::import::kMaxRecords);
  EXPECT_GT(fullness(f), 0.97) << f.points << " points, " << f.records << " records";
  EXPECT_EQ(f.simplified, "simplified from 34835 points and 69666 faces by quadric edge collapse");
  zel_test::expect_each_edge_once(f.edges, f.strokes);

  const Distances d = distances_to_surface(welded, f.mesh, 37);
  EXPECT_LT(d.worst, 0.005);
  EXPECT_LT(d.mean, 0.0005);
}
}  // namespace

namespace {

Mesh mesh_of(const zel::tools::Sphere& sphere) {
  Mesh mesh;
  for (const auto& p : sphere.points) mesh.points.push_back({p.x, p.y, p.z});
  for (const auto& t : sphere.triangles) mesh.polygons.add(t, 0);
  return mesh;
}

// A mesh over the limits is simplified first and its lines are the feature edges of the result: a
// smooth sphere, whose neighbouring faces all meet at less than a degree, is drawn as the dense
// net of its simplified faces, not refused (nor drawn as a few seams). Both spheres are many times
// over the limits, so a clustering goes first; the smooth one's surface stays as close as edge
// collapse alone keeps the bunny's.
TEST(Fit, MeshOverTheLimitsTakesTheAngleOnItsSimplifiedFaces) {
  struct Case {
    int frequency;
    double noise;
  };
  const Case cases[] = {{71, 0.0}, {122, 0.01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frequency);
    const Mesh sphere = mesh_of(zel::tools::geodesic_sphere(c.frequency, c.noise));
    const Fitted f = fit_limits(sphere, 1.0);
    ASSERT_TRUE(f.problem.empty()) << f.problem;
    EXPECT_LE(f.points, zel::import::kMaxPoints);
    EXPECT_LE(f.records, zel::import::kMaxRecords);
    EXPECT_GT(fullness(f), 0.85) << f.points << " points, " << f.records << " records";
    EXPECT_EQ(f.simplified, "simplified from " + std::to_string(sphere.points.size()) +
                                " points and " + std::to_string(sphere.polygons.size()) +
                                " faces by clustering, then quadric edge collapse");
    zel_test::expect_each_edge_once(f.edges, f.strokes);
    const Distances d = distances_to_surface(sphere, f.mesh, 101);
    // The noise moves points by up to noise / 3.5 of the box's diagonal, off any smooth surface.
    EXPECT_LT(d.worst, 0.005 + c.noise / 3);
    EXPECT_LT(d.mean, 0.0005 + c.noise / 10);
  }
}

// A cylinder of many segments with flat ends: its two rims are sharp edges of more points than the
// limit, the side and the ends have none at a degree. It always gets a drawing within the limits.
TEST(Fit, MeshOfManySharpEdgesOverThePointLimitIsDrawn) {
  constexpr uint32_t kSegments = 4000;
  constexpr uint32_t kRings = 3;  // of the side; each end has as many circles inside its rim
  Mesh mesh;
  const auto circle = [&](float radius, float z) {
    const auto first = static_cast<uint32_t>(mesh.points.size());
    for (uint32_t s = 0; s < kSegments; ++s) {
      const double a = 2 * std::numbers::pi * s / kSegments;
      mesh.points.push_back(
          {static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a)), z});
    }
    return first;
  };
  const auto band = [&](uint32_t a, uint32_t b) {  // quads between two circles, as triangles
    for (uint32_t s = 0; s < kSegments; ++s) {
      const uint32_t t = (s + 1) % kSegments;
      mesh.polygons.add(std::vector<uint32_t>{a + s, a + t, b + t}, 0);
      mesh.polygons.add(std::vector<uint32_t>{a + s, b + t, b + s}, 0);
    }
  };
  std::vector<uint32_t> side;
  for (uint32_t r = 0; r <= kRings; ++r)
    side.push_back(circle(1.0f, static_cast<float>(r) / kRings));
  for (uint32_t r = 0; r < kRings; ++r) band(side[r], side[r + 1]);
  for (const uint32_t end : {side.front(), side.back()}) {
    const float z = mesh.points[end].z;
    uint32_t outer = end;
    for (uint32_t c = kRings - 1; c >= 1; --c) {
      const uint32_t inner = circle(static_cast<float>(c) / kRings, z);
      z == 0.0f ? band(inner, outer) : band(outer, inner);
      outer = inner;
    }
    const auto centre = static_cast<uint32_t>(mesh.points.size());
    mesh.points.push_back({0, 0, z});
    for (uint32_t s = 0; s < kSegments; ++s) {
      const uint32_t t = (s + 1) % kSegments;
      mesh.polygons.add(z == 0.0f ? std::vector<uint32_t>{centre, outer + t, outer + s}
                                  : std::vector<uint32_t>{centre, outer + s, outer + t},
                        0);
    }
  }
  ASSERT_GT(mesh.points.size(), 4 * zel::import::kMaxPoints);
  const Fitted f = fit_limits(mesh, 1.0);
  ASSERT_TRUE(f.problem.empty()) << f.problem;
  EXPECT_LE(f.points, zel::import::kMaxPoints);
  EXPECT_LE(f.records, zel::import::kMaxRecords);
  EXPECT_GT(fullness(f), 0.5) << f.points << " points, " << f.records << " records";
  EXPECT_FALSE(f.simplified.empty());
  zel_test::expect_each_edge_once(f.edges, f.strokes);
}

}  // namespace

namespace {

// Points within the limit and lines that fit: the lines are those of the faces as they are, though
// every side of the faces would be over the records' limit.
TEST(Fit, MeshOfFewPointsWhoseLinesFitIsNotSimplified) {
  constexpr uint32_t kSide = 30;
  Mesh grid;  // a flat square of kSide x kSide points: only its rim is drawn at a degree
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; ++x) {
      grid.points.push_back({static_cast<float>(x), static_cast<float>(y), 0});
    }
  }
  for (uint32_t y = 0; y + 1 < kSide; ++y) {
    for (uint32_t x = 0; x + 1 < kSide; ++x) {
      const uint32_t p = y * kSide + x;
      grid.polygons.add(std::vector<uint32_t>{p, p + 1, p + kSide + 1}, 0);
      grid.polygons.add(std::vector<uint32_t>{p, p + kSide + 1, p + kSide}, 0);
    }
  }
  const Limits limits{1000, 500};
  const Fitted f = fit_limits(grid, 1.0, limits);
  ASSERT_TRUE(f.problem.empty()) << f.problem;
  EXPECT_TRUE(f.simplified.empty()) << f.simplified;
  EXPECT_EQ(f.edges.size(), 4u * (kSide - 1));
  EXPECT_EQ(f.points, 4u * (kSide - 1));
  EXPECT_EQ(f.mesh.polygons.size(), grid.polygons.size());
}

}  // namespace

namespace {

// Separate triangles with corners anywhere in the box: clustering them leaves nothing, and edge
// collapse has no neighbours to merge.
Mesh triangle_soup(uint32_t triangles, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> coordinate(0, 1);
  Mesh mesh;
  for (uint32_t t = 0; t < triangles; ++t) {
    for (int k = 0; k < 3; ++k) {
      mesh.points.push_back({coordinate(random), coordinate(random), coordinate(random)});
    }
    mesh.polygons.add(std::vector<uint32_t>{3 * t, 3 * t + 1, 3 * t + 2}, 0);
  }
  return mesh;
}

// Each is drawn within the limits at every angle: its sides are edges of one face each, which
// always stay, so no sentence about the angle may refuse it.
TEST(Fit, TriangleSoupAcrossTheBoxIsDrawnAtEveryAngle) {
  const Mesh soup = triangle_soup(50000, 3);
  for (const double angle : {0.0, 1.0, 40.0}) {
    SCOPED_TRACE(angle);
    const Fitted f = fit_limits(soup, angle);
    ASSERT_EQ(f.problem, "");
    EXPECT_LE(f.points, zel::import::kMaxPoints);
    EXPECT_LE(f.records, zel::import::kMaxRecords);
    EXPECT_GT(fullness(f), 0.5) << f.points << " points, " << f.records << " records";
    zel_test::expect_each_edge_once(f.edges, f.strokes);
  }
}

// The simplification is searched once, at the default angle, and a larger angle takes its lines
// on that result: the same faces, fewer of their edges. A closed smooth mesh has no edge at 180
// degrees, and is refused so, not drawn as a few points of a simplification searched down to
// nothing.
TEST(Fit, LargerAngleTakesItsLinesOnTheDefaultSimplification) {
  const auto read = zel::import::read_mesh_file("/usr/share/glmark2/models/bunny.obj");
  ASSERT_TRUE(read.ok()) << read.sentence() << " (glmark2-data installs the bunny)";
  const Mesh welded = zel::import::weld_points(read->mesh);
  const Fitted at_default = fit_limits(welded, zel::import::kDefaultAngle);
  ASSERT_EQ(at_default.problem, "");
  const auto default_pairs = zel_test::pairs_of(at_default.edges);
  for (const double angle : {20.0, 40.0, 90.0}) {
    SCOPED_TRACE(angle);
    const Fitted f = fit_limits(welded, angle);
    ASSERT_EQ(f.problem, "");
    EXPECT_EQ(f.mesh.points, at_default.mesh.points);
    EXPECT_EQ(f.mesh.polygons.indices, at_default.mesh.polygons.indices);
    EXPECT_EQ(f.simplified, at_default.simplified);
    EXPECT_LT(f.edges.size(), at_default.edges.size());
    for (const auto& pair : zel_test::pairs_of(f.edges)) EXPECT_TRUE(default_pairs.contains(pair));
    zel_test::expect_each_edge_once(f.edges, f.strokes);
  }
  const Fitted closed = fit_limits(welded, 180.0);
  EXPECT_TRUE(closed.edges.empty());
  EXPECT_EQ(closed.problem,
            "has no edges to draw: each is between faces that meet at less than 180 degrees");
}

}  // namespace
