#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "machine/cp437.h"
#include "machine/font.h"
#include "machine/palette.h"
#include "machine/phosphor.h"
#include "machine/renderer.h"
#include "tests/child_process.h"
#include "tests/png_writer.h"
#include "tests/rgb_image.h"
#include "tests/scratch_dir.h"
#include "tests/test_machine.h"
#include "vector/frame_drawing.h"
#include "vector/polylines.h"
#include "vector/svg.h"
#include "viewer/adapters/adapters.h"
#include "viewer/display_modes.h"
#include "viewer/loader.h"
#include "viewer/model.h"
#include "viewer/options_screen.h"
#include "viewer/platform/model_files.h"
#include "viewer/projection.h"
#include "viewer/viewing_loop.h"

namespace {

using namespace zel::machine;
using zel_test::Image;
using zel_test::read_png;
using zel_test::render_display;

namespace fs = std::filesystem;
using zel::DrawnSegment;
using zel::vector::Drawing;
using zel::vector::Segment;

// ---------------------------------------------------------------------------------------------
// Strokes

std::vector<Segment> segments_of(const std::vector<zel::vector::Polyline>& strokes) {
  std::vector<Segment> out;
  for (const auto& p : strokes) {
    for (size_t i = 1; i < p.points.size(); ++i) {
      out.push_back({static_cast<int>(p.points[i - 1].x), static_cast<int>(p.points[i - 1].y),
                     static_cast<int>(p.points[i].x), static_cast<int>(p.points[i].y), p.rgb});
    }
  }
  return out;
}

TEST(Polylines, JoinOnlyWhatContinuesInTheSameColour) {
  struct Case {
    const char* what;
    std::vector<Segment> segments;
    size_t strokes;
  };
  const Case cases[] = {
      {"nothing", {}, 0},
      {"a chain", {{0, 0, 5, 0, 1}, {5, 0, 5, 5, 1}, {5, 5, 0, 0, 1}}, 1},
      {"a new colour", {{0, 0, 5, 0, 1}, {5, 0, 5, 5, 2}}, 2},
      {"a jump", {{0, 0, 5, 0, 1}, {6, 0, 9, 0, 1}}, 2},
      {"a reversed second", {{0, 0, 5, 0, 1}, {9, 0, 5, 0, 1}}, 2},
      {"a dot alone", {{3, 4, 3, 4, 1}}, 1},
      {"a dot on a chain", {{0, 0, 5, 0, 1}, {5, 0, 5, 0, 1}, {5, 0, 5, 5, 1}}, 1},
      {"back and forth", {{0, 0, 5, 0, 1}, {5, 0, 0, 0, 1}, {0, 0, 5, 0, 1}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto strokes = zel::vector::polylines_of(c.segments);
    EXPECT_EQ(strokes.size(), c.strokes);
    EXPECT_EQ(segments_of(strokes), c.segments);
  }
  const auto dot = zel::vector::polylines_of(cases[5].segments);
  ASSERT_EQ(dot.size(), 1u);
  EXPECT_EQ(dot[0].points.size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Reading an SVG back

struct Parsed {
  int width = 0, height = 0;
  std::string view_box;
  std::string background;  // the first rect's fill
  double clip_x = 0, clip_y = 0, clip_w = 0, clip_h = 0;
  double stroke_width = 0;
  struct Line {
    std::string stroke;
    std::vector<std::pair<double, double>> points;
  };
  std::vector<Line> lines;
  struct TextRun {
    double x, y, length;
    std::string text;
  };
  std::vector<TextRun> text;
  std::string text_fill;
};

std::string attribute(const std::string& element, const std::string& name) {
  const std::regex re("\\s" + name + "=\"([^\"]*)\"");
  std::smatch m;
  return std::regex_search(element, m, re) ? m[1].str() : std::string();
}

std::vector<std::string> elements(const std::string& svg, const std::string& tag) {
  std::vector<std::string> out;
  const std::regex re("<" + tag + "\\b[^>]*>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator();
       ++it) {
    out.push_back(it->str());
  }
  return out;
}

Parsed parse(const std::string& svg) {
  Parsed p;
  const std::string root = elements(svg, "svg").at(0);
  p.width = std::stoi(attribute(root, "width"));
  p.height = std::stoi(attribute(root, "height"));
  p.view_box = attribute(root, "viewBox");
  const auto rects = elements(svg, "rect");
  const std::string clip = rects.at(0);  // the clip path's, inside defs
  p.clip_x = std::stod(attribute(clip, "x"));
  p.clip_y = std::stod(attribute(clip, "y"));
  p.clip_w = std::stod(attribute(clip, "width"));
  p.clip_h = std::stod(attribute(clip, "height"));
  p.background = attribute(rects.at(1), "fill");
  for (const std::string& g : elements(svg, "g")) {
    if (!attribute(g, "stroke-width").empty())
      p.stroke_width = std::stod(attribute(g, "stroke-width"));
    if (!attribute(g, "font-size").empty()) p.text_fill = attribute(g, "fill");
  }
  for (const std::string& e : elements(svg, "polyline")) {
    Parsed::Line line{attribute(e, "stroke"), {}};
    std::istringstream points(attribute(e, "points"));
    std::string pair;
    while (points >> pair) {
      const size_t comma = pair.find(',');
      line.points.emplace_back(std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1)));
    }
    p.lines.push_back(line);
  }
  const std::regex text_re("<text\\b([^>]*)>([^<]*)</text>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text_re);
       it != std::sregex_iterator(); ++it) {
    const std::string attributes = " " + (*it)[1].str();
    p.text.push_back({std::stod(attribute(attributes, "x")), std::stod(attribute(attributes, "y")),
                      std::stod(attribute(attributes, "textLength")), (*it)[2].str()});
  }
  return p;
}

// The SVG's lines as screen pixels of a screen_w x screen_h screen in a 4:3 document: each point
// is the centre of its pixel's block to within the document's rounding.
std::vector<Segment> pixel_segments(const Parsed& p, int screen_w, int screen_h) {
  const double sx = static_cast<double>(p.width) / screen_w;
  const double sy = static_cast<double>(p.height) / screen_h;
  std::vector<Segment> out;
  for (const Parsed::Line& line : p.lines) {
    const uint32_t rgb = static_cast<uint32_t>(std::stoul(line.stroke.substr(1), nullptr, 16));
    std::vector<std::pair<int, int>> pixels;
    for (const auto& [x, y] : line.points) {
      const double px = x / sx - 0.5;
      const double py = y / sy - 0.5;
      EXPECT_NEAR(px, std::round(px), 0.01);
      EXPECT_NEAR(py, std::round(py), 0.01);
      pixels.emplace_back(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)));
    }
    for (size_t i = 1; i < pixels.size(); ++i) {
      out.push_back(
          {pixels[i - 1].first, pixels[i - 1].second, pixels[i].first, pixels[i].second, rgb});
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// The document

Drawing small_drawing() {
  Drawing d;
  d.width = 640;
  d.height = 350;
  d.clip = {0, 0, 640, 350};
  d.segments = {
      {0, 0, 639, 349, 0xFF5555}, {639, 349, 639, 0, 0xFF5555}, {320, 175, 320, 175, 0x55FF55}};
  d.cell_height = 14;
  d.text = {{0, 10, "Latitude:"}, {4, 11, "23\u00B0"}};
  return d;
}

TEST(Svg, DefaultDocumentIsA4By3ViewBoxOnBlack) {
  const Parsed p = parse(zel::vector::svg_of(small_drawing(), 1280, 960));
  EXPECT_EQ(p.width, 1280);
  EXPECT_EQ(p.height, 960);
  EXPECT_EQ(p.view_box, "0 0 1280 960");
  EXPECT_EQ(p.background, "#000000");
  EXPECT_DOUBLE_EQ(p.stroke_width, 2.0);  // the narrower side of a 2 x 2.743 block
  ASSERT_EQ(p.lines.size(), 2u);
  EXPECT_EQ(p.lines[0].stroke, "#FF5555");
  const std::vector<std::pair<double, double>> corners = {
      {1, 960.0 / 700}, {1279, 960 - 960.0 / 700}, {1279, 960.0 / 700}};
  ASSERT_EQ(p.lines[0].points.size(), corners.size());
  for (size_t i = 0; i < corners.size(); ++i) {
    EXPECT_NEAR(p.lines[0].points[i].first, corners[i].first, 5e-4);
    EXPECT_NEAR(p.lines[0].points[i].second, corners[i].second, 5e-4);
  }
  EXPECT_EQ(p.lines[1].stroke, "#55FF55");
  ASSERT_EQ(p.lines[1].points.size(), 2u);
  EXPECT_EQ(p.lines[1].points[0], p.lines[1].points[1]);
}

TEST(Svg, PixelCentresFollowTheSize) {
  // 640x350 in 640x480: blocks of 1 by 1.3714.
  const Parsed p = parse(zel::vector::svg_of(small_drawing(), 640, 480));
  EXPECT_EQ(p.view_box, "0 0 640 480");
  ASSERT_FALSE(p.lines.empty());
  EXPECT_NEAR(p.lines[0].points[0].first, 0.5, 5e-4);
  EXPECT_NEAR(p.lines[0].points[0].second, 0.686, 5e-4);
  EXPECT_NEAR(p.lines[0].points[1].first, 639.5, 5e-4);
  EXPECT_NEAR(p.lines[0].points[1].second, 479.314, 5e-4);
  EXPECT_DOUBLE_EQ(p.stroke_width, 1.0);
}

TEST(Svg, OtherShapesAreLetterboxed) {
  // 1000x500: the 4:3 area is 666.667 wide from x 166.667; blocks of 1.0417 by 1.4286.
  const Parsed wide = parse(zel::vector::svg_of(small_drawing(), 1000, 500));
  EXPECT_EQ(wide.view_box, "0 0 1000 500");
  EXPECT_NEAR(wide.lines[0].points[0].first, 167.1875, 6e-4);
  EXPECT_NEAR(wide.lines[0].points[0].second, 0.714, 5e-4);
  EXPECT_NEAR(wide.lines[0].points[1].first, 832.8125, 6e-4);
  EXPECT_NEAR(wide.clip_x, 166.667, 5e-4);
  EXPECT_NEAR(wide.clip_w, 666.667, 5e-4);
  // 400x600: the area is 300 high from y 150.
  const Parsed tall = parse(zel::vector::svg_of(small_drawing(), 400, 600));
  EXPECT_NEAR(tall.clip_y, 150, 5e-4);
  EXPECT_NEAR(tall.clip_h, 300, 5e-4);
  EXPECT_NEAR(tall.lines[0].points[0].second, 150 + 0.5 * 300 / 350, 1e-3);
}

TEST(Svg, TextRunsFillTheirCells) {
  const Parsed p = parse(zel::vector::svg_of(small_drawing(), 1280, 960));
  ASSERT_EQ(p.text.size(), 2u);
  EXPECT_EQ(p.text_fill, "#FFFFFF");
  EXPECT_EQ(p.text[0].text, "Latitude:");
  EXPECT_DOUBLE_EQ(p.text[0].x, 0);
  EXPECT_DOUBLE_EQ(p.text[0].length, 9 * 8 * 2);
  EXPECT_EQ(p.text[1].text, "23\u00B0");
  EXPECT_DOUBLE_EQ(p.text[1].x, 4 * 8 * 2);
  EXPECT_DOUBLE_EQ(p.text[1].length, 3 * 8 * 2);  // three characters, four bytes
  // Row 11 of 14-pixel cells lies from 154 to 168 pixels down; the baseline is inside it.
  const double top = 11 * 14 * 960.0 / 350;
  EXPECT_GT(p.text[1].y, top);
  EXPECT_LT(p.text[1].y, top + 14 * 960.0 / 350);
}

TEST(Svg, WithoutTextThereIsNoTextGroup) {
  Drawing d = small_drawing();
  d.text.clear();
  const std::string svg = zel::vector::svg_of(d, 1280, 960);
  EXPECT_EQ(svg.find("<text"), std::string::npos);
  EXPECT_EQ(svg.find("font-size"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Frames of the viewer

// What DRAW received, caught on its way to the mode's line routine.
std::vector<DrawnSegment>* caught = nullptr;
zel::DrawRoutine line_routine = nullptr;
void catch_segment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t page) {
  caught->push_back({x1, y1, x2, y2, colour});
  line_routine(x1, y1, x2, y2, colour, page);
}

// A model loaded by the viewer's loader on a machine of the test's own, in a graphics mode.
class ViewerFrame {
 public:
  ViewerFrame(int16_t mode, int16_t perspective, Phosphor phosphor) : mode_(mode) {
    t_.machine.set_phosphor(phosphor);
    const fs::path model = dir_ / "globe.zel";
    fs::copy_file(fs::path(ZEL_SOURCE_DIR) / "models" / "globe.zel", model);
    // The record text stands for the whole path, however long the scratch folder's name.
    const std::string text = zel::record_text_of(model.string());
    char fname[zel::kFnameSize] = {};
    fname[0] = static_cast<char>(zel::kFnameSize - 3);
    fname[1] = static_cast<char>(text.size());
    text.copy(fname + 2, text.size());
    zel::Hotspot hotspots[zel::kHotspots] = {};
    hotspots[7] = {17, 17, 3};
    zel::set_mode(mode);
    loaded_ = zel::loadfile(fname, hotspots, perspective) == 0;
    EXPECT_TRUE(loaded_);
    perspective_ = perspective;
    std::memset(zel::scrnbuff, 0, sizeof zel::scrnbuff);
    zel::drawing_page = 0;
    zel::initgraphics(mode);
  }
  ~ViewerFrame() {
    zel::frame_segments = nullptr;
    if (loaded_) zel::free_model();
  }

  // One frame at the angles, through the tap and through the catch in front of DRAW.
  void draw(double lat, double lon, std::vector<DrawnSegment>& tapped,
            std::vector<DrawnSegment>& received) {
    zel::lat = lat;
    zel::lon = lon;
    zel::build_matrix();
    line_routine = zel::DRAW;
    caught = &received;
    zel::DRAW = catch_segment;
    zel::frame_segments = &tapped;
    zel::plot(zel::tr, zel::np, zel::points, zel::nl, zel::lines, zel::pixel, zel::drawing_page,
              perspective_);
    zel::print_readout(lat, lon, zel::drawing_page);
    zel::frame_segments = nullptr;
    zel::DRAW = line_routine;
    caught = nullptr;
  }

  Image picture() const { return render_display(t_.machine); }
  int16_t mode() const { return mode_; }

 private:
  zel_test::ScratchDir dir_{"zel-svg"};
  zel_test::TestMachine t_;
  int16_t mode_;
  int16_t perspective_ = 0;
  bool loaded_ = false;
};

struct ModeScreen {
  int16_t mode;
  int width, height;
  int offset;  // the drawing target's left edge on the screen
  Phosphor phosphor;
};
const ModeScreen kModeScreens[] = {
    {1, 640, 350, 0, Phosphor::white},
    {2, 640, 200, 160, Phosphor::amber},
    {3, 320, 200, 80, Phosphor::white},
    {4, 720, 348, 0, Phosphor::green},
};

// The index of a colour in the mode's colours; the line routines OR a segment's colour into the
// pixels it crosses, so a pixel shows the OR of all segments through it.
int index_of(int16_t mode, uint32_t rgb, Phosphor phosphor) {
  if (mode == 1) {
    for (int i = 0; i < 16; ++i) {
      if (kPalette[i] == rgb) return i;
    }
  } else if (mode == 3) {
    for (int i = 0; i < 4; ++i) {
      if (kCgaLowPalette[i] == rgb) return i;
    }
  } else {
    if (rgb == 0) return 0;
    if (rgb == phosphor_colour(phosphor)) return 1;
  }
  return -1;
}

TEST(SvgFrame, HoldsExactlyTheSegmentsTheLineRoutineReceived) {
  for (const ModeScreen& s : kModeScreens) {
    for (int16_t perspective : {int16_t{0}, int16_t{1}}) {
      SCOPED_TRACE(testing::Message() << "mode " << s.mode << " perspective " << perspective);
      ViewerFrame frame(s.mode, perspective, s.phosphor);
      std::vector<DrawnSegment> tapped, received;
      frame.draw(0.4, 0.7, tapped, received);
      ASSERT_FALSE(received.empty());
      EXPECT_EQ(tapped, received);

      const Drawing d =
          zel::vector::drawing_of_frame(s.mode, (tapped), zel::readout_text(0.4, 0.7), s.phosphor);
      EXPECT_EQ(d.width, s.width);
      EXPECT_EQ(d.height, s.height);
      const Parsed p = parse(zel::vector::svg_of(d, 1280, 960));
      EXPECT_EQ(p.view_box, "0 0 1280 960");
      const std::vector<Segment> back = pixel_segments(p, s.width, s.height);
      ASSERT_EQ(back.size(), received.size());

      // Where the segments lie and what colour they are, against the picture the renderer makes
      // of the same frame: each end point inside the target is lit, in a colour that holds the
      // segment's.
      const Image picture = frame.picture();
      std::set<uint32_t> colours;
      for (size_t i = 0; i < received.size(); ++i) {
        const DrawnSegment& r = received[i];
        const Segment expected{r.x1 + s.offset, r.y1, r.x2 + s.offset, r.y2, back[i].rgb};
        ASSERT_EQ(back[i], expected) << "segment " << i;
        colours.insert(back[i].rgb);
        const int x = r.x1 + s.offset;
        if (x >= s.offset &&
            r.x1 < (s.mode == 2   ? 480
                    : s.mode == 3 ? 240
                                  : s.width) &&
            r.y1 >= 0 && r.y1 < s.height) {
          const int shown = index_of(s.mode, picture.at(x, r.y1), s.phosphor);
          const int drawn = index_of(s.mode, back[i].rgb, s.phosphor);
          ASSERT_GT(drawn, 0) << "segment " << i;
          EXPECT_EQ(shown & drawn, drawn) << "segment " << i;
        }
      }
      if (s.mode == 2 || s.mode == 4) {
        EXPECT_EQ(colours, std::set<uint32_t>{phosphor_colour(s.phosphor)});
      } else {
        EXPECT_GT(colours.size(), 2u);  // the globe's several colours
      }
    }
  }
}

TEST(SvgFrame, ClipIsTheDrawingTarget) {
  for (const ModeScreen& s : kModeScreens) {
    SCOPED_TRACE(testing::Message() << "mode " << s.mode);
    const Drawing d =
        zel::vector::drawing_of_frame(s.mode, {}, zel::readout_text(0, 0), Phosphor::white);
    const int target_width = s.mode == 2 ? 480 : s.mode == 3 ? 240 : s.width;
    EXPECT_EQ(d.clip.x, s.offset);
    EXPECT_EQ(d.clip.y, 0);
    EXPECT_EQ(d.clip.width, target_width);
    EXPECT_EQ(d.clip.height, s.height);
  }
}

TEST(SvgFrame, ReadoutIsTheStripsTextInItsCells) {
  struct Case {
    int16_t mode;
    bool readout;
    std::vector<zel::vector::Text> text;
    uint32_t rgb;
  };
  const std::vector<zel::vector::Text> shown = {
      {0, 10, "Latitude:"}, {4, 11, "23\u00B0"}, {0, 13, "Longitude:"}, {3, 14, "-40\u00B0"}};
  const Case cases[] = {
      {1, true, shown, 0xFFFFFF}, {2, true, shown, phosphor_colour(Phosphor::green)},
      {3, true, shown, 0xFFFFFF}, {4, true, {}, 0},
      {1, false, {}, 0},          {2, false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " readout " << c.readout);
    const std::string readout = c.readout ? zel::readout_text(0.4, -0.7) : "";
    const Drawing d = zel::vector::drawing_of_frame(c.mode, {}, readout, Phosphor::green);
    EXPECT_EQ(d.text, c.text);
    if (!c.text.empty()) {
      EXPECT_EQ(d.text_rgb, c.rgb);
    }
    EXPECT_EQ(d.cell_height, c.mode == 1 || c.mode == 4 ? 14 : 8);
  }
}

// Whether the cell at 0-based (column, row) of the screen shows the glyph of code in fg on black.
bool cell_shows(const Image& shown, const Font& font, int column, int row, uint8_t code,
                uint32_t fg) {
  const uint8_t* glyph = font.glyph(code);
  for (int y = 0; y < font.height(); ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool on = glyph[y] & (0x80 >> x);
      if (shown.at(8 * column + x, font.height() * row + y) != (on ? fg : 0u)) return false;
    }
  }
  return true;
}

// The readout text the drawing holds is what print_readout printed on the screen: every cell of the
// strip read back from the display shows the drawing's character there, or a blank.
TEST(SvgFrame, ReadoutTextIsWhatTheStripShows) {
  struct Case {
    int16_t mode;
    int strip_columns;
    double latitude, longitude;
  };
  const Case cases[] = {
      {1, 20, -0.15, 0.3},
      {1, 20, 1.5, -3.1},
      {2, 20, 0.4, -0.7},
      {3, 10, -1.2, 12.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "mode " << c.mode << " at " << c.latitude << ", " << c.longitude);
    zel_test::TestMachine t;
    zel::set_mode(c.mode);
    zel::initgraphics(c.mode);
    zel::print_readout(c.latitude, c.longitude, 0);
    const Image shown = render_display(t.machine);
    const Drawing d = zel::vector::drawing_of_frame(
        c.mode, {}, zel::readout_text(c.latitude, c.longitude), Phosphor::white);
    const Font& font = d.cell_height == 14 ? t.machine.fonts.text : t.machine.fonts.small;
    ASSERT_EQ(font.height(), d.cell_height);
    std::vector<std::string> cells(static_cast<size_t>(shown.height / d.cell_height),
                                   std::string(static_cast<size_t>(c.strip_columns), ' '));
    for (const auto& text : d.text) {
      const std::string codes = zel::machine::utf8_to_cp437(text.utf8, '?');
      cells.at(static_cast<size_t>(text.row))
          .replace(static_cast<size_t>(text.column), codes.size(), codes);
    }
    int glyphs = 0;
    for (int row = 0; row < static_cast<int>(cells.size()); ++row) {
      for (int column = 0; column < c.strip_columns; ++column) {
        const auto code =
            static_cast<uint8_t>(cells[static_cast<size_t>(row)][static_cast<size_t>(column)]);
        EXPECT_TRUE(cell_shows(shown, font, column, row, code, d.text_rgb))
            << "column " << column << " row " << row << " should show code " << int{code};
        glyphs += code != ' ';
      }
    }
    EXPECT_GT(glyphs, 20);
  }
}

TEST(SvgFrame, NoReadoutLeavesTheStripEmpty) {
  zel_test::TestMachine t;
  zel::set_mode(1);
  zel::initgraphics(1);
  zel::readout_shown = false;
  zel::print_readout(0.4, 0.7, 0);
  zel::readout_shown = true;
  const Image empty = render_display(t.machine);
  zel::print_readout(0.4, 0.7, 0);
  const Image shown = render_display(t.machine);
  int lit_empty = 0, lit_shown = 0;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 160; ++x) {
      lit_empty += empty.at(x, y) != 0;
      lit_shown += shown.at(x, y) != 0;
    }
  }
  EXPECT_EQ(lit_empty, 0);
  EXPECT_GT(lit_shown, 0);
}

// ---------------------------------------------------------------------------------------------
// Other programs read it

bool have(const char* program) {
  return fs::exists(program);
}

TEST(SvgFile, IsWellFormedAndRendersAsTheFrame) {
  if (!have("/usr/bin/xmllint") || !have("/usr/bin/rsvg-convert")) {
    GTEST_SKIP() << "xmllint or rsvg-convert missing";
  }
  zel_test::ScratchDir dir("zel-svg-file");
  for (const ModeScreen& s : kModeScreens) {
    SCOPED_TRACE(testing::Message() << "mode " << s.mode);
    std::vector<DrawnSegment> tapped, received;
    {
      ViewerFrame frame(s.mode, 1, s.phosphor);
      frame.draw(0.4, 0.7, tapped, received);
    }
    const Drawing d =
        zel::vector::drawing_of_frame(s.mode, (tapped), zel::readout_text(0.4, 0.7), s.phosphor);
    const fs::path svg = dir / ("frame" + std::to_string(s.mode) + ".svg");
    const fs::path png = dir / ("frame" + std::to_string(s.mode) + ".png");
    std::ofstream(svg) << zel::vector::svg_of(d, 1280, 960);
    const auto lint = zel_test::run_child("/usr/bin/xmllint", {"--noout", svg.string()});
    EXPECT_EQ(lint.status, 0) << lint.err;
    const auto render =
        zel_test::run_child("/usr/bin/rsvg-convert", {"-o", png.string(), svg.string()});
    ASSERT_EQ(render.status, 0) << render.err;
    std::string error;
    const auto image = read_png(png.string(), error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 1280);
    EXPECT_EQ(image->height, 960);
    EXPECT_EQ(image->at(1279, 0) & 0xFFFFFF, 0u);
    // Under the middle of each segment inside the target, the segment's colour in full.
    int checked = 0;
    for (const Segment& g : d.segments) {
      const auto inside = [&](int x, int y) {
        return x >= d.clip.x && x < d.clip.x + d.clip.width && y >= 0 && y < d.height;
      };
      if (!inside(g.x1, g.y1) || !inside(g.x2, g.y2)) continue;
      const double mx = (g.x1 + g.x2) / 2.0 + 0.5;
      const double my = (g.y1 + g.y2) / 2.0 + 0.5;
      const int px = static_cast<int>(mx * 1280 / d.width);
      const int py = static_cast<int>(my * 960 / d.height);
      if (image->at(px, py) == g.rgb) ++checked;
    }
    // Crossing lines of other colours cover some middles; most show their own.
    EXPECT_GT(checked, static_cast<int>(d.segments.size()) / 2);
  }
}

// A segment of zero length is a dot: the round cap of its pen shows at its pixel's centre.
TEST(SvgFile, AZeroLengthSegmentRendersAsADot) {
  if (!have("/usr/bin/rsvg-convert")) GTEST_SKIP() << "rsvg-convert missing";
  zel_test::ScratchDir dir("zel-svg-dot");
  Drawing d;
  d.width = 320;
  d.height = 200;
  d.clip = {0, 0, 320, 200};
  d.segments = {{100, 50, 100, 50, 0xFF55FF}};
  std::ofstream(dir / "dot.svg") << zel::vector::svg_of(d, 1280, 960);
  const auto render = zel_test::run_child(
      "/usr/bin/rsvg-convert", {"-o", (dir / "dot.png").string(), (dir / "dot.svg").string()});
  ASSERT_EQ(render.status, 0) << render.err;
  std::string error;
  const auto image = read_png((dir / "dot.png").string(), error);
  ASSERT_TRUE(image) << error;
  // Pixel (100, 50) of 320x200 is the block from (400, 240) to (404, 244.8); its centre is lit,
  // and nothing a few units away.
  EXPECT_EQ(image->at(402, 242), 0xFF55FFu);
  EXPECT_EQ(image->at(410, 242), 0u);
  EXPECT_EQ(image->at(402, 250), 0u);
}

}  // namespace
