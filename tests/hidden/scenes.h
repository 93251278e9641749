#pragma once

// Small meshes whose hidden lines are known, the views they are seen in, and the brute-force
// reference: points along each segment in 3D, each with a ray to the eye tested against every
// triangle of the mesh (Moller and Trumbore's ray-triangle test).
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "hidden/cover_grid.h"
#include "hidden/mesh_edges.h"
#include "hidden/view_points.h"

namespace zel_test {

using zel::hidden::Faces;
using zel::hidden::Interval;
using zel::hidden::ViewPoint;

struct Vec3 {
  double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(double s, Vec3 a) {
  return {s * a.x, s * a.y, s * a.z};
}
inline double dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 unit(Vec3 a) {
  return (1.0 / std::sqrt(dot(a, a))) * a;
}

// A mesh as the tests build it: points and polygons (index lists back to back).
struct Scene {
  std::vector<Vec3> points;
  std::vector<uint32_t> indices;
  std::vector<uint32_t> starts{0};

  uint32_t add_point(Vec3 p) {
    points.push_back(p);
    return static_cast<uint32_t>(points.size() - 1);
  }
  void add_face(std::initializer_list<uint32_t> face) {
    indices.insert(indices.end(), face.begin(), face.end());
    starts.push_back(static_cast<uint32_t>(indices.size()));
  }
  Faces faces() const { return {indices, starts}; }
};

// An axis-aligned box from low to high, six quads wound anticlockwise seen from outside.
inline void add_box(Scene& s, Vec3 low, Vec3 high) {
  uint32_t k[8];
  for (int i = 0; i < 8; ++i) {
    k[i] = s.add_point({(i & 1) != 0 ? high.x : low.x, (i & 2) != 0 ? high.y : low.y,
                        (i & 4) != 0 ? high.z : low.z});
  }
  s.add_face({k[0], k[2], k[3], k[1]});
  s.add_face({k[4], k[5], k[7], k[6]});
  s.add_face({k[0], k[1], k[5], k[4]});
  s.add_face({k[2], k[6], k[7], k[3]});
  s.add_face({k[1], k[3], k[7], k[5]});
  s.add_face({k[0], k[4], k[6], k[2]});
}

// A torus round the z axis: `around` quads round the ring, `across` round the tube.
inline Scene torus(double ring, double tube, int around, int across) {
  Scene s;
  const double pi = 3.14159265358979323846;
  for (int i = 0; i < around; ++i) {
    for (int j = 0; j < across; ++j) {
      const double u = 2 * pi * i / around, v = 2 * pi * j / across;
      s.add_point({(ring + tube * std::cos(v)) * std::cos(u),
                   (ring + tube * std::cos(v)) * std::sin(u), tube * std::sin(v)});
    }
  }
  const auto at = [&](int i, int j) {
    return static_cast<uint32_t>((i % around) * across + (j % across));
  };
  for (int i = 0; i < around; ++i) {
    for (int j = 0; j < across; ++j)
      s.add_face({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
  }
  return s;
}

// A closed sphere of radius 1: rings of quads between two poles closed by triangles.
inline Scene sphere(int rings, int segments) {
  Scene s;
  const double pi = 3.14159265358979323846;
  const uint32_t south = s.add_point({0, 0, -1});
  for (int r = 1; r < rings; ++r) {
    const double v = -pi / 2 + pi * r / rings;
    for (int k = 0; k < segments; ++k) {
      const double u = 2 * pi * k / segments;
      s.add_point({std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v)});
    }
  }
  const uint32_t north = s.add_point({0, 0, 1});
  const auto at = [&](int r, int k) {
    return static_cast<uint32_t>(1 + (r - 1) * segments + (k % segments));
  };
  for (int k = 0; k < segments; ++k) {
    s.add_face({south, at(1, k + 1), at(1, k)});
    for (int r = 1; r + 1 < rings; ++r)
      s.add_face({at(r, k), at(r, k + 1), at(r + 1, k + 1), at(r + 1, k)});
    s.add_face({north, at(rings - 1, k), at(rings - 1, k + 1)});
  }
  return s;
}

// A view: the eye in the direction `towards` from the origin, at `distance` (0: orthogonal, the
// eye infinitely far), +z up on the screen. The screen is 100 pixels a unit around (300, 200), y
// down.
struct Camera {
  Vec3 towards{0, 1, 0};
  double distance = 0.0;

  Vec3 toward() const { return unit(towards); }
  Vec3 right() const { return unit(cross(toward(), {0, 0, 1})); }
  Vec3 up() const { return cross(right(), toward()); }

  // The point's place on the screen and its depth, as the viewer gives them to the library.
  ViewPoint view(Vec3 p) const {
    const double x = dot(p, right()), y = dot(p, toward()), z = dot(p, up());
    const double w = distance > 0 ? 1.0 - y / distance : 1.0;
    const double depth = distance > 0 ? 1.0 / w : y;
    return {300.0 + 100.0 * x / w, 200.0 - 100.0 * z / w, depth};
  }
  std::vector<ViewPoint> view(std::span<const Vec3> points) const {
    std::vector<ViewPoint> out;
    for (const Vec3& p : points) out.push_back(view(p));
    return out;
  }
  // From p, the direction of the ray to the eye.
  Vec3 to_eye(Vec3 p) const { return distance > 0 ? distance * toward() - p : toward(); }
};

// Where the point at parameter t of the 3D segment from a to b shows on the screen, as a
// parameter of the screen segment: in perspective the two differ.
inline double screen_parameter(const Camera& c, Vec3 a, Vec3 b, double t) {
  const ViewPoint va = c.view(a), vb = c.view(b), v = c.view(a + t * (b - a));
  const double ex = vb.x - va.x, ey = vb.y - va.y;
  return ((v.x - va.x) * ex + (v.y - va.y) * ey) / (ex * ex + ey * ey);
}

// Whether the ray from p towards the eye passes through a face of the scene, other than the faces
// that have both a and b, farther than `near` along it (a ray of unit length per unit of model).
inline bool ray_blocked(const Scene& s, const Camera& c, Vec3 p, uint32_t a, uint32_t b,
                        double near = 1e-7) {
  const Vec3 dir = c.to_eye(p);
  const double reach = c.distance > 0 ? 1.0 : INFINITY;  // the eye is at parameter 1
  const Faces faces = s.faces();
  for (std::size_t k = 0; k < faces.size(); ++k) {
    const auto face = faces[k];
    bool has_a = false, has_b = false;
    for (const uint32_t q : face) {
      has_a |= q == a;
      has_b |= q == b;
    }
    if (has_a && has_b) continue;
    for (std::size_t i = 2; i < face.size(); ++i) {
      const Vec3 v0 = s.points[face[0]], v1 = s.points[face[i - 1]], v2 = s.points[face[i]];
      const Vec3 e1 = v1 - v0, e2 = v2 - v0;
      const Vec3 h = cross(dir, e2);
      const double det = dot(e1, h);
      if (std::fabs(det) < 1e-15) continue;
      const Vec3 o = p - v0;
      const double u = dot(o, h) / det;
      // Closed triangles, as the exact parts are: a ray along an edge between two faces is
      // stopped by one of them.
      constexpr double kEdge = 1e-9;
      if (u < -kEdge || u > 1 + kEdge) continue;
      const Vec3 q = cross(o, e1);
      const double v = dot(dir, q) / det;
      if (v < -kEdge || u + v > 1 + kEdge) continue;
      const double t = dot(e2, q) / det;
      const double length = std::sqrt(dot(dir, dir));
      if (t * length > near && t < reach) return true;
    }
  }
  return false;
}

// A segment's hidden parts as the library finds them.
inline std::vector<Interval> exact_hidden(const Scene& s, const Camera& c, uint32_t a, uint32_t b,
                                          Vec3 from, Vec3 to) {
  const std::vector<ViewPoint> view = c.view(s.points);
  const auto triangles = zel::hidden::triangles_of(s.faces());
  zel::hidden::CoverGrid grid;
  zel::hidden::build_cover_grid(view, triangles, grid);
  zel::hidden::CoverScratch scratch;
  std::vector<Interval> hidden;
  zel::hidden::hidden_parts(grid, s.faces(), {c.view(from), c.view(to), a, b}, scratch, hidden);
  return hidden;
}

inline bool covers(std::span<const Interval> parts, double t) {
  for (const Interval& p : parts) {
    if (p.from <= t && t <= p.to) return true;
  }
  return false;
}

inline double length_of(std::span<const Interval> parts) {
  double sum = 0;
  for (const Interval& p : parts) sum += p.to - p.from;
  return sum;
}

}  // namespace zel_test
