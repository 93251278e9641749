#pragma once

#include <vector>

#include "viewer/model.h"

namespace zel_test {

// The viewer's loaded model as plain numbers, for comparing what two loads gave.
struct LoadedModel {
  std::vector<int> points;  // x, y, z of each point
  std::vector<int> lines;   // point and colour of each record
  bool operator==(const LoadedModel&) const = default;
};

inline LoadedModel loaded_model() {
  LoadedModel m;
  for (int k = 0; k < zel::np; ++k) {
    m.points.insert(m.points.end(), {zel::points[k].x, zel::points[k].y, zel::points[k].z});
  }
  for (int k = 0; k < zel::nl; ++k) {
    m.lines.insert(m.lines.end(), {zel::lines[k].point, zel::lines[k].colour});
  }
  return m;
}

}  // namespace zel_test
