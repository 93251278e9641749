// An HPGL plot's coordinates are the page's millimetres in plotter units (0.025 mm, 40 to the
// millimetre) from the bottom-left corner, rounded to the nearest unit, never cut: read from the
// two files zel writes of one view, the page's SVG (in millimetres from the top left) and its
// HPGL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/child_process.h"
#include "tests/scratch_dir.h"

namespace {

using Place = std::pair<double, double>;

// Every point of every polyline of the page's SVG, in millimetres.
std::vector<Place> svg_points(const std::string& svg) {
  std::vector<Place> points;
  const std::string key = "points=\"";
  for (size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
    const size_t start = at + key.size();
    std::istringstream in(svg.substr(start, svg.find('"', start) - start));
    std::string pair;
    while (in >> pair) {
      const size_t comma = pair.find(',');
      points.emplace_back(std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1)));
    }
  }
  return points;
}

// Every point after PU or PD, in plotter units.
std::vector<Place> hpgl_points(const std::string& hpgl) {
  std::vector<Place> points;
  std::istringstream in(hpgl);
  std::string command;
  while (std::getline(in, command, ';')) {
    while (!command.empty() && std::isspace(static_cast<unsigned char>(command.front()))) {
      command.erase(0, 1);
    }
    if (!command.starts_with("PU") && !command.starts_with("PD")) continue;
    std::istringstream numbers(command.substr(2));
    std::string x, y;
    while (std::getline(numbers, x, ',') && std::getline(numbers, y, ',')) {
      points.emplace_back(std::stod(x), std::stod(y));
    }
  }
  return points;
}

TEST(HpglUnits, CoordinatesAreThePagesMillimetresTimesFortyRounded) {
  zel_test::ScratchDir dir("zel-hpgl");
  const std::string globe = std::string(ZEL_SOURCE_DIR) + "/models/globe.zel";
  struct Page {
    std::string name;
    double height;  // millimetres
  };
  for (const Page& page : {Page{"a4", 297}, Page{"100x70mm", 70}}) {
    for (const char* out : {"p.svg", "p.hpgl"}) {
      const auto r = zel_test::run_child(
          std::string(ZEL_BIN_DIR) + "/zel",
          {"--output", out, "--page", page.name, "--margin", "7", "--view", "20,30", globe},
          {.dir = dir.path(), .env = {"ZEL_SCRIPT"}});
      ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::vector<Place> millimetres = svg_points(dir.text("p.svg"));
    const std::vector<Place> units = hpgl_points(dir.text("p.hpgl"));
    ASSERT_GT(millimetres.size(), 100u);
    ASSERT_GT(units.size(), 100u);
    // Each plotted point is a point of the page, rounded: within half a unit of it, and the
    // SVG's own rounding to 0.001 mm (0.04 units) aside. A cut coordinate is up to a unit off.
    int off = 0;
    for (const Place& u : units) {
      double nearest = 1e9;
      for (const Place& mm : millimetres) {
        const double dx = std::abs(mm.first * 40 - u.first);
        const double dy = std::abs((page.height - mm.second) * 40 - u.second);
        nearest = std::min(nearest, std::max(dx, dy));
      }
      if (nearest > 0.5 + 0.04) ++off;
    }
    EXPECT_EQ(off, 0) << page.name << ": of " << units.size() << " plotted points";
  }
}

}  // namespace
