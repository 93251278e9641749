#pragma once

// A model as a drawing takes it: its own points, as its file gives them, and its lines as line
// records; for a mesh also its faces. Nothing here knows where it came from, so a test can build
// one by hand.
#include <cstdint>
#include <vector>

#include "hidden/view_points.h"

namespace zel::drawing {

// A line record: a point (counted from 0) and a mode colour; colour 0 moves the pen to the point,
// any other draws a line from the previous record's point to it.
struct Record {
  uint32_t point = 0;
  int16_t colour = 0;
  // The two bytes that would be padding, named and zero, so a model's bytes are the same each run.
  int16_t unused = 0;
  bool operator==(const Record&) const = default;
};

struct Model {
  std::vector<float> points;  // x, y, z of each point
  std::vector<Record> records;
  // A mesh's faces (none for a model file): polygon k is indices[starts[k]] up to
  // indices[starts[k + 1]], and its outline is drawn in face_colours[k], a mode colour.
  std::vector<uint32_t> indices;
  std::vector<uint32_t> starts{0};
  std::vector<int16_t> face_colours;

  std::size_t point_count() const { return points.size() / 3; }
  bool has_faces() const { return starts.size() > 1; }
  hidden::Faces faces() const { return {indices, starts}; }
};

}  // namespace zel::drawing
