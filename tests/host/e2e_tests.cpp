// End-to-end runs of the real zel binary, driven by scripts, checked on its snapshots, its streams
// and its exit status.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "machine/font.h"
#include "machine/palette.h"
#include "tests/child_process.h"
#include "tests/options_layout.h"
#include "tests/png_writer.h"
#include "tests/rgb_image.h"
#include "tests/scratch_dir.h"
#include "tests/test_machine.h"

namespace {

using namespace zel::machine;
using zel_test::Image;
using zel_test::read_png;

namespace fs = std::filesystem;

const Fonts& fonts() {
  return zel_test::test_fonts();
}

// ---------------------------------------------------------------------------------------------
// Running the binary

using Outcome = zel_test::ChildResult;

class E2e : public ::testing::Test {
 public:
  // A failed test leaves its scripts, streams and snapshots for a person to look at.
  void TearDown() override {
    if (HasFailure()) {
      std::printf("scratch folder kept: %s\n", dir_.path().c_str());
      dir_.keep();
    }
  }

  void write_file(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // Runs zel in the scratch folder with the script; args follow the program name.
  Outcome run(const std::string& script, const std::vector<std::string>& args = {}) const {
    write_file("script.txt", script);
    return zel_test::run_child(std::string(ZEL_BIN_DIR) + "/zel", args,
                               {.dir = dir_.path(), .env = {"ZEL_SCRIPT=script.txt"}});
  }

  Image snap(const std::string& name) const {
    std::string error;
    auto image = read_png((dir_ / name).string(), error);
    if (!image) {
      ADD_FAILURE() << error;
      return Image{};
    }
    return *image;
  }

  zel_test::ScratchDir dir_{"zel-e2e"};
};

// ---------------------------------------------------------------------------------------------
// Reading a snapshot back as cells of a font

constexpr uint32_t kGrey = 0xAAAAAA;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

bool cell_shows(const Image& image, const Font& font, int column, int row, uint8_t code,
                uint32_t fg, uint32_t bg) {
  const int h = font.height();
  const uint8_t* glyph = font.glyph(code);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool on = glyph[y] & (0x80 >> x);
      if (image.at(8 * (column - 1) + x, h * (row - 1) + y) != (on ? fg : bg)) return false;
    }
  }
  return true;
}

// What a cell looks like, for failure messages: the first code whose glyph it shows, on black.
std::string describe_cell(const Image& image, const Font& font, int column, int row) {
  const int h = font.height();
  uint32_t fg = kBlack;
  for (int y = 0; y < h && fg == kBlack; ++y) {
    for (int x = 0; x < 8; ++x) {
      const uint32_t c = image.at(8 * (column - 1) + x, h * (row - 1) + y);
      if (c != kBlack) {
        fg = c;
        break;
      }
    }
  }
  for (int code = 0; code < 256; ++code) {
    if (cell_shows(image, font, column, row, static_cast<uint8_t>(code), fg, kBlack)) {
      char text[48];
      std::snprintf(text, sizeof text, "code %d in %06X on black", code, fg);
      return text;
    }
  }
  return "no glyph of the font";
}

// An expected screen of cells: a code per cell, or -1 where anything may stand.
struct Cells {
  int columns = 80;
  int rows = 25;
  std::vector<int> codes = std::vector<int>(80 * 25, ' ');

  int& at(int column, int row) { return codes[(row - 1) * columns + column - 1]; }
  void put(int column, int row, std::string_view text) {
    for (const char c : text) at(column++, row) = static_cast<uint8_t>(c);
  }
};

// Checks every cell of the image against the expected codes in one pair of colours.
void expect_cells(const Image& image, const Font& font, Cells expected, uint32_t fg, uint32_t bg,
                  const std::string& what) {
  ASSERT_EQ(image.width, 8 * expected.columns) << what;
  ASSERT_EQ(image.height, font.height() * expected.rows) << what;
  int wrong = 0;
  for (int row = 1; row <= expected.rows; ++row) {
    for (int column = 1; column <= expected.columns; ++column) {
      const int code = expected.at(column, row);
      if (code < 0) continue;
      if (!cell_shows(image, font, column, row, static_cast<uint8_t>(code), fg, bg) &&
          ++wrong <= 10) {
        ADD_FAILURE() << what << ": cell column " << column << ", row " << row << ": expected code "
                      << code << ", shows " << describe_cell(image, font, column, row);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << what << ": cells that differ";
}

using zel_test::kSquare;

// The options screen with the given mode (1 to 4) and projection (5 or 6) selected.
Cells options_screen(int mode, int projection, const std::string& name = "") {
  const zel_test::ScreenCodes codes = zel_test::options_screen_codes({mode, projection}, name);
  Cells s;
  for (int row = 1; row <= s.rows; ++row) {
    for (int column = 1; column <= s.columns; ++column) s.at(column, row) = codes.at(column, row);
  }
  return s;
}

// A text screen that holds only the given lines from column 1.
Cells text_screen(const std::vector<std::pair<int, std::string>>& lines) {
  Cells s;
  for (const auto& [row, text] : lines) s.put(1, row, text);
  return s;
}

// ---------------------------------------------------------------------------------------------
// Golden snapshots

// Where a snapshot that differs from its golden one is written, for a person to look at.
std::string actual_snapshot_path(const std::string& name) {
  return std::string(ZEL_BIN_DIR) + "/" + name + "-ACTUAL.png";
}

void expect_golden(const Image& actual, const std::string& name) {
  const std::string golden = std::string(ZEL_SOURCE_DIR) + "/tests/golden/" + name + ".png";
  std::string error;
  if (std::getenv("ZEL_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(write_png(golden, actual, error)) << error;
    return;
  }
  const auto expected = read_png(golden, error);
  const bool same = expected && expected->width == actual.width &&
                    expected->height == actual.height && expected->rgb == actual.rgb;
  const std::string written = actual_snapshot_path(name);
  if (same) {
    // A snapshot left by an earlier mismatch would show a fault that is gone.
    std::error_code ignored;
    fs::remove(written, ignored);
    return;
  }
  write_png(written, actual, error);
  if (!expected) {
    ADD_FAILURE() << "no golden snapshot: " << error << "; this run's is " << written;
    return;
  }
  long differ = 0;
  std::string first;
  if (expected->width == actual.width && expected->height == actual.height) {
    for (int y = 0; y < actual.height; ++y) {
      for (int x = 0; x < actual.width; ++x) {
        if (expected->at(x, y) == actual.at(x, y)) continue;
        if (differ++ == 0) {
          first = "first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
      }
    }
  }
  ADD_FAILURE() << "snapshot differs from " << golden << " (" << actual.width << "x"
                << actual.height << " against " << expected->width << "x" << expected->height
                << ", " << differ << " pixels, " << first << "); this run's is " << written;
}

// A golden test that passes again takes away the snapshot its last mismatch left, so what lies
// in the build's output is only what differs now.
TEST(GoldenSnapshot, AMatchRemovesTheSnapshotOfAnEarlierMismatch) {
  std::string error;
  const auto golden =
      read_png(std::string(ZEL_SOURCE_DIR) + "/tests/golden/options-first.png", error);
  ASSERT_TRUE(golden) << error;
  const std::string stale = actual_snapshot_path("options-first");
  Image mismatch;
  mismatch.resize(1, 1);
  ASSERT_TRUE(write_png(stale, mismatch, error)) << error;
  expect_golden(*golden, "options-first");
  EXPECT_FALSE(fs::exists(stale));
}

// ---------------------------------------------------------------------------------------------
// What a frame should show, worked out from the model file by the viewer's own rules

struct Point3 {
  float x, y, z;
};
struct Record {
  int point;
  int colour;
};
struct Model {
  std::vector<Point3> points;
  std::vector<Record> records;

  std::string file() const {
    std::ostringstream s;
    s << points.size() << "\n";
    for (const Point3& p : points) s << p.x << " " << p.y << " " << p.z << "\n";
    s << records.size() << "\n";
    for (const Record& r : records) s << r.point << " " << r.colour << "\n";
    return s.str();
  }
};

// A cube of side 2 round the origin: the face toward the viewer at the start (+y) in colour 14,
// the far face in 10 and the four edges between them in 12.
Model cube() {
  Model m;
  for (const float y : {1.0f, -1.0f}) {
    m.points.push_back({-1, y, -1});
    m.points.push_back({1, y, -1});
    m.points.push_back({1, y, 1});
    m.points.push_back({-1, y, 1});
  }
  for (const int face : {0, 4}) {
    const int colour = face == 0 ? 14 : 10;
    m.records.push_back({face + 1, 0});
    for (const int k : {2, 3, 4, 1}) m.records.push_back({face + k, colour});
  }
  for (int k = 1; k <= 4; ++k) {
    m.records.push_back({k, 0});
    m.records.push_back({k + 4, 12});
  }
  return m;
}

struct Mode {
  int number;
  const char* name;
  int screen_width, screen_height;
  double WIDTH;
  int XCENTRE, ARN, ARD, halfht;
  int x_offset;  // screen x of the drawing target's x = 0
  int viewport_left;
  bool readout;
  int readout_columns;  // of the left strip
};

const Mode kModes[] = {
    {1, "ega", 640, 350, 480.0, 400, 5, 7, 175, 0, 160, true, 20},
    {2, "cga-high", 640, 200, 480.0, 240, 5, 12, 100, 160, 160, true, 20},
    {3, "cga-low", 320, 200, 240.0, 120, 5, 6, 100, 80, 80, true, 10},
    {4, "hercules", 720, 348, 540.0, 450, 9, 14, 174, 0, 180, false, 0},
};

// The mode colour of a file colour, as a colour index of the display.
int index_of_file_colour(const Mode& mode, int file_colour) {
  switch (mode.number) {
    case 1:
      return file_colour & 15;
    case 3:
      return ((file_colour >> 2) | file_colour) & 3;
    default:
      return file_colour != 0 ? 1 : 0;
  }
}

// The colour index of a pixel of the snapshot, or -1 for a colour the mode cannot show.
int index_of_pixel(const Mode& mode, uint32_t rgb) {
  if (mode.number == 1) {
    for (int i = 0; i < 16; ++i) {
      if (kPalette[i] == rgb) return i;
    }
  } else if (mode.number == 3) {
    for (int i = 0; i < 4; ++i) {
      if (kCgaLowPalette[i] == rgb) return i;
    }
  } else if (rgb == kBlack || rgb == kWhite) {
    return rgb == kWhite ? 1 : 0;
  }
  return -1;
}

struct Segment {
  double x1, y1, x2, y2;
  int colour;  // colour index; where lines cross, the adapters OR the indices
};

// The loader's normalisation and the projection of one frame, in screen pixels.
std::vector<Segment> expected_segments(const Model& model, const Mode& mode, bool persp, double lat,
                                       double lon) {
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  for (const Point3& p : model.points) {
    const float c[3] = {p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) {
      if (c[a] < lo[a]) lo[a] = c[a];
      if (c[a] > hi[a]) hi[a] = c[a];
    }
  }
  double r2 = 0;
  float centre[3];
  for (int a = 0; a < 3; ++a) {
    centre[a] = (lo[a] + hi[a]) * 0.5f;
    const float half = hi[a] - centre[a];
    r2 += static_cast<double>(half) * half;
  }
  const int DIST = static_cast<int>(3.0 * mode.WIDTH);
  const double w2 = mode.WIDTH * mode.WIDTH;
  const float scale =
      static_cast<float>(persp ? 1.0 / std::sqrt(r2 * (1.0 / (double(DIST) * DIST) + 4.0 / w2))
                               : 1.0 / std::sqrt(r2 * 4.0 / w2));
  const double slon = std::sin(lon), clon = std::cos(lon), slat = std::sin(lat),
               clat = std::cos(lat);
  const int tr[9] = {int(128.0 * clon),         int(-128.0 * slon),        0,
                     int(128.0 * clat * slon),  int(128.0 * clat * clon),  int(128.0 * slat),
                     int(-128.0 * slat * slon), int(-128.0 * slat * clon), int(128.0 * clat)};
  std::vector<std::pair<int, int>> pixel;
  for (const Point3& p : model.points) {
    const int x = int(double(p.x - centre[0]) * scale);
    const int y = int(double(p.y - centre[1]) * scale);
    const int z = int(double(p.z - centre[2]) * scale);
    const int d = persp ? 128 - (tr[3] * x + tr[4] * y + tr[5] * z) / DIST : 128;
    const int sx = (tr[0] * x + tr[1] * y) / d + mode.XCENTRE;
    const int t = (-(tr[6] * x + tr[7] * y + tr[8] * z)) / d * mode.ARN;
    pixel.emplace_back(sx + mode.x_offset, t / mode.ARD + mode.halfht);
  }
  std::vector<Segment> segments;
  int pen = model.records.front().point;
  for (const Record& r : model.records) {
    if (r.colour != 0) {
      const auto [x1, y1] = pixel[pen - 1];
      const auto [x2, y2] = pixel[r.point - 1];
      segments.push_back(
          {double(x1), double(y1), double(x2), double(y2), index_of_file_colour(mode, r.colour)});
    }
    pen = r.point;
  }
  return segments;
}

double distance(double px, double py, const Segment& s) {
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  const double length2 = dx * dx + dy * dy;
  double t = length2 == 0 ? 0 : ((px - s.x1) * dx + (py - s.y1) * dy) / length2;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (s.x1 + t * dx), py - (s.y1 + t * dy));
}

// The viewport shows the segments and nothing else: every lit pixel lies on one of them, in the
// colour of one that passes through it or, where several pass, in their colours ORed; both ends of
// every segment are lit; beside the middle of a segment that passes alone lies a pixel of its
// colour.
void expect_frame(const Image& image, const Mode& mode, const std::vector<Segment>& segments,
                  const std::string& what) {
  ASSERT_EQ(image.width, mode.screen_width) << what;
  ASSERT_EQ(image.height, mode.screen_height) << what;
  int stray = 0, wrong_colour = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = mode.viewport_left; x < image.width; ++x) {
      const int c = index_of_pixel(mode, image.at(x, y));
      if (c == 0) continue;
      int all = 0;
      bool one_fits = false, near = false;
      for (const Segment& s : segments) {
        if (distance(x, y, s) <= 1.0) {
          near = true;
          all |= s.colour;
          one_fits = one_fits || (c & s.colour) == s.colour;
        }
      }
      if (!near && ++stray <= 5) {
        ADD_FAILURE() << what << ": stray pixel (" << x << ", " << y << ")";
      }
      if (near && (c < 0 || (c & ~all) != 0 || !one_fits) && ++wrong_colour <= 5) {
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") has colour " << std::hex
                      << image.at(x, y);
      }
    }
  }
  for (const Segment& s : segments) {
    for (const auto& [x, y] : {std::pair{s.x1, s.y1}, std::pair{s.x2, s.y2}}) {
      if (x >= image.width || y >= image.height) continue;
      EXPECT_NE(image.at(int(x), int(y)), kBlack)
          << what << ": end point (" << x << ", " << y << ") not drawn";
    }
    const double mx = (s.x1 + s.x2) / 2, my = (s.y1 + s.y2) / 2;
    int passing = 0;
    for (const Segment& other : segments) passing += distance(mx, my, other) <= 2.5;
    if (passing != 1) continue;
    bool found = false;
    for (int y = int(my) - 1; y <= int(my) + 1; ++y) {
      for (int x = int(mx) - 1; x <= int(mx) + 1; ++x) {
        found = found || index_of_pixel(mode, image.at(x, y)) == s.colour;
      }
    }
    EXPECT_TRUE(found) << what << ": nothing of colour " << s.colour << " near the middle (" << mx
                       << ", " << my << ") of a segment";
  }
  EXPECT_EQ(stray, 0) << what;
  EXPECT_EQ(wrong_colour, 0) << what;
}

// The readout strip: rows 11 to 15 of the cell grid, nothing else left of the viewport.
void expect_readout(const Image& image, const Mode& mode, int lat, int lon,
                    const std::string& what) {
  const Font& font = mode.number == 1 ? fonts().text : fonts().small;
  char lat_text[16], lon_text[16];
  std::snprintf(lat_text, sizeof lat_text, "%6d\xF8", lat);
  std::snprintf(lon_text, sizeof lon_text, "%6d\xF8", lon);
  Cells expected;
  expected.columns = mode.screen_width / 8;
  expected.rows = mode.screen_height / font.height();
  expected.codes.assign(expected.columns * expected.rows, -1);
  for (int row = 1; row <= expected.rows; ++row) {
    for (int column = 1; column <= mode.readout_columns; ++column) expected.at(column, row) = ' ';
  }
  expected.put(1, 11, "Latitude:");
  expected.put(1, 12, lat_text);
  expected.put(1, 14, "Longitude:");
  expected.put(1, 15, lon_text);
  expect_cells(image, font, expected, kWhite, kBlack, what + " readout");
}

// Without a readout the strip left of the viewport stays black.
void expect_blank_strip(const Image& image, const Mode& mode, const std::string& what) {
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < mode.viewport_left; ++x) {
      if (image.at(x, y) != kBlack) {
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") left of the viewport";
        return;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The options screen, the message and the main flow

TEST_F(E2e, TheFirstScreenIsTheOptionsScreenCellByCell) {
  const Outcome r = run("snap first.png\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const Image first = snap("first.png");
  expect_cells(first, fonts().text, options_screen(1, 5), kGrey, kBlack, "first screen");
  expect_golden(first, "options-first");
}

TEST_F(E2e, StartedWithANameTheScreenShowsItAndThePointerIsOnShow) {
  write_file("cube.dat", cube().file());
  // A click where the pointer stands: on SHOW, so the model is shown at once.
  const Outcome r = run("snap named.png\nclick\nsnap view.png\n", {"cube.dat"});
  EXPECT_EQ(r.status, 0) << r.err;
  expect_cells(snap("named.png"), fonts().text, options_screen(1, 5, "cube.dat"), kGrey, kBlack,
               "named screen");
  expect_frame(snap("view.png"), kModes[0], expected_segments(cube(), kModes[0], true, 0, 0.003),
               "first frame");
}

TEST_F(E2e, ShowWithoutANameAsksForOneAndTheSameChoicesReturn) {
  const Outcome r =
      run("click 13 13\n"  // CGA low resolution
          "click 55 12\n"  // Orthogonal
          "click 22 21\n"  // SHOW
          "snap message.png\n"
          "key\n"
          "snap back.png\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Data file name needed. Press any key...\n");
  expect_cells(snap("message.png"), fonts().text,
               text_screen({{1, "Data file name needed. Press any key..."}}), kGrey, kBlack,
               "message");
  expect_cells(snap("back.png"), fonts().text, options_screen(3, 6), kGrey, kBlack,
               "screen after the message");
}

TEST_F(E2e, ExitEndsWithStatus0) {
  const Outcome r = run("click 43 21\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST_F(E2e, WithoutAMouseTheMessageIsAllThatHappens) {
  write_file("cube.dat", cube().file());
  const Outcome r = run("nomouse\nsnap never.png\nclick 22 21\n", {"cube.dat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "MOUSE NOT FOUND\n");
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(fs::exists(dir_ / "never.png"));
}

TEST_F(E2e, AFileThatCannotBeOpenedIsReportedAndForgotten) {
  const Outcome r =
      run("click 22 21\n"
          "snap failed.png\n"
          "key\n"
          "snap forgotten.png\n"
          "click 22 21\n"
          "snap message.png\n"
          "key\n",
          {"missing.dat"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "File error: No such file or directory\n");
  EXPECT_EQ(r.out, "Data file name needed. Press any key...\n");
  Cells failed;
  failed.put(37, 19, "File error: No such file or directory");
  failed.put(1, 20, "  Press any key...");
  expect_cells(snap("failed.png"), fonts().text, failed, kGrey, kBlack, "failed load");
  expect_cells(snap("forgotten.png"), fonts().text, options_screen(1, 5), kGrey, kBlack,
               "screen without the name");
  expect_cells(snap("message.png"), fonts().text,
               text_screen({{1, "Data file name needed. Press any key..."}}), kGrey, kBlack,
               "second SHOW");
}

// ---------------------------------------------------------------------------------------------
// Views

TEST_F(E2e, ATypedNameIsShownTurnedByTheMouseAndTheChoicesSurviveTheView) {
  write_file("cube.dat", cube().file());
  const Outcome r =
      run("click 17 17\n"
          "snap typing.png\n"
          "type cube.dat\n"
          "snap typed.png\n"
          "click 22 21\n"
          "snap frame1.png\n"
          "move 100 0\n"
          "snap frame2.png\n"
          "move 0 -50\n"
          "snap frame3.png\n"
          "click\n"
          "snap after.png\n"
          "click 43 21\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "") << "the readout of a view stays on the screen";
  EXPECT_EQ(r.err, "");
  Cells typing = options_screen(1, 5);
  typing.at(17, 17) = kSquare;
  expect_cells(snap("typing.png"), fonts().text, typing, kGrey, kBlack, "while typing");
  expect_cells(snap("typed.png"), fonts().text, options_screen(1, 5, "cube.dat"), kGrey, kBlack,
               "typed");

  const Mode& ega = kModes[0];
  struct Frame {
    const char* file;
    double lat, lon;
    int lat_deg, lon_deg;
  };
  // The angles as the viewer sums them: count times factor plus the angle before.
  const double lon1 = 1 * 0.003 + 0.0, lon2 = 100 * 0.003 + lon1, lat3 = -50 * -0.003 + 0.0;
  const Frame frames[] = {{"frame1.png", 0, lon1, 0, 0},
                          {"frame2.png", 0, lon2, 0, 17},
                          {"frame3.png", lat3, lon2, 9, 17}};
  for (const Frame& f : frames) {
    const Image image = snap(f.file);
    expect_frame(image, ega, expected_segments(cube(), ega, true, f.lat, f.lon), f.file);
    expect_readout(image, ega, f.lat_deg, f.lon_deg, f.file);
  }
  expect_golden(snap("frame3.png"), "ega-perspective-turned");
  expect_cells(snap("after.png"), fonts().text, options_screen(1, 5, "cube.dat"), kGrey, kBlack,
               "after the view");
}

TEST_F(E2e, EveryModeAndProjectionShowsTheModel) {
  write_file("cube.dat", cube().file());
  for (const Mode& mode : kModes) {
    for (const bool persp : {true, false}) {
      const std::string name = std::string(mode.name) + (persp ? "-perspective" : "-orthogonal");
      std::ostringstream script;
      script << "click 13 " << 10 + mode.number << "\n"
             << "click 55 " << (persp ? 11 : 12) << "\n"
             << "click 22 21\n"
             << "wait\n"
             << "move 150 -100\n"
             << "snap " << name << ".png\n"
             << "click\n"
             << "snap " << name << "-after.png\n";
      const Outcome r = run(script.str(), {"cube.dat"});
      EXPECT_EQ(r.status, 0) << name << ": " << r.err;
      const Image image = snap(name + ".png");
      // 150 units right and 100 up from the first frame: lon 0.453, lat 0.3.
      const double lon = 150 * 0.003 + (1 * 0.003 + 0.0), lat = -100 * -0.003 + 0.0;
      expect_frame(image, mode, expected_segments(cube(), mode, persp, lat, lon), name);
      if (mode.readout) {
        expect_readout(image, mode, 17, 26, name);
      } else {
        expect_blank_strip(image, mode, name);
      }
      expect_golden(image, name);
      expect_cells(snap(name + "-after.png"), fonts().text,
                   options_screen(mode.number, persp ? 5 : 6, "cube.dat"), kGrey, kBlack,
                   name + " options after the view");
    }
  }
}

TEST_F(E2e, ASecondViewStartsAfreshInTheModeChosenBetween) {
  write_file("cube.dat", cube().file());
  const Outcome r =
      run("click 22 21\n"
          "wait\n"
          "move 300 200\n"
          "click\n"
          "click 13 12\n"  // CGA high resolution
          "click 55 12\n"  // Orthogonal
          "click 22 21\n"
          "snap second.png\n",
          {"cube.dat"});
  EXPECT_EQ(r.status, 0) << r.err;
  const Mode& cga = kModes[1];
  const Image image = snap("second.png");
  expect_frame(image, cga, expected_segments(cube(), cga, false, 0, 1 * 0.003 + 0.0), "second");
  expect_readout(image, cga, 0, 0, "second");
}

TEST_F(E2e, HerculesPerspectiveNearTheDiagonalPutsTheNearCornerWhereTheGeometryDoes) {
  // Seen from near (1, 1, 1) the depth sum of the nearest corner of the cube exceeds the 16-bit
  // range; formed wider, the corner still lands where the geometry puts it.
  write_file("cube.dat", cube().file());
  const Outcome r =
      run("click 13 14\nclick 22 21\nwait\nmove 230 -170\nsnap diagonal.png\n", {"cube.dat"});
  EXPECT_EQ(r.status, 0) << r.err;
  const double lon = 230 * 0.003 + (1 * 0.003 + 0.0), lat = -170 * -0.003 + 0.0;
  const Mode& hercules = kModes[3];
  expect_frame(snap("diagonal.png"), hercules, expected_segments(cube(), hercules, true, lat, lon),
               "diagonal");
}

TEST_F(E2e, AButtonHeldWhenTheViewStartsStillGivesOneFrame) {
  write_file("cube.dat", cube().file());
  const Outcome r = run("press 22 21\nsnap held.png\nrelease\n", {"cube.dat"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The button read after the first frame sees the button down and ends the view; the snapshot
  // taken at that read shows the first frame.
  const Image image = snap("held.png");
  expect_frame(image, kModes[0], expected_segments(cube(), kModes[0], true, 0, 0.003), "held");
}

TEST_F(E2e, VersionAndHelpNeedNoScriptCommands) {
  const Outcome version = run("", {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "zel 2.0\n");
  const Outcome help = run("", {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: zel", 0), 0u) << help.out;
}

// ---------------------------------------------------------------------------------------------
// Script errors through the binary

TEST_F(E2e, AMalformedScriptEndsBeforeTheViewerStarts) {
  const Outcome r = run("click 22 21\nmove 1\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "script: line 2: move needs DX and DY\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(E2e, AKeyWaitThatTheScriptDoesNotFeedEndsWithStatus2) {
  const Outcome r = run("click 22 21\nsnap message.png\nclick 43 21\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "script: line 3: \"click 43 21\" not taken\n");
  EXPECT_TRUE(fs::exists(dir_ / "message.png"));
}

TEST_F(E2e, AMoveOnTheOptionsScreenIsNeverTaken) {
  const Outcome r = run("click 13 12\nmove 5 5\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "script: line 2: \"move 5 5\" not taken\n");
}

TEST_F(E2e, AnUnwritableSnapshotEndsWithStatus2NamingThePath) {
  const Outcome r = run("snap no/such/folder/x.png\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("script: line 1: snap: cannot write \"no/such/folder/x.png\": ", 0), 0u)
      << r.err;
}

}  // namespace
