// zel --output with --page and .hpgl: the frame's lines on paper for a plotter, read back from the
// files as another program would read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

namespace {

namespace fs = std::filesystem;
using zel_test::Image;

const std::string kBunny = "/usr/share/glmark2/models/bunny.obj";

using Place = std::pair<double, double>;
using Pixel = std::pair<int, int>;
using Step = std::pair<Pixel, Pixel>;

Step unordered(Pixel a, Pixel b) {
  return a < b ? Step{a, b} : Step{b, a};
}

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

// The EGA frame as the screen's SVG has it (1280x960, no readout): each colour's segments in
// screen pixels; a segment of zero length is a pair of equal pixels.
std::map<uint32_t, std::vector<Step>> screen_segments(const std::string& svg) {
  std::map<uint32_t, std::vector<Step>> by_colour;
  for (const auto& [name, rest] : tags_of(svg)) {
    if (name != "polyline") continue;
    const uint32_t rgb =
        static_cast<uint32_t>(std::stoul(attribute(rest, "stroke").substr(1), nullptr, 16));
    std::vector<Pixel> pixels;
    for (const auto& [x, y] : points_of(attribute(rest, "points"))) {
      pixels.emplace_back(static_cast<int>(std::lround(x * 640 / 1280 - 0.5)),
                          static_cast<int>(std::lround(y * 350 / 960 - 0.5)));
    }
    for (size_t i = 1; i < pixels.size(); ++i) by_colour[rgb].push_back({pixels[i - 1], pixels[i]});
  }
  return by_colour;
}

// The lines of the screen's SVG, in its order.
std::vector<Line> screen_lines(const std::string& svg) {
  std::vector<Line> lines;
  for (const auto& [name, rest] : tags_of(svg)) {
    if (name == "polyline") lines.push_back({points_of(attribute(rest, "points"))});
  }
  return lines;
}

// The EGA colour number of a palette colour.
int colour_number(uint32_t rgb) {
  for (int c = 0; c < 16; ++c) {
    if (zel::machine::kPalette[c] == rgb) return c;
  }
  return -1;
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

// Size, margins, scale, layers, and each segment of the frame once: the page read back and set
// against the screen's SVG of the same view.
TEST_F(PlotOutput, APageHoldsEachSegmentOfTheFrameOnceFittedAndCentredInLayers) {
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
  written({"--output", "screen.svg", "--adapter", "ega", "--view", "30,45", "--no-readout",
           "globe.zel"});
  const std::map<uint32_t, std::vector<Step>> screen = screen_segments(dir_.text("screen.svg"));
  // The expected pages: every colour but black, in increasing number.
  std::map<int, std::set<Step>> expected;
  std::map<int, std::set<Pixel>> ends;  // of the segments that are not dots
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
  for (const auto& [rgb, steps] : screen) {
    const int c = colour_number(rgb);
    ASSERT_GE(c, 0);
    if (c == 0) continue;
    for (const Step& s : steps) {
      expected[c].insert(unordered(s.first, s.second));
      if (s.first != s.second) {
        ends[c].insert(s.first);
        ends[c].insert(s.second);
      }
      for (const Pixel& p : {s.first, s.second}) {
        left = std::min(left, p.first);
        right = std::max(right, p.first);
        top = std::min(top, p.second);
        bottom = std::max(bottom, p.second);
      }
    }
  }
  // A dot is drawn where no segment of its colour ends; elsewhere that segment draws it.
  for (auto& [colour, steps] : expected) {
    const auto& colour_ends = ends[colour];
    std::erase_if(steps, [&colour_ends](const Step& s) {
      return s.first == s.second && colour_ends.contains(s.first);
    });
  }
  ASSERT_GE(expected.size(), 5u);
  // A pixel's shape on the 4:3 monitor: 640 across, 350 down.
  const double pixel_w = 4.0 / 640, pixel_h = 3.0 / 350;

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

    // The box of the lines: inside the margins, touching them on the tighter side, centred.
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
    // One scale for both directions: the monitor's pixel shape kept.
    const double k = (max_x - min_x) / ((right - left) * pixel_w);
    EXPECT_NEAR((max_y - min_y) / ((bottom - top) * pixel_h), k, k * 1e-4);

    // Layers: one per colour, in increasing number, named, each with its own segments once.
    ASSERT_EQ(page.layers.size(), expected.size());
    auto colour = expected.begin();
    for (const Layer& layer : page.layers) {
      const int number = colour->first;
      EXPECT_EQ(layer.groupmode, "layer");
      EXPECT_EQ(layer.label.substr(0, layer.label.find(' ')), std::to_string(number));
      std::multiset<Step> drawn;
      for (const Line& l : layer.lines) {
        std::vector<Pixel> pixels;
        for (const auto& [x, y] : l.points) {
          // Back to the screen's pixels: each must land on one, within the file's rounding.
          const double px = left + (x - min_x) / (k * pixel_w);
          const double py = top + (y - min_y) / (k * pixel_h);
          ASSERT_NEAR(px, std::round(px), 0.01);
          ASSERT_NEAR(py, std::round(py), 0.01);
          pixels.emplace_back(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)));
        }
        for (size_t i = 1; i < pixels.size(); ++i)
          drawn.insert(unordered(pixels[i - 1], pixels[i]));
      }
      const std::multiset<Step> want(colour->second.begin(), colour->second.end());
      EXPECT_EQ(drawn, want) << "layer " << layer.label;
      ++colour;
    }
  }
  EXPECT_EQ(page_of(dir_.text("page.svg")).layers.front().label, "2 green");
  EXPECT_EQ(page_of(dir_.text("page.svg")).layers.back().label, "15 white");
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
    cases.push_back({kBunny, "show", 0.05});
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

// With hidden lines removed a page holds the parts of the lines in sight, each once: those the
// screen's SVG draws, cut where they pass behind a face (matched here within 0.02 pixels).
TEST_F(PlotOutput, WithHiddenLinesRemovedAPageHoldsThePartsInSight) {
  if (!fs::exists(kBunny)) GTEST_SKIP() << kBunny << " missing (Debian package glmark2-data)";
  written(
      {"--output", "screen.svg", "--view", "20,30", "--no-readout", "--hidden", "remove", kBunny});
  written(
      {"--output", "page.svg", "--view", "20,30", "--page", "a4", "--hidden", "remove", kBunny});
  // The screen's parts in sight, in pixels.
  struct Part {
    Place a, b;
  };
  std::vector<Part> screen;
  std::vector<Place> dots;
  double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
  for (const Line& l : screen_lines(dir_.text("screen.svg"))) {
    std::vector<Place> pixels;
    for (const auto& [x, y] : l.points)
      pixels.emplace_back(x * 640 / 1280 - 0.5, y * 350 / 960 - 0.5);
    // A dot (a segment of zero length, within the file's rounding) at a line's end is drawn by
    // that line; the others are parts.
    for (size_t i = 1; i < pixels.size(); ++i) {
      if (distance(pixels[i - 1], pixels[i]) > 0.003) {
        screen.push_back({pixels[i - 1], pixels[i]});
      } else {
        dots.push_back(pixels[i]);
      }
    }
    for (const Place& p : pixels) {
      left = std::min(left, p.first);
      right = std::max(right, p.first);
      top = std::min(top, p.second);
      bottom = std::max(bottom, p.second);
    }
  }
  ASSERT_GT(screen.size(), 1000u);
  // Each screen part by its ends, in cells of a tenth of a pixel.
  const auto cell = [](Place p) {
    return std::pair{static_cast<int>(std::floor(p.first * 10)),
                     static_cast<int>(std::floor(p.second * 10))};
  };
  std::multimap<std::pair<int, int>, size_t> by_end;
  for (size_t i = 0; i < screen.size(); ++i) {
    by_end.emplace(cell(screen[i].a), i);
    by_end.emplace(cell(screen[i].b), i);
  }
  const Page page = page_of(dir_.text("page.svg"));
  double min_x = 1e9, max_x = -1e9, min_y = 1e9;
  for (const Line& l : all_lines(page)) {
    for (const auto& [x, y] : l.points) {
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
      min_y = std::min(min_y, y);
    }
  }
  const double pixel_w = 4.0 / 640, pixel_h = 3.0 / 350;
  const double k = (max_x - min_x) / ((right - left) * pixel_w);
  std::vector<bool> matched(screen.size(), false);
  size_t page_parts = 0;
  for (const Line& l : all_lines(page)) {
    for (size_t i = 1; i < l.points.size(); ++i) {
      const auto back = [&](Place p) {
        return Place{left + (p.first - min_x) / (k * pixel_w),
                     top + (p.second - min_y) / (k * pixel_h)};
      };
      const Place a = back(l.points[i - 1]), b = back(l.points[i]);
      ++page_parts;
      bool found = false;
      const auto [cx, cy] = cell(a);
      // Every screen part it draws is matched: two edges in the same place are one.
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const auto range = by_end.equal_range({cx + dx, cy + dy});
          for (auto it = range.first; it != range.second; ++it) {
            const Part& s = screen[it->second];
            if ((distance(a, s.a) < 0.02 && distance(b, s.b) < 0.02) ||
                (distance(a, s.b) < 0.02 && distance(b, s.a) < 0.02)) {
              found = true;
              matched[it->second] = true;
            }
          }
        }
      }
      ASSERT_TRUE(found) << "a part of the page not in sight on the screen: " << a.first << ","
                         << a.second << " to " << b.first << "," << b.second;
    }
  }
  // A sliver shorter than a twentieth of a pixel may be left out.
  for (size_t i = 0; i < screen.size(); ++i) {
    if (distance(screen[i].a, screen[i].b) < 0.05 + 0.01) matched[i] = true;
  }
  // Every part in sight is on the page; duplicates of the screen are drawn once; a dot lies at the
  // end of a part drawn.
  for (const Place& d : dots) {
    bool drawn = false;
    const auto [cx, cy] = cell(d);
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const auto range = by_end.equal_range({cx + dx, cy + dy});
        for (auto it = range.first; it != range.second; ++it) {
          const Part& s = screen[it->second];
          drawn |= matched[it->second] && (distance(d, s.a) < 0.02 || distance(d, s.b) < 0.02);
        }
      }
    }
    EXPECT_TRUE(drawn) << "a dot at " << d.first << "," << d.second;
  }
  EXPECT_EQ(std::count(matched.begin(), matched.end(), false), 0);
  EXPECT_LE(page_parts, screen.size());
  EXPECT_GT(page_parts, screen.size() * 9 / 10);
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
