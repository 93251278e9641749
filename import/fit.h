#pragma once

#include <string>
#include <vector>

#include "import/mesh.h"

namespace zel::import {

// The angle of the feature-edge rule unless one is given, in degrees.
constexpr double kDefaultAngle = 1.0;

struct Limits {
  std::size_t points = kMaxPoints;
  std::size_t records = kMaxRecords;
};

// A mesh turned into lines within the limits.
struct Fitted {
  Mesh mesh;  // the mesh the lines are of: the one given, or its simplified form
  std::vector<Edge> edges;
  std::vector<Stroke> strokes;
  std::size_t points = 0;   // the points the edges use
  std::size_t records = 0;  // edges + strokes
  std::string simplified;   // how the mesh was simplified; empty when it was not
  std::string problem;      // why no lines within the limits came out; empty when they did
};

// The mesh's feature edges and strokes as they are, when its points and lines fit within the
// limits; else the feature edges of the mesh simplified as little as the search finds, taken on
// the simplified faces. Quadric edge collapse (triangulated, searching the target index count),
// after a clustering to a few times the limits for a mesh many times over them; clustering where
// collapse stalls, as on open meshes of many parts (a first clustering that leaves nothing, as of
// a soup of triangles across the box, is skipped); and smaller targets until the lines fit. The
// search takes the lines at the smaller of the angle and kDefaultAngle, and the lines at the angle
// are then taken on its result: a larger angle keeps fewer of the same edges, so the one search
// serves every angle. What is refused is polylines over the limits by themselves, or faces whose
// simplified form has no edge at the angle. Polylines stay as they are. The mesh is taken over: a
// caller that moves it in keeps no copy.
Fitted fit_limits(Mesh mesh, double angle_degrees, const Limits& limits = {});

// The lines of a mesh with no simplification, counted.
Fitted lines_of(const Mesh& mesh, double angle_degrees);

}  // namespace zel::import
