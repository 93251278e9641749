// zel --output with --page and .hpgl: a drawing on paper for a plotter, read back from the
// files as another program would read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "machine/palette.h"
#include "tests/child_process.h"
#include "tests/png_writer.h"
#include "tests/rgb_image.h"
#include "tests/scratch_dir.h"
#include "tests/true_projection.h"

namespace {

namespace fs = std::filesystem;
using zel_test::Image;

const std::string kBunny = "/usr/share/glmark2/models/bunny.obj";

using Place = std::pair<double, double>;
struct Line {
  std::vector<Place> points;
};

struct Layer {
  std::string groupmode, label, stroke;
  std::vector<Line> lines;
};

// What the tests read of a page: its size and view box, its layers in order, and every element
// name it holds.
struct Page {
  std::string width, height, view_box;
  std::vector<Layer> layers;
  std::set<std::string> elements;
};

std::string attribute(const std::string& tag, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const size_t at = tag.find(key);
  if (at == std::string::npos) return {};
  const size_t start = at + key.size();
  return tag.substr(start, tag.find('"', start) - start);
}

std::vector<Place> points_of(const std::string& text) {
  std::vector<Place> points;
  std::istringstream in(text);
  std::string pair;
  while (in >> pair) {
    const size_t comma = pair.find(',');
    points.emplace_back(std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1)));
  }
  return points;
}

// Each <NAME ...> of the text, in order: the name and what stands between it and the closing >.
std::vector<std::pair<std::string, std::string>> tags_of(const std::string& svg) {
  std::vector<std::pair<std::string, std::string>> tags;
  for (size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
    const size_t end = svg.find('>', at);
    if (end == std::string::npos) break;
    const std::string tag = svg.substr(at + 1, end - at - 1);
    const size_t space = tag.find_first_of(" \n/", 1);
    tags.emplace_back(tag.substr(0, space), space == std::string::npos ? "" : tag.substr(space));
  }
  return tags;
}

Page page_of(const std::string& svg) {
  Page page;
  for (const auto& [name, rest] : tags_of(svg)) {
    if (!name.starts_with('/')) page.elements.insert(name);
    if (name == "svg") {
      page.width = attribute(rest, "width");
      page.height = attribute(rest, "height");
      page.view_box = attribute(rest, "viewBox");
    } else if (name == "g") {
      page.layers.push_back({attribute(rest, "inkscape:groupmode"),
                             attribute(rest, "inkscape:label"),
                             attribute(rest, "stroke"),
                             {}});
    } else if (name == "polyline" && !page.layers.empty()) {
      page.layers.back().lines.push_back({points_of(attribute(rest, "points"))});
    }
  }
  return page;
}

double distance(Place a, Place b) {
  return std::hypot(a.first - b.first, a.second - b.second);
}

// The pen's way in the air and on the paper, in the document's order.
struct Travel {
  double up = 0, down = 0;
  double share() const { return up / down; }
};
Travel travel_of(const std::vector<Line>& lines) {
  Travel t;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) t.up += distance(lines[i - 1].points.back(), lines[i].points.front());
    for (size_t k = 1; k < lines[i].points.size(); ++k) {
      t.down += distance(lines[i].points[k - 1], lines[i].points[k]);
    }
  }
  return t;
}
std::vector<Line> all_lines(const Page& page) {
  std::vector<Line> lines;
  for (const Layer& l : page.layers) lines.insert(lines.end(), l.lines.begin(), l.lines.end());
  return lines;
}

// The lines of the screen's SVG, in its order.
std::vector<Line> screen_lines(const std::string& svg) {
  std::vector<Line> lines;
  for (const auto& [name, rest] : tags_of(svg)) {
    if (name == "polyline") lines.push_back({points_of(attribute(rest, "points"))});
  }
  return lines;
}

class PlotOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto made = zel_test::run_child(std::string(ZEL_BIN_DIR) + "/zel_make_model", {});
    ASSERT_EQ(made.status, 0) << made.err;
    std::ofstream(dir_ / "globe.zel", std::ios::binary) << made.out;
  }
  void written(std::vector<std::string> args) const {
    const auto r = zel_test::run_child(std::string(ZEL_BIN_DIR) + "/zel", args,
                                       {.dir = dir_.path(), .env = {"ZEL_SCRIPT"}});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.err, "");
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  zel_test::ScratchDir dir_{"zel-plot-output"};
};

// The places of a page read back, every stroke's points in plotter-independent millimetres from
// the top-left corner: an SVG page's polylines, or HPGL's PU/PD in units of 0.025 mm with y up.
std::vector<Line> hpgl_lines(const std::string& hpgl, double page_height) {
  std::vector<Line> lines;
  std::istringstream in(hpgl);
  std::string command;
  while (std::getline(in, command, ';')) {
    while (!command.empty() && command.front() == '\n') command.erase(0, 1);
    if (command.size() <= 2 || (!command.starts_with("PU") && !command.starts_with("PD"))) continue;
    if (command.starts_with("PU")) lines.emplace_back();
    std::istringstream numbers(command.substr(2));
    std::string x, y;
    while (std::getline(numbers, x, ',') && std::getline(numbers, y, ',')) {
      lines.back().points.emplace_back(std::stod(x) / 40, page_height - std::stod(y) / 40);
    }
  }
  return lines;
}

// Every point of the page fitted to the true projection of the model's points (zel_test::
// true_projection), a scale and an offset free for each axis: each lands within `within` mm of
// its point, the two scales are equal, and each record's line is on the page, once.
struct PageFit {
  zel_test::AxisFit x, y;
};
PageFit expect_true_projection(const std::vector<Line>& lines, const zel_test::ModelFile& model,
                               int lat_steps, int lon_steps, double within,
                               const PageFit* given = nullptr) {
  const std::vector<zel_test::Projected> truth =
      zel_test::true_projection(model, lat_steps, lon_steps, true);
  // A first fit from the boxes, to match each page point with its model point.
  double px0 = 1e300, px1 = -1e300, py0 = 1e300, py1 = -1e300;
  for (const auto& t : truth) {
    px0 = std::min(px0, t.x), px1 = std::max(px1, t.x);
    py0 = std::min(py0, t.y), py1 = std::max(py1, t.y);
  }
  double qx0 = 1e300, qx1 = -1e300, qy0 = 1e300, qy1 = -1e300;
  for (const Line& l : lines) {
    for (const auto& [x, y] : l.points) {
      qx0 = std::min(qx0, x), qx1 = std::max(qx1, x);
      qy0 = std::min(qy0, y), qy1 = std::max(qy1, y);
    }
  }
  const double k = (qx1 - qx0) / (px1 - px0);
  std::vector<std::pair<double, double>> xs, ys;
  std::vector<std::vector<int>> matched(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    for (const auto& [x, y] : lines[i].points) {
      int best = -1;
      double nearest = 1e300;
      for (size_t p = 0; p < truth.size(); ++p) {
        const double d =
            std::hypot(qx0 + (truth[p].x - px0) * k - x, qy0 + (truth[p].y - py0) * k - y);
        if (d < nearest) nearest = d, best = static_cast<int>(p);
      }
      matched[i].push_back(best);
      xs.emplace_back(truth[best].x, x);
      ys.emplace_back(truth[best].y, y);
    }
  }
  zel_test::AxisFit fx = zel_test::fit_axis(xs), fy = zel_test::fit_axis(ys);
  if (given != nullptr) {
    fx = zel_test::fit_axis(xs, given->x);
    fy = zel_test::fit_axis(ys, given->y);
  }
  EXPECT_LE(fx.worst, within);
  EXPECT_LE(fy.worst, within);
  EXPECT_NEAR(fx.scale, fy.scale, fx.scale * 1e-6);
  // The records' lines, each once.
  std::multiset<std::pair<int, int>> drawn, wanted;
  for (const auto& points : matched) {
    for (size_t i = 1; i < points.size(); ++i) {
      drawn.insert(std::minmax(points[i - 1], points[i]));
    }
  }
  std::set<std::pair<int, int>> distinct;
  int pen = model.records.front().first - 1;
  for (const auto& [point, colour] : model.records) {
    if (colour != 0) distinct.insert(std::minmax(pen, point - 1));
    pen = point - 1;
  }
  wanted.insert(distinct.begin(), distinct.end());
  EXPECT_EQ(drawn, wanted);
  return {fx, fy};
}

// A model of random points with lines between them, in boxes of unlike sides, on a page and on a
// plotter: the page is the true projection, within a hundredth of a millimetre and at one scale,
// and so is the HPGL within half a plotter unit.
TEST_F(PlotOutput, APageIsTheTrueProjectionOfTheModelsPoints) {
  std::mt19937 random(29);
  std::uniform_real_distribution<double> x(-3, 5), y(0.25, 1), z(10, 12.5);
  std::ostringstream text;
  text.precision(9);
  const int n = 300;
  text << n << "\n";
  for (int k = 0; k < n; ++k) text << x(random) << " " << y(random) << " " << z(random) << "\n";
  text << n << "\n";
  for (int k = 0; k < n; ++k) text << k + 1 << " " << (k % 7 == 0 ? 0 : 1 + k % 14) << "\n";
  std::ofstream(dir_ / "random.zel") << text.str();
  const zel_test::ModelFile model = zel_test::model_file_of(text.str());
  const int lat = 120, lon = 200;  // 20.6 and 34.4 degrees

  written({"--output", "page.svg", "--view", "20.6265,34.3775", "--page", "a4", "random.zel"});
  const Page page = page_of(dir_.text("page.svg"));
  EXPECT_EQ(page.width, "210mm");
  const PageFit fit = expect_true_projection(all_lines(page), model, lat, lon, 0.01);

  // The plotter's units are whole: each within half of one of the true place, the page's fit
  // taken (the SVG's numbers are good to a thousandth of a millimetre).
  written({"--output", "page.hpgl", "--view", "20.6265,34.3775", "--page", "a4", "random.zel"});
  expect_true_projection(hpgl_lines(dir_.text("page.hpgl"), 297), model, lat, lon, 0.5 / 40 + 0.001,
                         &fit);
}

// Size, margins and layers: the box of the lines inside the margins, touching them on the tighter
// side, centred, one layer per colour in increasing number.
TEST_F(PlotOutput, APageIsFittedAndCentredInLayers) {
  struct Case {
    const char* page;
    double margin;
    double width, height;
  };
  const Case cases[] = {
      {"a4", 10, 210, 297},
      {"a4-landscape", 10, 297, 210},
      {"120x60mm", 5, 120, 60},
      {"4x6in", 0, 101.6, 152.4},
  };
  const zel_test::ModelFile globe = zel_test::model_file_of(dir_.text("globe.zel"));
  std::set<int> colours;
  for (const auto& [point, colour] : globe.records) {
    if ((colour & 15) != 0) colours.insert(colour & 15);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    written({"--output", "page.svg", "--adapter", "ega", "--view", "30,45", "--page", c.page,
             "--margin", std::to_string(c.margin), "globe.zel"});
    const auto lint = zel_test::run_child("/usr/bin/xmllint", {"--noout", path("page.svg")});
    EXPECT_EQ(lint.status, 0) << lint.err;
    const Page page = page_of(dir_.text("page.svg"));
    char size[64];
    std::snprintf(size, sizeof size, "%gmm", c.width);
    EXPECT_EQ(page.width, size);
    std::snprintf(size, sizeof size, "%gmm", c.height);
    EXPECT_EQ(page.height, size);
    std::snprintf(size, sizeof size, "0 0 %g %g", c.width, c.height);
    EXPECT_EQ(page.view_box, size);
    // Lines only: no background, no readout.
    EXPECT_EQ(page.elements, (std::set<std::string>{"?xml", "svg", "g", "polyline"}));
    double min_x = 1e9, max_x = -1e9, min_y = 1e9, max_y = -1e9;
    for (const Line& l : all_lines(page)) {
      for (const auto& [x, y] : l.points) {
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
      }
    }
    const double tolerance = 0.002;
    EXPECT_GE(min_x, c.margin - tolerance);
    EXPECT_GE(min_y, c.margin - tolerance);
    EXPECT_LE(max_x, c.width - c.margin + tolerance);
    EXPECT_LE(max_y, c.height - c.margin + tolerance);
    EXPECT_TRUE(std::fabs(min_x - c.margin) < tolerance || std::fabs(min_y - c.margin) < tolerance);
    EXPECT_NEAR((min_x + max_x) / 2, c.width / 2, tolerance);
    EXPECT_NEAR((min_y + max_y) / 2, c.height / 2, tolerance);
    ASSERT_EQ(page.layers.size(), colours.size());
    auto colour = colours.begin();
    for (const Layer& layer : page.layers) {
      EXPECT_EQ(layer.groupmode, "layer");
      EXPECT_EQ(layer.label.substr(0, layer.label.find(' ')), std::to_string(*colour++));
    }
  }
  EXPECT_EQ(page_of(dir_.text("page.svg")).layers.front().label, "2 green");
  EXPECT_EQ(page_of(dir_.text("page.svg")).layers.back().label, "15 white");
}

// A mesh on a page is not fitted to the viewer's limits: a grid of 12,100 points, more than twice
// as many as a model file may have, puts every one of them on the page.
TEST_F(PlotOutput, AMeshsPageHoldsAllItsPoints) {
  const int side = 110;
  std::ostringstream off;
  off << "OFF\n" << side * side << " " << (side - 1) * (side - 1) << " 0\n";
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) off << i << " " << j << " " << (i * j % 7) * 0.01 << "\n";
  }
  for (int i = 0; i + 1 < side; ++i) {
    for (int j = 0; j + 1 < side; ++j) {
      const int a = i * side + j;
      off << "4 " << a << " " << a + side << " " << a + side + 1 << " " << a + 1 << "\n";
    }
  }
  std::ofstream(dir_ / "grid.off") << off.str();
  written({"--output", "grid.svg", "--view", "40,30", "--page", "a3", "--angle", "0", "grid.off"});
  std::set<std::pair<double, double>> places;
  for (const Line& l : all_lines(page_of(dir_.text("grid.svg")))) {
    places.insert(l.points.begin(), l.points.end());
  }
  EXPECT_EQ(places.size(), static_cast<size_t>(side * side));
}

// The pen's options as the command line gives them: --pen-width is the SVG page's stroke width,
// --dash the length of each hidden dash (a stroke of its own), --min-length leaves out the shorter
// strokes.
TEST_F(PlotOutput, ThePensOptionsReachThePage) {
  const auto page_with = [&](std::vector<std::string> options) {
    std::vector<std::string> args = {"--output", "pen.svg", "--view", "20,30", "--page", "a4"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(kBunny);
    written(args);
    return dir_.text("pen.svg");
  };
  const std::string wide = page_with({"--pen-width", "0.55"});
  EXPECT_NE(wide.find("stroke-width=\"0.55\""), std::string::npos);
  EXPECT_EQ(wide.find("stroke-width=\"0.3\""), std::string::npos);

  const auto lengths = [](const std::string& svg) {
    std::vector<double> out;
    for (const Line& l : all_lines(page_of(svg))) {
      double length = 0;
      for (size_t i = 1; i < l.points.size(); ++i) {
        length += std::hypot(l.points[i].first - l.points[i - 1].first,
                             l.points[i].second - l.points[i - 1].second);
      }
      out.push_back(length);
    }
    return out;
  };
  const std::vector<double> all = lengths(page_with({"--hidden", "remove"}));
  const std::vector<double> long_only =
      lengths(page_with({"--hidden", "remove", "--min-length", "3"}));
  const auto at_least = [](const std::vector<double>& v, double mm) {
    return static_cast<size_t>(
        std::count_if(v.begin(), v.end(), [&](double l) { return l >= mm; }));
  };
  ASSERT_LT(long_only.size(), all.size()) << "--min-length 3 leaves strokes out";
  EXPECT_EQ(long_only.size(), at_least(all, 3.0));
  for (const double l : long_only) EXPECT_GE(l, 3.0 - 1e-6);

  // Dashed at 2 mm and at 5 mm: the hidden dashes' longest is about the length asked, and the
  // longer dash makes fewer strokes.
  const std::vector<double> short_dashes = lengths(page_with({"--hidden", "dashed"}));
  const std::vector<double> long_dashes = lengths(page_with({"--hidden", "dashed", "--dash", "5"}));
  EXPECT_LT(long_dashes.size(), short_dashes.size());
  const size_t visible = all.size();
  EXPECT_GT(short_dashes.size(), visible) << "hidden parts add dash strokes";
}

// The pen's travel in the air, as the screen's SVG has it (the model's order) and on a page.
TEST_F(PlotOutput, ThePensTravelInTheAirIsShort) {
  struct Case {
    std::string model;
    std::string hidden;
    double at_most;  // the share of the drawn length
  };
  std::vector<Case> cases = {{"globe.zel", "show", 0.05}};
  if (fs::exists(kBunny)) {
    // All 87,317 segments of the mesh: the pairs of its 14,740 odd points are nearly all the
    // travel (4.81%), and even their shortest pairing (an exact matching among each point's 10
    // nearest, found in half an hour) would be 4.71% alone.
    cases.push_back({kBunny, "show", 0.049});
    // The lines in sight only: shorter, in more pieces.
    cases.push_back({kBunny, "remove", 0.10});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model + " " + c.hidden);
    written({"--output", "screen.svg", "--view", "20,30", "--no-readout", "--hidden", c.hidden,
             c.model});
    written(
        {"--output", "page.svg", "--view", "20,30", "--page", "a4", "--hidden", c.hidden, c.model});
    const std::vector<Line> screen = screen_lines(dir_.text("screen.svg"));
    const Travel before = travel_of(screen);
    const Travel after = travel_of(all_lines(page_of(dir_.text("page.svg"))));
    std::printf(
        "[ figures  ] %s, hidden lines %s: pen up %.1f%% of the drawn length in the "
        "model's order, %.2f%% on the page\n",
        fs::path(c.model).filename().c_str(), c.hidden.c_str(), 100 * before.share(),
        100 * after.share());
    EXPECT_LE(after.share(), c.at_most);
    EXPECT_LT(after.share(), before.share() / 10);
  }
  if (!fs::exists(kBunny)) GTEST_SKIP() << kBunny << " missing (Debian package glmark2-data)";
}

// A mesh on standard input is drawn at its full resolution too: the same page as of its file.
TEST_F(PlotOutput, AMeshFromStandardInputGivesTheSamePageAsItsFile) {
  std::ofstream(dir_ / "cube.off") << "OFF\n8 6 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n"
                                      "1 1 1\n0 1 1\n4 0 3 2 1\n4 4 5 6 7\n4 0 1 5 4\n"
                                      "4 1 2 6 5\n4 2 3 7 6\n4 3 0 4 7\n";
  written({"--output", "file.svg", "--page", "a5", "--hidden", "remove", "--view", "25,30",
           "cube.off"});
  const auto r =
      zel_test::run_child(std::string(ZEL_BIN_DIR) + "/zel",
                          {"--output", "input.svg", "--page", "a5", "--hidden", "remove", "--view",
                           "25,30", "--input-format", "off", "-"},
                          {.dir = dir_.path(), .env = {"ZEL_SCRIPT"}, .in_from = path("cube.off")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir_.text("input.svg"), dir_.text("file.svg"));
  // Of the cube's 12 edges 9 are in sight from there.
  size_t drawn = 0;
  for (const Line& l : all_lines(page_of(dir_.text("file.svg")))) drawn += l.points.size() - 1;
  EXPECT_EQ(drawn, 9u);
}

// The same command writes the same plot, byte for byte: the order does not depend on the time
// the machine takes.
TEST_F(PlotOutput, APlotIsTheSameEveryTime) {
  const std::string model = fs::exists(kBunny) ? kBunny : "globe.zel";
  std::string first;
  for (int run = 0; run < 3; ++run) {
    written({"--output", "again.hpgl", "--view", "20,30", model});
    if (run == 0) {
      first = dir_.text("again.hpgl");
      ASSERT_GT(first.size(), 1000u);
    } else {
      EXPECT_EQ(dir_.text("again.hpgl"), first) << "run " << run;
    }
  }
}

// Ink of a picture: pixels darker than `level` (0 to 255, as the darkest channel).
std::vector<bool> ink_of(const Image& image, int level) {
  std::vector<bool> ink(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint32_t c = image.at(x, y);
      const int darkest = std::min({c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF});
      ink[static_cast<size_t>(y) * image.width + x] = darkest < level;
    }
  }
  return ink;
}

// The share of `a`'s ink with no ink of `b` within a pixel, `b` moved by (dx, dy).
double ink_missed(const std::vector<bool>& a, const std::vector<bool>& b, int w, int h, int dx,
                  int dy) {
  int ink = 0, missed = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!a[static_cast<size_t>(y) * w + x]) continue;
      ++ink;
      bool near = false;
      for (int ny = y - 1 + dy; ny <= y + 1 + dy && !near; ++ny) {
        for (int nx = x - 1 + dx; nx <= x + 1 + dx && !near; ++nx) {
          near = nx >= 0 && ny >= 0 && nx < w && ny < h && b[static_cast<size_t>(ny) * w + nx];
        }
      }
      if (!near) ++missed;
    }
  }
  return ink == 0 ? 1.0 : static_cast<double>(missed) / ink;
}

// The HPGL drawn by Debian's hp2xx and the page's SVG drawn by rsvg-convert, both at 100 dots an
// inch over the whole page: the same lines, within a pixel.
TEST_F(PlotOutput, HpglDrawsTheSameLinesAsThePagesSvg) {
  if (!fs::exists("/usr/bin/hp2xx") || !fs::exists("/usr/bin/rsvg-convert")) {
    GTEST_SKIP() << "hp2xx or rsvg-convert missing (Debian packages hp2xx, librsvg2-bin)";
  }
  struct Case {
    std::vector<std::string> page;  // the options
    int width_mm, height_mm;
  };
  const Case cases[] = {{{}, 297, 210}, {{"--page", "a5", "--margin", "15"}, 148, 210}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width_mm);
    std::vector<std::string> hpgl = {"--output", "page.hpgl", "--view", "30,45", "globe.zel"};
    hpgl.insert(hpgl.end(), c.page.begin(), c.page.end());
    written(hpgl);
    std::vector<std::string> svg = {"--output",
                                    "page.svg",
                                    "--view",
                                    "30,45",
                                    "globe.zel",
                                    "--page",
                                    c.width_mm == 297 ? "a4-landscape" : "a5"};
    if (!c.page.empty()) svg.insert(svg.end(), {"--margin", "15"});
    written(svg);
    const std::string hpgl_text = dir_.text("page.hpgl");
    ASSERT_TRUE(hpgl_text.starts_with("IN;\nSP1;\n"));
    ASSERT_TRUE(hpgl_text.ends_with("PU;\nSP0;\n"));

    const auto plotted = zel_test::run_child("/usr/bin/hp2xx", {"-q",
                                                                "-m",
                                                                "png",
                                                                "-x",
                                                                "0",
                                                                "-X",
                                                                std::to_string(c.width_mm * 40),
                                                                "-y",
                                                                "0",
                                                                "-Y",
                                                                std::to_string(c.height_mm * 40),
                                                                "-w",
                                                                std::to_string(c.width_mm),
                                                                "-h",
                                                                std::to_string(c.height_mm),
                                                                "-d",
                                                                "100",
                                                                "-p",
                                                                "33333333",
                                                                "-c",
                                                                "11111111",
                                                                "-f",
                                                                path("hpgl.png"),
                                                                path("page.hpgl")});
    ASSERT_EQ(plotted.status, 0) << plotted.err;
    const auto drawn = zel_test::run_child(
        "/usr/bin/rsvg-convert",
        {"-b", "white", "-d", "100", "-p", "100", "-o", path("svg.png"), path("page.svg")});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    std::string error;
    const auto a = zel_test::read_png(path("hpgl.png"), error);
    ASSERT_TRUE(a) << error;
    const auto b = zel_test::read_png(path("svg.png"), error);
    ASSERT_TRUE(b) << error;
    const int w = std::min(a->width, b->width), h = std::min(a->height, b->height);
    EXPECT_NEAR(w, c.width_mm / 25.4 * 100, 3);
    EXPECT_NEAR(h, c.height_mm / 25.4 * 100, 3);
    // Both at the bottom-left corner, the plotter's origin.
    auto crop = [&](const Image& image) {
      Image out;
      out.resize(w, h);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) out.set(x, y, image.at(x, image.height - h + y));
      }
      return out;
    };
    const Image hp = crop(*a), sv = crop(*b);
    const std::vector<bool> hp_ink = ink_of(hp, 128), sv_faint = ink_of(sv, 250),
                            sv_ink = ink_of(sv, 128), hp_faint = ink_of(hp, 250);
    // hp2xx pads its picture by a pixel or two; the best shift, of at most a pixel, lines them up.
    double best = 2;
    int best_dx = 0, best_dy = 0;
    for (int dy = -3; dy <= 3; ++dy) {
      for (int dx = -3; dx <= 3; ++dx) {
        const double missed = ink_missed(hp_ink, sv_faint, w, h, dx, dy) +
                              ink_missed(sv_ink, hp_faint, w, h, -dx, -dy);
        if (missed < best) {
          best = missed;
          best_dx = dx;
          best_dy = dy;
        }
      }
    }
    EXPECT_LE(std::abs(best_dx), 1);
    EXPECT_LE(std::abs(best_dy), 1);
    // Every line of one within a pixel of a line of the other, bar a few stray pixels.
    EXPECT_LT(ink_missed(hp_ink, sv_faint, w, h, best_dx, best_dy), 1e-4);
    EXPECT_LT(ink_missed(sv_ink, hp_faint, w, h, -best_dx, -best_dy), 1e-4);
    // And not by chance: moved by two pixels more, they no longer agree.
    EXPECT_GT(ink_missed(hp_ink, sv_faint, w, h, best_dx + 2, best_dy + 2), 100 * best + 1e-3);
  }
}

}  // namespace
