#include "vector/hpgl.h"

#include <cmath>

namespace zel::vector {

namespace {

std::string units(double mm) {
  return std::to_string(std::lround(mm * kHpglUnitsPerMm));
}

std::string place(const plot::PagePoint& p, double page_height) {
  return units(p.x) + "," + units(page_height - p.y);
}

}  // namespace

std::string hpgl_of(const plot::Plot& plot) {
  std::string out = "IN;\n";
  int pen = 0;
  for (const plot::Layer& layer : plot.layers) {
    out += "SP" + std::to_string(++pen) + ";\n";
    for (const plot::PageStroke& s : layer.strokes) {
      out += "PU" + place(s.points.front(), plot.page.height) + ";\nPD";
      for (size_t i = 1; i < s.points.size(); ++i) {
        if (i != 1) out += ',';
        out += place(s.points[i], plot.page.height);
      }
      out += ";\n";
    }
  }
  out += "PU;\nSP0;\n";
  return out;
}

}  // namespace zel::vector
