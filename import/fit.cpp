#include "import/fit.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cassert>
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

// Takes the polygons over: a mesh of triangles only gives its index list as it is.
Triangles triangles_of(Mesh& mesh) {
  Triangles t;
  t.point_material.assign(mesh.points.size(), 0);
  IndexLists& polygons = mesh.polygons;
  for (std::size_t k = 0; k < polygons.size(); ++k) {
    for (const uint32_t p : polygons[k]) t.point_material[p] = polygons.materials[k];
  }
  if (polygons.indices.size() == 3 * polygons.size()) {
    t.indices = std::move(polygons.indices);
  } else {
    for (std::size_t k = 0; k < polygons.size(); ++k) {
      const std::span<const uint32_t> polygon = polygons[k];
      for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        t.indices.insert(t.indices.end(), {polygon[0], polygon[i], polygon[i + 1]});
      }
    }
  }
  polygons = IndexLists{};
  return t;
}

// Drops the points the triangles and polylines no longer use, renumbering the rest in order.
void drop_unused(Triangles& t, Mesh& mesh) {
  constexpr uint32_t kUnused = UINT32_MAX;
  std::vector<uint32_t> number(mesh.points.size(), kUnused);
  for (const uint32_t p : t.indices) number[p] = 0;
  for (const uint32_t p : mesh.polylines.indices) number[p] = 0;
  uint32_t next = 0;
  for (std::size_t p = 0; p < number.size(); ++p) {
    if (number[p] == kUnused) continue;
    mesh.points[next] = mesh.points[p];
    t.point_material[next] = t.point_material[p];
    number[p] = next++;
  }
  mesh.points.resize(next);
  mesh.points.shrink_to_fit();
  t.point_material.resize(next);
  t.point_material.shrink_to_fit();
  for (uint32_t& p : t.indices) p = number[p];
  for (uint32_t& p : mesh.polylines.indices) p = number[p];
}

constexpr float kAnyError = std::numeric_limits<float>::max();

class Simplifier {
 public:
  Simplifier(Mesh&& mesh, double angle_degrees)
      : angle_(angle_degrees), triangles_(triangles_of(mesh)) {
    trial_.points = std::move(mesh.points);
    trial_.polylines = std::move(mesh.polylines);
    trial_.materials = std::move(mesh.materials);
  }

  std::size_t index_count() const { return triangles_.indices.size(); }
  const float* positions() const { return reinterpret_cast<const float*>(trial_.points.data()); }

  // A first coarse pass: the mesh clustered (each cell of a grid to one of its points, the one the
  // cell's faces fit best) down to about target indices, and the points left unused dropped, so
  // that edge collapse starts from a mesh a few times the size it is to reach. Each point kept is
  // one of the mesh's own, within a cell of where the surface was.
  void cluster_first(std::size_t target) {
    std::vector<uint32_t>& indices = triangles_.indices;
    std::vector<uint32_t> clustered(indices.size());
    const std::size_t count =
        meshopt_simplifySloppy(clustered.data(), indices.data(), indices.size(), positions(),
                               trial_.points.size(), sizeof(Point), target, kAnyError, nullptr);
    // A clustering that leaves nothing (faces each across many cells, as a soup of triangles
    // across the box) is no start: the search goes on from the mesh itself.
    if (count == 0) return;
    clustered.resize(count);
    indices = std::move(clustered);
    drop_unused(triangles_, trial_);
    clustered_first_ = true;
  }

  // The lines of the mesh simplified towards target indices; by clustering when edge collapse
  // stalls short of the target. A target below the last one kept goes on from that result, which
  // is much quicker than starting from the whole mesh again, and as close to it.
  Fitted lines_at(std::size_t target) {
    const std::vector<uint32_t>& source = target <= kept_.size() ? kept_ : triangles_.indices;
    target = std::min(target, source.size());  // the library asserts it
    const float* positions = this->positions();
    const std::size_t n = trial_.points.size();
    output_.resize(source.size());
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
    f.simplified = stalled            ? "clustering"
                   : clustered_first_ ? "clustering, then quadric edge collapse"
                                      : "quadric edge collapse";
    return f;
  }

  // Keeps the last result to go on from: its lines were over the limits, so every later target
  // is smaller.
  void keep_last() { kept_ = last_; }

 private:
  double angle_;
  Triangles triangles_;
  Mesh trial_;
  bool clustered_first_ = false;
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

// How much the mesh itself, every side of its faces drawn, is over the limits: 1 or less when
// it fits. A mesh of more points than the limit is counted by an estimate, not by its sides.
double fullness_of_mesh(const Mesh& mesh, const Limits& limits) {
  const std::size_t points = mesh.points.size();
  const double sides = static_cast<double>(mesh.polygons.indices.size());
  // Every side is shared by two faces in a closed surface.
  const double estimate =
      std::max(static_cast<double>(points) / limits.points, sides / 2 / limits.records);
  if (points > limits.points) return std::max(estimate, 1.01);
  const Fitted all = lines_within(mesh, 0.0, limits);
  return fits(all, limits) ? fullness(all, limits) : std::max(estimate, fullness(all, limits));
}

std::string angle_problem(double angle_degrees) {
  char angle[32];
  std::snprintf(angle, sizeof angle, "%g", angle_degrees);
  return std::string("has no edges to draw: each is between faces that meet at less than ") +
         angle + " degrees";
}

std::string no_edges_problem(const Mesh& mesh, double angle_degrees) {
  // At angle 0 every side of a face is an edge: none there means faces and lines of one point.
  if (feature_edges(mesh, 0.0).empty()) return "has no faces or lines to draw";
  return angle_problem(angle_degrees);
}

// Edge collapse stalls or keeps too many edges for the search to reach the limits in a few
// steps on some meshes (points held on many sharp edges): the search goes on in steps of this
// size below the smallest target known not to fit, until one fits.
constexpr double kStepDown = 0.75;
constexpr int kSearchSteps = 40;

}  // namespace

Fitted lines_of(const Mesh& mesh, double angle_degrees) {
  Fitted f = lines_of_edges(mesh, feature_edges(mesh, angle_degrees), true);
  f.mesh = mesh;
  return f;
}

Fitted fit_limits(Mesh mesh, double angle_degrees, const Limits& limits) {
  if (mesh.points.size() <= limits.points) {
    // Points within the limit: the lines of the faces as they are, where they fit.
    Fitted whole = lines_within(mesh, angle_degrees, limits);
    if (whole.edges.empty()) {
      whole.problem = no_edges_problem(mesh, angle_degrees);
      whole.mesh = std::move(mesh);
      return whole;
    }
    if (fits(whole, limits)) {
      whole.mesh = std::move(mesh);
      return whole;
    }
  }
  // Over the limits: the mesh is simplified first and the lines are those of the result at the
  // angle, since faces that meet at less than the angle in a dense mesh need not in a coarse one
  // (a smooth sphere of a million faces would otherwise show a few seams, or nothing).
  const double mesh_fullness = fullness_of_mesh(mesh, limits);
  const std::string original = counts(mesh);
  if (mesh.polygons.size() == 0) {
    Fitted lines = lines_of(mesh, angle_degrees);
    lines.problem = "needs " + std::to_string(lines.points) + " points and " +
                    std::to_string(lines.records) + " line records for its lines, more than " +
                    std::to_string(limits.points) + " and " + std::to_string(limits.records);
    return lines;
  }
  const double search_angle = std::min(angle_degrees, kDefaultAngle);
  Simplifier simplifier(std::move(mesh), search_angle);
  const std::size_t all = simplifier.index_count();

  // The search: the records and points grow about in step with the target, so each guess scales
  // the last one by how full its lines came out, kept between the largest target known to fit and
  // the smallest known not to. A mesh many times over starts from a coarse clustering of it.
  double guess = all / std::max(mesh_fullness, 1.0);
  std::size_t high = all;
  if (all > 8 * guess) {
    simplifier.cluster_first(static_cast<std::size_t>(4 * guess));
    high = simplifier.index_count();
  }
  std::size_t low = 0;
  bool any_edges = false;
  bool any_faces = false;  // left by a trial's simplification
  Fitted best;
  for (int step = 0; step < kSearchSteps; ++step) {
    if (best.edges.empty() && step > 0) guess = std::min(guess, kStepDown * high);
    std::size_t target = static_cast<std::size_t>(guess * 0.995) / 3 * 3;
    if (target <= low || target >= high) target = (low + high) / 6 * 3;
    if (target <= low || target >= high) break;
    Fitted trial = simplifier.lines_at(target);
    const double full = fullness(trial, limits);
    any_edges = any_edges || !trial.edges.empty();
    any_faces = any_faces || trial.mesh.polygons.size() > 0;
    if (fits(trial, limits)) {
      low = target;
      if (best.edges.empty() || full > fullness(best, limits)) best = std::move(trial);
      if (full > 0.99 || step >= 10) break;
    } else {
      high = target;
      simplifier.keep_last();
    }
    // A trial simplified to nothing has no fullness to scale by: halve the range instead.
    guess = full > 0 ? target / full : (low + high) / 2.0;
  }
  if (!fits(best, limits)) {
    // At angle 0 every side of a face is an edge: a simplification that leaves faces and no edge
    // is one the angle emptied (at the search's, so at any larger one given too).
    best.problem = !any_edges && any_faces && search_angle > 0
                       ? angle_problem(angle_degrees)
                       : "cannot be simplified to fit within " + std::to_string(limits.points) +
                             " points and " + std::to_string(limits.records) + " line records";
    return best;
  }
  const std::string how = "simplified from " + original + " by " + best.simplified;
  if (angle_degrees != search_angle) {
    // The edges at a larger angle are some of those at the search's, so their lines fit too.
    Mesh simplified = std::move(best.mesh);
    best = lines_of_edges(simplified, feature_edges(simplified, angle_degrees), true);
    best.mesh = std::move(simplified);
    assert(best.points <= limits.points && best.records <= limits.records);
    if (best.edges.empty()) {
      best.problem = angle_problem(angle_degrees);
      return best;
    }
  }
  best.simplified = how;
  return best;
}

}  // namespace zel::import
