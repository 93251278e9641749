#pragma once

#include <cstdio>
#include <sstream>
#include <string>

namespace zel_tools {

// A model file's text (as globe_model writes it) as a Wavefront OBJ of the same points and one
// `l` element a drawn line record, for viewers that read OBJ: the same picture to compare with.
inline std::string obj_of_model(const std::string& model) {
  std::istringstream in(model);
  std::string text;
  char buffer[96];
  int points = 0;
  in >> points;
  for (int i = 0; i < points; ++i) {
    double x = 0, y = 0, z = 0;
    in >> x >> y >> z;
    std::snprintf(buffer, sizeof buffer, "v %.6f %.6f %.6f\n", x, y, z);
    text += buffer;
  }
  int records = 0;
  in >> records;
  int previous = 0;
  for (int i = 0; i < records; ++i) {
    int point = 0, colour = 0;
    in >> point >> colour;
    if (colour != 0 && previous != 0) {
      text += "l " + std::to_string(previous) + " " + std::to_string(point) + "\n";
    }
    previous = point;
  }
  return text;
}

}  // namespace zel_tools
