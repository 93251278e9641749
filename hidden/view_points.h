#pragma once

// The geometry hidden-line removal works on: points as the screen shows them, with a depth, and
// the mesh's faces as lists of point indices. Nothing here knows the viewer, so a test can build a
// view by hand.
#include <cstdint>
#include <span>

namespace zel::hidden {

// A point on the screen, in pixels, and its depth: larger is nearer the eye. In a perspective view
// the depth is 1/w of the point's homogeneous w, so that straight lines and planes stay straight
// and flat and the question becomes one along parallel rays.
struct ViewPoint {
  double x = 0.0;
  double y = 0.0;
  double depth = 0.0;
};

// A point of the mesh in its own coordinates (any right-handed ones: the viewer's integer ones).
struct ModelPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// The faces: polygon k is indices[starts[k]] up to indices[starts[k + 1]], at least three points
// each. starts has one entry more than there are faces.
struct Faces {
  std::span<const uint32_t> indices;
  std::span<const uint32_t> starts;

  std::size_t size() const { return starts.empty() ? 0 : starts.size() - 1; }
  std::span<const uint32_t> operator[](std::size_t k) const {
    return indices.subspan(starts[k], starts[k + 1] - starts[k]);
  }
  // A face of n points is n - 2 triangles, a fan from its first point: the triangles of all, and
  // those before face k (its start less two a face).
  std::size_t triangle_count() const { return indices.size() - 2 * size(); }
  std::size_t first_triangle(std::size_t k) const { return starts[k] - 2 * k; }
};

// A part of a segment, from and to as parameters: 0 at its first point, 1 at its last.
struct Interval {
  double from = 0.0;
  double to = 0.0;
  bool operator==(const Interval&) const = default;
};

// A part of a segment shorter than this share of it is a sliver: the hidden parts' tolerance at a
// segment's end, where it meets a face nearer the eye (a twentieth of a pixel of the longest
// segment a screen has), not a line to draw. Every writer of parts in sight or behind faces leaves
// slivers out by this one rule.
inline constexpr double kSliver = 1e-4;
inline bool is_sliver(const Interval& part) {
  return part.to - part.from < kSliver;
}

// No point of the mesh: a segment end that is not one of its points.
inline constexpr uint32_t kNoPoint = UINT32_MAX;

}  // namespace zel::hidden
