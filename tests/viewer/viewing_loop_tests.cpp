#include "viewer/viewing_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "machine/machine.h"
#include "machine/render_graphics.h"
#include "tests/rgb_image.h"
#include "tests/test_machine.h"
#include "viewer/adapters/adapters.h"
#include "viewer/display_modes.h"
#include "viewer/model.h"
#include "viewer/platform/dos.h"
#include "viewer/platform/pc.h"
#include "viewer/projection.h"

namespace {

using namespace zel::machine;
using zel_test::Image;
using zel_test::render_cga_high;
using zel_test::render_cga_low;
using zel_test::render_ega;

// One pass of the loop as the mouse sees it: the button state of its button read and the motion
// that its motion read returns. After the last pass a button is down.
struct Pass {
  uint16_t buttons;
  int dx, dy;
};

struct Frame {
  double lat, lon;
  std::array<int16_t, 9> tr;
  int16_t page;
  int segments;
};

std::vector<Frame> frames;
int segments_drawn = 0;

void count_segment(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {
  ++segments_drawn;
}
void record_frame(int16_t page) {
  Frame f{zel::lat, zel::lon, {}, page, segments_drawn};
  std::copy(std::begin(zel::tr), std::end(zel::tr), f.tr.begin());
  frames.push_back(f);
  segments_drawn = 0;
}

// A fresh PC with a small model in place of a loaded one; the loader's globals are put back after.
class ViewingLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = {zel::np, zel::nl, zel::points, zel::pixel, zel::lines};
    zel::np = 2;
    zel::nl = 2;
    zel::points = model_;
    zel::pixel = screen_points_;
    zel::lines = records_;
    frames.clear();
    segments_drawn = 0;
  }
  void TearDown() override {
    zel::np = saved_.np;
    zel::nl = saved_.nl;
    zel::points = saved_.points;
    zel::pixel = saved_.pixel;
    zel::lines = saved_.lines;
  }

  // Runs one view in a mode whose frames are recorded instead of drawn. The view's first read of
  // the counters returns `before`, motion made before the view.
  void run_view(int16_t mode, const std::vector<Pass>& passes, std::pair<int, int> before = {}) {
    host().motions.push_back(before);
    for (const Pass& p : passes) {
      host().button_reads.push_back({0, 0, p.buttons});
      host().motions.emplace_back(p.dx, p.dy);
    }
    host().button_reads.push_back({0, 0, 1});
    zel::set_mode(mode);
    zel::DRAW = count_segment;
    zel::DISPLAY = record_frame;
    zel::drawing_page = 0;
    zel::initgraphics(mode);
    zel::view(mode, 1);
  }

  zel_test::FakeHost& host() { return pc_.host; }
  Machine& machine() { return pc_.machine; }

  zel_test::TestMachine pc_;

 private:
  struct Saved {
    int16_t np, nl;
    zel::Point3* points;
    zel::Point2* pixel;
    zel::LineRecord* lines;
  } saved_{};
  zel::Point3 model_[2] = {{-100, 0, 0}, {100, 0, 0}};
  zel::Point2 screen_points_[3] = {};
  zel::LineRecord records_[2] = {{1, 0}, {2, 1}};
};

TEST_F(ViewingLoop, FirstFrameIsOneStepOfLongitude) {
  run_view(1, {}, {300, -200});
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].lat, 0.0);
  EXPECT_EQ(frames[0].lon, 0.003);
  EXPECT_EQ(frames[0].tr, (std::array<int16_t, 9>{127, 0, 0, 0, 127, 0, 0, 0, 128}));
  EXPECT_EQ(frames[0].page, 0);
  EXPECT_EQ(frames[0].segments, 1);
  EXPECT_EQ(zel::mxfactor, 0.003);
  EXPECT_EQ(zel::myfactor, -0.003);
}

TEST_F(ViewingLoop, MotionTurnsAndPagesAlternate) {
  run_view(1, {{0, 0, 0}, {0, -1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, -10}, {0, 25, 4}});
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[1].lon, 0.0);
  EXPECT_EQ(frames[1].lat, 0.0);
  EXPECT_GT(frames[2].lat, 0.0);
  EXPECT_DOUBLE_EQ(frames[2].lat, 0.03);
  EXPECT_DOUBLE_EQ(frames[3].lon, 0.075);
  EXPECT_DOUBLE_EQ(frames[3].lat, 0.018);
  const int16_t pages[] = {0, 1, 0, 1};
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].page, pages[i]) << i;
  EXPECT_EQ(zel::drawing_page, 0);
}

TEST_F(ViewingLoop, PassesWithoutMotionDrawNothing) {
  run_view(1, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  EXPECT_EQ(frames.size(), 1u);
  EXPECT_EQ(host().button_read_count, 5);
  EXPECT_EQ(zel::drawing_page, 1);
}

TEST_F(ViewingLoop, ButtonEndsTheViewAndDropsItsMotion) {
  run_view(1, {{0, 5, 0}, {2, 40, 40}, {0, 9, 9}});
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(host().button_read_count, 2);
  EXPECT_EQ(machine().video.mode, kTextMode);
}

TEST_F(ViewingLoop, ButtonHeldAtTheStartStillGivesOneFrame) {
  run_view(2, {{1, 0, 0}});
  EXPECT_EQ(frames.size(), 1u);
  EXPECT_EQ(host().button_read_count, 1);
}

// The text of cell (column, row), 0-based, in a rendered display: the code whose glyph has the
// same pixels lit, blanks first.
std::string read_text(const Image& image, const Font& font, int column, int row, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) {
    char found = '?';
    for (int i = 0; i < 256; ++i) {
      const uint8_t code = static_cast<uint8_t>(i + 32);
      const uint8_t* glyph = font.glyph(code);
      bool same = true;
      for (int y = 0; y < font.height() && same; ++y) {
        for (int x = 0; x < 8 && same; ++x) {
          const bool lit = image.at(c * 8 + x, row * font.height() + y) != 0;
          same = lit == ((glyph[y] >> (7 - x) & 1) != 0);
        }
      }
      if (same) {
        found = static_cast<char>(code);
        break;
      }
    }
    text += found;
  }
  return text;
}

void set_video_mode(uint8_t mode) {
  Regs r;
  r.ah = 0x00;
  r.al = mode;
  zel::int86(0x10, r);
}

void select_page(uint8_t page) {
  Regs r;
  r.ah = 0x05;
  r.al = page;
  zel::int86(0x10, r);
}

std::vector<std::string> readout(const Image& image, const Font& font) {
  std::vector<std::string> rows;
  for (int row = 10; row <= 14; ++row) rows.push_back(read_text(image, font, 0, row, 11));
  return rows;
}

std::vector<std::string> expected_readout(const std::string& latitude,
                                          const std::string& longitude) {
  return {"Latitude:  ", latitude + "\xF8    ", "           ",
          "Longitude: ", longitude + "\xF8    "};
}

TEST_F(ViewingLoop, ReadoutInWholeDegrees) {
  struct Case {
    double lat, lon;
    const char* latitude;
    const char* longitude;
  };
  const Case cases[] = {
      {0.0, 0.003, "     0", "     0"},
      {-0.15, 0.3, "    -9", "    17"},
      {0.0, 4 * std::numbers::pi, "     0", "   720"},
      {std::numbers::pi, -0.0087, "   180", "     0"},
      {-0.0088, -0.0262, "    -1", "    -2"},
      {600.0, -600.0, " 32767", "-32768"},
      {571.9, -571.9, " 32767", "-32768"},
  };
  zel::set_mode(1);
  for (const Case& c : cases) {
    set_video_mode(kEgaMode);
    zel::print_readout(c.lat, c.lon, 0);
    Image image;
    render_ega(machine().ega, 0, image);
    EXPECT_EQ(readout(image, machine().fonts.text), expected_readout(c.latitude, c.longitude))
        << c.lat << " " << c.lon;
  }
}

TEST_F(ViewingLoop, ReadoutOnTheEgaPageGiven) {
  zel::set_mode(1);
  set_video_mode(kEgaMode);
  select_page(1);
  zel::print_readout(-0.15, 0.3, 1);
  Image shown;
  Image hidden;
  render_ega(machine().ega, 1, shown);
  render_ega(machine().ega, 0, hidden);
  EXPECT_EQ(readout(shown, machine().fonts.text), expected_readout("    -9", "    17"));
  EXPECT_EQ(readout(hidden, machine().fonts.text),
            std::vector<std::string>(5, std::string(11, ' ')));
}

TEST_F(ViewingLoop, ReadoutOnCgaPageZero) {
  zel::set_mode(2);
  for (const uint8_t mode : {kCgaHighMode, kCgaLowMode}) {
    set_video_mode(mode);
    zel::print_readout(-0.15, 0.3, 1);
    EXPECT_EQ(machine().video.cursor[1].row, 0) << int{mode};
    Image image;
    if (mode == kCgaHighMode) {
      render_cga_high(machine().colour, image);
    } else {
      render_cga_low(machine().colour, image);
    }
    EXPECT_EQ(readout(image, machine().fonts.small), expected_readout("    -9", "    17"))
        << int{mode};
  }
}

TEST_F(ViewingLoop, NoReadoutOnHercules) {
  zel::set_mode(4);
  set_video_mode(kEgaMode);
  zel::print_readout(-0.15, 0.3, 0);
  for (int page = 0; page < 2; ++page) {
    EXPECT_EQ(machine().video.cursor[page].row, 0);
    EXPECT_EQ(machine().video.cursor[page].column, 0);
  }
  Image image;
  render_ega(machine().ega, 0, image);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) ASSERT_EQ(image.at(x, y), 0u) << x << "," << y;
  }
}

}  // namespace
