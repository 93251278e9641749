// A drawing's lines against the brute-force reference of the hidden-line tests: rays to the eye
// from many points of every edge, tested against every face, in the drawing's own real
// coordinates; and its outline against the faces' sides in 3D.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "drawing/lines.h"
#include "drawing/model.h"
#include "drawing/view.h"
#include "hidden/mesh_edges.h"
#include "tests/hidden/scenes.h"

namespace {

using namespace zel_test;
using zel::drawing::Hidden;
using zel::drawing::Lines;
using zel::drawing::Model;
using zel::drawing::View;

constexpr double kPi = 3.14159265358979323846;

// A point as a model file gives it: each coordinate a 32-bit real.
Vec3 as_read(double x, double y, double z) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
  return {fx, fy, fz};
}

// A closed shell a thousandth of its size thick: two wavy sheets of n x n quads, 0.001 apart, and
// the walls between their rims, wound anticlockwise seen from outside.
Scene thin_shell(int n) {
  Scene s;
  const auto height = [](double x, double y) { return 0.08 * std::sin(3 * x) * std::cos(2 * y); };
  const auto at = [n](int sheet, int i, int j) {
    return static_cast<uint32_t>(sheet * (n + 1) * (n + 1) + i * (n + 1) + j);
  };
  for (int sheet = 0; sheet < 2; ++sheet) {
    for (int i = 0; i <= n; ++i) {
      for (int j = 0; j <= n; ++j) {
        const double x = -0.5 + static_cast<double>(i) / n, y = -0.5 + static_cast<double>(j) / n;
        s.add_point(as_read(x, y, height(x, y) + (sheet == 0 ? 0.0005 : -0.0005)));
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      s.add_face({at(0, i, j), at(0, i + 1, j), at(0, i + 1, j + 1), at(0, i, j + 1)});
      s.add_face({at(1, i, j), at(1, i, j + 1), at(1, i + 1, j + 1), at(1, i + 1, j)});
    }
  }
  // The rim, anticlockwise seen from +z, and its wall.
  std::vector<std::pair<int, int>> rim;
  for (int i = 0; i < n; ++i) rim.emplace_back(i, 0);
  for (int j = 0; j < n; ++j) rim.emplace_back(n, j);
  for (int i = n; i > 0; --i) rim.emplace_back(i, n);
  for (int j = n; j > 0; --j) rim.emplace_back(0, j);
  for (size_t k = 0; k < rim.size(); ++k) {
    const auto [i0, j0] = rim[k];
    const auto [i1, j1] = rim[(k + 1) % rim.size()];
    s.add_face({at(1, i0, j0), at(1, i1, j1), at(0, i1, j1), at(0, i0, j0)});
  }
  return s;
}

// An open tube whose rings turn by half a step one from the next, so that no quad is flat.
Scene twisted_tube(int around, int along) {
  Scene s;
  for (int r = 0; r <= along; ++r) {
    for (int k = 0; k < around; ++k) {
      const double u = 2 * kPi * (k + 0.5 * (r % 2)) / around;
      s.add_point(as_read(0.5 * std::cos(u), -1.0 + 2.0 * r / along, 0.5 * std::sin(u)));
    }
  }
  const auto at = [around](int r, int k) { return static_cast<uint32_t>(r * around + k % around); };
  for (int r = 0; r < along; ++r) {
    for (int k = 0; k < around; ++k) {
      s.add_face({at(r, k), at(r, k + 1), at(r + 1, k + 1), at(r + 1, k)});
    }
  }
  return s;
}

// The scene as a drawing's model (its points are 32-bit reals already, as a file gives them).
Model model_of(const Scene& s) {
  Model m;
  for (const Vec3& p : s.points) {
    m.points.insert(m.points.end(),
                    {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
  }
  m.indices = s.indices;
  m.starts = s.starts;
  m.face_colours.assign(s.starts.size() - 1, 0);
  return m;
}

// The reference camera of a drawing's view: the same eye, and screen places that are the
// drawing's times 100, moved by (300, 200). The scene is moved to the centre of its box first, as
// the drawing centres it.
Camera camera_of(const View& v, Scene& s) {
  double r2 = 0;
  double centre[3];
  for (int axis = 0; axis < 3; ++axis) {
    double low = 1e300, high = -1e300;
    for (const Vec3& p : s.points) {
      const double c = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
      low = std::min(low, c);
      high = std::max(high, c);
    }
    centre[axis] = (low + high) * 0.5;
    r2 += (high - centre[axis]) * (high - centre[axis]);
  }
  for (Vec3& p : s.points) p = p - Vec3{centre[0], centre[1], centre[2]};
  const Vec3 towards{std::cos(v.latitude) * std::sin(v.longitude),
                     std::cos(v.latitude) * std::cos(v.longitude), std::sin(v.latitude)};
  return {towards, v.perspective ? std::sqrt(r2 * 37) : 0.0};
}

struct Place {
  double x, y;
};
Place drawing_place(const Camera& c, Vec3 p) {
  const ViewPoint v = c.view(p);
  return {(v.x - 300) / 100, (v.y - 200) / 100};
}

// Whether the place lies on a piece of the colour (within `near` of it, in the drawing's units).
int colour_of(const zel::plot::Segment& s) {
  return s.pen;
}
int colour_of(const zel::drawing::HiddenPiece& p) {
  return p.colour;
}
template <typename Piece>
bool on_a_piece(const std::vector<Piece>& pieces, int16_t colour, Place q, double near) {
  for (const Piece& p : pieces) {
    if (colour_of(p) != colour) continue;
    const double ex = p.b.x - p.a.x, ey = p.b.y - p.a.y, l2 = ex * ex + ey * ey;
    const double t = l2 > 0 ? ((q.x - p.a.x) * ex + (q.y - p.a.y) * ey) / l2 : 0;
    if (t < 0 || t > 1) continue;
    if (std::hypot(p.a.x + t * ex - q.x, p.a.y + t * ey - q.y) <= near) return true;
  }
  return false;
}

const View kViews[] = {
    {0.45, 0.7, true}, {0.45, 0.7, false}, {-0.6, 2.2, true}, {1.1, -0.4, false}, {0.2, 4.0, true},
};

// Each edge as a line record of its own colour: the parts the drawing keeps in sight and those it
// finds behind faces agree with the rays everywhere but near where a part ends.
void expect_lines_agree_with_rays(const Scene& s, const char* what) {
  Model m = model_of(s);
  const auto edges = zel::hidden::mesh_edges_of(s.faces());
  ASSERT_LT(edges.size(), 32000u);
  for (size_t k = 0; k < edges.size(); ++k) {
    m.records.push_back({edges[k].a, 0});
    m.records.push_back({edges[k].b, static_cast<int16_t>(k + 1)});
  }
  for (const View& v : kViews) {
    SCOPED_TRACE(std::string(what) + " at " + std::to_string(v.latitude) + "," +
                 std::to_string(v.longitude) + (v.perspective ? " perspective" : " orthogonal"));
    const Lines lines = zel::drawing::lines_of(m, v, Hidden::dashed);
    Scene centred = s;
    const Camera c = camera_of(v, centred);
    int disagreements = 0, samples = 0, hidden = 0;
    std::string first;
    for (size_t k = 0; k < edges.size(); ++k) {
      const Vec3 a = centred.points[edges[k].a], b = centred.points[edges[k].b];
      const Place pa = drawing_place(c, a), pb = drawing_place(c, b);
      const double length = std::hypot(pb.x - pa.x, pb.y - pa.y);
      const int16_t colour = static_cast<int16_t>(k + 1);
      for (int i = 1; i < 40; ++i) {
        const Vec3 p = a + (i / 40.0) * (b - a);
        const Place q = drawing_place(c, p);
        const bool blocked = ray_blocked(centred, c, p, edges[k].a, edges[k].b);
        const bool seen = on_a_piece(lines.visible, colour, q, 1e-9);
        const bool behind = on_a_piece(lines.hidden, colour, q, 1e-9);
        ++samples;
        hidden += blocked ? 1 : 0;
        if (seen != !blocked || behind != blocked) {
          // Near where a part ends the two methods' rounding differ.
          const double margin = 0.01 * length;
          const bool near_an_end = on_a_piece(lines.visible, colour, q, margin) &&
                                   on_a_piece(lines.hidden, colour, q, margin);
          if (near_an_end) continue;
          if (disagreements++ == 0) {
            first = "edge " + std::to_string(k) + " at " + std::to_string(i / 40.0) +
                    ": the ray says " + (blocked ? "hidden" : "visible");
          }
        }
      }
    }
    EXPECT_EQ(disagreements, 0) << first;
    // Something is hidden and something is not: the check is not empty.
    EXPECT_GT(hidden, samples / 10);
    EXPECT_LT(hidden, samples * 9 / 10);
  }
}

TEST(DrawingLines, AThinClosedShellAgreesWithTheRays) {
  expect_lines_agree_with_rays(thin_shell(8), "thin shell");
}

TEST(DrawingLines, ATubeOfQuadsThatAreNotFlatAgreesWithTheRays) {
  expect_lines_agree_with_rays(twisted_tube(16, 6), "twisted tube");
}

// The outline: the edges between a triangle of the fan turned towards the eye and one turned
// away (each face split from its first point, the triangle next to the edge taken), and the open
// borders; found here from the triangles' normals in 3D.
void expect_outline_of_the_faces(const Scene& s, const char* what) {
  Model m = model_of(s);
  m.face_colours.assign(m.face_colours.size(), 9);
  const auto edges = zel::hidden::mesh_edges_of(s.faces());
  const auto triangles = zel::hidden::triangles_of(s.faces());
  for (const View& v : kViews) {
    SCOPED_TRACE(std::string(what) + " at " + std::to_string(v.latitude) + "," +
                 std::to_string(v.longitude) + (v.perspective ? " perspective" : " orthogonal"));
    const Lines lines = zel::drawing::lines_of(m, v, Hidden::dashed);
    Scene centred = s;
    const Camera c = camera_of(v, centred);
    int wrong = 0, outline = 0;
    for (const auto& e : edges) {
      const Vec3 middle = 0.5 * (centred.points[e.a] + centred.points[e.b]);
      bool expected = e.faces_sharing == 1;
      if (e.faces_sharing == 2) {
        double facing[2];
        for (int side = 0; side < 2; ++side) {
          const auto& t = triangles[e.triangle[side]];
          const Vec3 n = cross(centred.points[t.b] - centred.points[t.a],
                               centred.points[t.c] - centred.points[t.a]);
          facing[side] = dot(n, c.to_eye(middle));
        }
        expected = facing[0] * facing[1] < 0;
      }
      const Place q = drawing_place(c, middle);
      const bool drawn =
          on_a_piece(lines.visible, 9, q, 1e-9) || on_a_piece(lines.hidden, 9, q, 1e-9);
      outline += expected ? 1 : 0;
      wrong += drawn != expected ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(outline, 4);
  }
}

TEST(DrawingOutline, AThinClosedShellsOutlineIsWhereItsTrianglesTurn) {
  expect_outline_of_the_faces(thin_shell(8), "thin shell");
}

TEST(DrawingOutline, ATwistedTubesOutlineIsDecidedByTheTriangleNextToEachEdge) {
  expect_outline_of_the_faces(twisted_tube(16, 6), "twisted tube");
}

// The lines on many threads are the lines on one: a thin shell and a twisted tube side by side,
// each face's sides drawn as records (so that each edge is drawn twice, by records far apart, and
// the runs of records that the threads take end within strokes), with moves, a record of no point
// and an outline edge that no record draws (the tube's last ring).
TEST(DrawingLines, ManyThreadsDrawWhatOneDraws) {
  Scene s = thin_shell(10);
  const Scene tube = twisted_tube(12, 5);
  const auto base = static_cast<uint32_t>(s.points.size());
  for (const Vec3& p : tube.points) s.points.push_back(p + Vec3{1.5, 0, 0});
  for (std::size_t k = 0; k + 1 < tube.starts.size(); ++k) {
    std::vector<uint32_t> face;
    for (uint32_t i = tube.starts[k]; i < tube.starts[k + 1]; ++i) {
      face.push_back(base + tube.indices[i]);
    }
    s.indices.insert(s.indices.end(), face.begin(), face.end());
    s.starts.push_back(static_cast<uint32_t>(s.indices.size()));
  }
  Model m = model_of(s);
  m.face_colours.assign(m.face_colours.size(), 9);
  const std::size_t last_ring = s.starts.size() - 1 - 12;
  for (std::size_t k = 0; k < last_ring; ++k) {
    m.records.push_back({s.indices[s.starts[k]], 0});
    for (uint32_t i = s.starts[k] + 1; i < s.starts[k + 1]; ++i) {
      m.records.push_back({s.indices[i], static_cast<int16_t>(1 + k % 5)});
    }
    m.records.push_back({s.indices[s.starts[k]], 3});
    if (k % 17 == 0) m.records.push_back({static_cast<uint32_t>(s.points.size() + 5), 2});
  }
  for (const Hidden mode : {Hidden::remove, Hidden::dashed}) {
    for (const View& v : kViews) {
      const Lines one = zel::drawing::lines_of(m, v, mode, 1);
      ASSERT_FALSE(one.visible.empty());
      ASSERT_EQ(one.hidden.empty(), mode == Hidden::remove);
      for (const unsigned threads : {2u, 3u, 8u, 16u}) {
        SCOPED_TRACE(threads);
        const Lines many = zel::drawing::lines_of(m, v, mode, threads);
        EXPECT_EQ(many.visible, one.visible);
        ASSERT_EQ(many.hidden.size(), one.hidden.size());
        for (std::size_t i = 0; i < one.hidden.size(); ++i) {
          const auto& l = many.hidden[i];
          const auto& r = one.hidden[i];
          EXPECT_TRUE(l.a == r.a && l.b == r.b && l.colour == r.colour && l.run_at == r.run_at)
              << "hidden piece " << i;
        }
      }
    }
  }
}

// The distance in units in the last place between two doubles of the same sign or zero.
int64_t ulps_apart(double a, double b) {
  const auto order = [](double d) {
    int64_t i = 0;
    std::memcpy(&i, &d, sizeof i);
    return i < 0 ? std::numeric_limits<int64_t>::min() - i : i;
  };
  const int64_t d = order(a) - order(b);
  return d < 0 ? -d : d;
}

// Every step of the view over ten turns either way, and angles between the steps near the
// quadrants' ends, within a unit in the last place of the library's sine and cosine.
TEST(DrawingView, SinesAndCosinesAreTheLibrarysToAUnitInTheLastPlace) {
  std::vector<double> angles;
  for (int step = -21000; step <= 21000; ++step) {
    angles.push_back(step * zel::drawing::kRadiansPerStep);
  }
  for (int quarter = -8; quarter <= 8; ++quarter) {
    for (const double off : {-1e-9, -1e-15, 0.0, 1e-15, 1e-9, 0.785, -0.785}) {
      angles.push_back(quarter * M_PI / 2 + off);
    }
  }
  int64_t worst = 0;
  for (const double a : angles) {
    const zel::drawing::SinCos sc = zel::drawing::sin_cos(a);
    // Near a zero of either the relative error says nothing: there the absolute one is measured.
    if (std::abs(std::sin(a)) > 1e-6) worst = std::max(worst, ulps_apart(sc.s, std::sin(a)));
    if (std::abs(std::cos(a)) > 1e-6) worst = std::max(worst, ulps_apart(sc.c, std::cos(a)));
    EXPECT_NEAR(sc.s, std::sin(a), 0x1p-52) << a;
    EXPECT_NEAR(sc.c, std::cos(a), 0x1p-52) << a;
  }
  EXPECT_LE(worst, 1);
  const zel::drawing::SinCos zero = zel::drawing::sin_cos(0.0);
  EXPECT_EQ(zero.s, 0.0);
  EXPECT_EQ(zero.c, 1.0);
}

}  // namespace
