#include "import/fit.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "import/edges.h"
#include "import/strokes.h"

namespace zel::import {

namespace {

std::size_t points_used(std::span<const Edge> edges, std::size_t n_points) {
  std::vector<bool> used(n_points, false);
  std::size_t count = 0;
  for (const Edge& e : edges) {
    for (const uint32_t p : {e.a, e.b}) {
      if (!used[p]) {
        used[p] = true;
        ++count;
      }
    }
  }
  return count;
}

bool fits(const Fitted& f, const Limits& limits) {
  return !f.edges.empty() && f.points <= limits.points && f.records <= limits.records;
}

// How far within the limits the lines are: 1 at a limit, more beyond it.
double fullness(const Fitted& f, const Limits& limits) {
  return std::max(static_cast<double>(f.points) / limits.points,
                  static_cast<double>(f.records) / limits.records);
}

// The polygons as triangles (fans), each with its polygon's material.
struct Triangles {
  std::vector<uint32_t> indices;
  std::vector<uint32_t> point_material;  // the material of a polygon at each point
};

Triangles triangles_of(const Mesh& mesh) {
  Triangles t;
  t.point_material.assign(mesh.points.size(), 0);
  for (std::size_t k = 0; k < mesh.polygons.size(); ++k) {
    const std::span<const uint32_t> polygon = mesh.polygons[k];
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
      t.indices.insert(t.indices.end(), {polygon[0], polygon[i], polygon[i + 1]});
    }
    for (const uint32_t p : polygon) t.point_material[p] = mesh.polygons.materials[k];
  }
  return t;
}

class Simplifier {
 public:
  Simplifier(const Mesh& mesh, double angle_degrees)
      : angle_(angle_degrees), triangles_(triangles_of(mesh)) {
    trial_.points = mesh.points;
    trial_.polylines = mesh.polylines;
    trial_.materials = mesh.materials;
    output_.resize(triangles_.indices.size());
  }

  std::size_t index_count() const { return triangles_.indices.size(); }

  // The lines of the mesh simplified towards target indices; by clustering when edge collapse
  // stalls short of the target. A target below the last one kept goes on from that result, which
  // is much quicker than starting from the whole mesh again, and as close to it.
  Fitted lines_at(std::size_t target) {
    const std::vector<uint32_t>& source = target <= kept_.size() ? kept_ : triangles_.indices;
    const float* positions = &trial_.points[0].x;
    const std::size_t n = trial_.points.size();
    constexpr float kAnyError = std::numeric_limits<float>::max();
    std::size_t count = meshopt_simplify(output_.data(), source.data(), source.size(), positions, n,
                                         sizeof(Point), target, kAnyError, 0, nullptr);
    const bool stalled = count > target + target / 50 + 3;
    if (stalled) {
      count = meshopt_simplifySloppy(output_.data(), source.data(), source.size(), positions, n,
                                     sizeof(Point), target, kAnyError, nullptr);
    }
    last_.assign(output_.begin(), output_.begin() + count);
    trial_.polygons = IndexLists{};
    trial_.polygons.indices = last_;
    trial_.polygons.starts.reserve(count / 3 + 1);
    trial_.polygons.materials.reserve(count / 3);
    for (std::size_t i = 0; i < count; i += 3) {
      trial_.polygons.starts.push_back(static_cast<uint32_t>(i + 3));
      trial_.polygons.materials.push_back(triangles_.point_material[output_[i]]);
    }
    Fitted f = lines_of(trial_, angle_);
    f.simplified = stalled ? "clustering" : "quadric edge collapse";
    return f;
  }

  // Keeps the last result to go on from: its lines were over the limits, so every later target
  // is smaller.
  void keep_last() { kept_ = last_; }

 private:
  double angle_;
  Triangles triangles_;
  Mesh trial_;
  std::vector<uint32_t> output_;
  std::vector<uint32_t> last_;
  std::vector<uint32_t> kept_;
};

std::string counts(const Mesh& mesh) {
  return std::to_string(mesh.points.size()) + " points and " +
         std::to_string(mesh.polygons.size()) + " faces";
}

Fitted lines_of_edges(const Mesh& mesh, std::vector<Edge> edges, bool with_strokes) {
  Fitted f;
  f.edges = std::move(edges);
  f.points = points_used(f.edges, mesh.points.size());
  if (with_strokes) {
    f.strokes = strokes_of(f.edges, mesh.points.size());
    f.records = records_of(f.strokes);
  } else {
    f.records = f.edges.size() + 1;
  }
  f.mesh = mesh;
  return f;
}

// The lines, with their strokes only when the points and edges leave room for them: a mesh
// already over a limit needs none to tell, and its records are counted as edges and one stroke.
Fitted lines_within(const Mesh& mesh, double angle_degrees, const Limits& limits) {
  std::vector<Edge> edges = feature_edges(mesh, angle_degrees);
  const bool room =
      points_used(edges, mesh.points.size()) <= limits.points && edges.size() < limits.records;
  return lines_of_edges(mesh, std::move(edges), room);
}

}  // namespace

Fitted lines_of(const Mesh& mesh, double angle_degrees) {
  return lines_of_edges(mesh, feature_edges(mesh, angle_degrees), true);
}

Fitted fit_limits(const Mesh& mesh, double angle_degrees, const Limits& limits) {
  Fitted whole = lines_within(mesh, angle_degrees, limits);
  if (fits(whole, limits)) return whole;
  if (whole.edges.empty()) {
    // At angle 0 every side of a face is an edge: none there means faces and lines of one point.
    if (feature_edges(mesh, 0.0).empty()) {
      whole.problem = "has no faces or lines to draw";
      return whole;
    }
    char angle[32];
    std::snprintf(angle, sizeof angle, "%g", angle_degrees);
    whole.problem =
        std::string("has no edges to draw: each is between faces whose planes differ ") +
        "by less than " + angle + " degrees";
    return whole;
  }
  Simplifier simplifier(mesh, angle_degrees);
  const std::size_t all = simplifier.index_count();
  if (all == 0) {
    whole = lines_of(mesh, angle_degrees);
    whole.problem = "needs " + std::to_string(whole.points) + " points and " +
                    std::to_string(whole.records) + " line records for its lines, more than " +
                    std::to_string(limits.points) + " and " + std::to_string(limits.records);
    return whole;
  }

  // The search: the records and points grow about in step with the target, so each guess scales
  // the last one by how full its lines came out, kept between the largest target known to fit and
  // the smallest known not to.
  std::size_t low = 0;
  std::size_t high = all;
  Fitted best;
  double guess = all / fullness(whole, limits);
  for (int step = 0; step < 10; ++step) {
    std::size_t target = static_cast<std::size_t>(guess * 0.995) / 3 * 3;
    if (target <= low || target >= high) target = (low + high) / 6 * 3;
    if (target <= low || target >= high) break;
    Fitted trial = simplifier.lines_at(target);
    const double full = fullness(trial, limits);
    if (fits(trial, limits)) {
      low = target;
      if (best.edges.empty() || full > fullness(best, limits)) best = std::move(trial);
      if (full > 0.99) break;
    } else {
      high = target;
      simplifier.keep_last();
    }
    // A trial simplified to nothing has no fullness to scale by: halve the range instead.
    guess = full > 0 ? target / full : (low + high) / 2.0;
  }
  if (!fits(best, limits)) {
    whole.problem = "cannot be simplified to fit within " + std::to_string(limits.points) +
                    " points and " + std::to_string(limits.records) + " line records";
    return whole;
  }
  best.simplified = "simplified from " + counts(mesh) + " by " + best.simplified;
  return best;
}

}  // namespace zel::import
