#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "machine/renderer.h"
#include "tests/rgb_image.h"
#include "tests/test_machine.h"
#include "viewer/adapters/adapters.h"
#include "viewer/display_modes.h"

namespace {

using namespace zel::machine;
using zel_test::Image;
using zel_test::render_display;

// Fills both EGA pages, all planes, with FFh through the default write state.
void fill_ega(Machine& m) {
  for (uint32_t a = 0; a < 0x10000; ++a)
    m.write_byte(kEgaPage0Segment, static_cast<uint16_t>(a), 0xFF);
}

TEST(EgaDisplay, ShowsThePageAndBlanksTheOtherPagesViewport) {
  for (const int16_t page : {0, 1}) {
    SCOPED_TRACE(page);
    zel_test::TestMachine t;
    Machine& m = t.machine;
    zel::initgraphics(1);
    fill_ega(m);
    zel::EGAdisplay(page);
    EXPECT_EQ(m.video.active_page, page);
    const uint16_t shown = page == 0 ? 0x0000 : 0x8000;
    const uint16_t other = page == 0 ? 0x8000 : 0x0000;
    for (int a = 0; a < 0x8000; ++a) {
      const bool viewport = a < 28000 && a % 80 >= 20;
      ASSERT_EQ(m.ega.planes_at(static_cast<uint16_t>(other + a)), viewport ? 0u : 0xFFFFFFFFu)
          << "other page byte " << a;
      ASSERT_EQ(m.ega.planes_at(static_cast<uint16_t>(shown + a)), 0xFFFFFFFFu)
          << "shown page byte " << a;
    }
  }
}

TEST(EgaDraw, DrawsOnThePageOfItsArgumentInItsColour) {
  zel_test::TestMachine t;
  zel::initgraphics(1);
  zel::EGAdraw(160, 0, 167, 0, 5, 0);
  zel::EGAdraw(160, 1, 167, 1, 10, 1);
  const Ega& ega = t.machine.ega;
  EXPECT_EQ(ega.planes_at(20), 0x00FF00FFu);
  EXPECT_EQ(ega.planes_at(0x8000 + 100), 0xFF00FF00u);
  EXPECT_EQ(ega.planes_at(0x8000 + 20), 0u);
  EXPECT_EQ(ega.planes_at(100), 0u);
}

TEST(GraphicsMode, EntersAndLeavesTheModeOfEachNumber) {
  struct Case {
    int16_t mode;
    uint8_t video_mode;
  };
  for (const Case& c : {Case{1, kEgaMode}, Case{2, kCgaHighMode}, Case{3, kCgaLowMode}}) {
    SCOPED_TRACE(c.mode);
    zel_test::TestMachine t;
    Machine& m = t.machine;
    m.video.active_page = 3;
    m.colour.bytes[100] = 0x55;
    m.out_word(0x3C4, 0x0302);
    zel::initgraphics(c.mode);
    EXPECT_EQ(m.video.mode, c.video_mode);
    EXPECT_EQ(m.video.active_page, 0);
    if (c.mode == 1) {
      EXPECT_EQ(m.ega.map_mask(), 0x0F);
    } else {
      EXPECT_EQ(m.colour.bytes[100], 0);
    }
    zel::exitgraphics(c.mode);
    EXPECT_EQ(m.video.mode, kTextMode);
  }
}

TEST(GraphicsMode, OtherNumbersEnterNothingAndLeaveToTextMode) {
  for (const int16_t mode : {0, 5, -1}) {
    SCOPED_TRACE(mode);
    zel_test::TestMachine t;
    Machine& m = t.machine;
    const uint64_t generation = m.generation;
    zel::initgraphics(mode);
    EXPECT_EQ(m.generation, generation);
    EXPECT_EQ(m.video.mode, kTextMode);
    zel::initgraphics(2);
    zel::exitgraphics(mode);
    EXPECT_EQ(m.video.mode, kTextMode);
  }
}

struct Probe {
  int x, y;
  uint32_t rgb;
};

void expect_probes(const Image& image, const std::vector<Probe>& probes) {
  for (const Probe& p : probes) {
    EXPECT_EQ(image.at(p.x, p.y), p.rgb) << "pixel " << p.x << "," << p.y;
  }
}

// One frame per mode through the routine slots and the display renderer, as a person would see it:
// segments at the viewport's edges and one past them, in the mode's colours.
TEST(AdapterFrames, EachModeShowsItsFrameAtItsSizeAndInItsColours) {
  struct Segment {
    int16_t x1, y1, x2, y2, colour;
  };
  struct Frame {
    int16_t mode;
    std::vector<Segment> segments;
    int width, height;
    std::vector<Probe> probes;
  };
  const Frame frames[] = {
      {1,
       {{160, 0, 639, 349, 12}, {400, 100, 400, 200, 9}, {630, 5, 640, 5, 14}},
       640,
       350,
       {{160, 0, 0xFF5555},
        {639, 349, 0xFF5555},
        {400, 150, 0x5555FF},
        {401, 150, 0},
        {639, 5, 0xFFFF55},
        {0, 6, 0},
        {159, 0, 0}}},
      {2,
       {{0, 0, 479, 199, 1}, {0, 199, 480, 199, 1}},
       640,
       200,
       {{160, 0, 0xFFFFFF}, {639, 199, 0xFFFFFF}, {160, 199, 0xFFFFFF}, {159, 0, 0}, {160, 1, 0}}},
      {3,
       {{0, 0, 240, 0, 3}, {0, 199, 239, 199, 1}, {100, 50, 100, 200, 2}},
       320,
       200,
       {{80, 0, 0xFFFFFF},
        {319, 0, 0xFFFFFF},
        {79, 0, 0},
        {80, 199, 0x55FFFF},
        {180, 199, 0xFFFFFF},
        {180, 100, 0xFF55FF},
        {180, 49, 0}}},
      {4,
       {{180, 1, 719, 347, 1}, {700, 10, 720, 10, 1}},
       720,
       348,
       {{180, 1, 0xFFFFFF}, {719, 347, 0xFFFFFF}, {181, 1, 0}, {719, 10, 0xFFFFFF}, {0, 11, 0}}},
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(testing::Message() << "mode " << f.mode);
    zel_test::TestMachine t;
    std::memset(zel::scrnbuff, 0, sizeof zel::scrnbuff);
    zel::gmode(f.mode);
    zel::initgraphics(f.mode);
    for (const Segment& s : f.segments) zel::DRAW(s.x1, s.y1, s.x2, s.y2, s.colour, 0);
    zel::DISPLAY(0);
    const Image image = render_display(t.machine);
    ASSERT_EQ(image.width, f.width);
    ASSERT_EQ(image.height, f.height);
    expect_probes(image, f.probes);
  }
}

TEST(AdapterFrames, EgaSecondFrameReplacesTheFirstOnTheOtherPage) {
  zel_test::TestMachine t;
  zel::gmode(1);
  zel::initgraphics(1);
  zel::DRAW(160, 0, 639, 349, 12, 0);
  zel::DISPLAY(0);
  zel::DRAW(160, 349, 639, 0, 2, 1);
  zel::DISPLAY(1);
  expect_probes(render_display(t.machine), {{160, 349, 0x00AA00}, {160, 0, 0}, {639, 349, 0}});
  // The third frame goes back to page 0, blanked by the second frame's presentation.
  zel::DRAW(400, 0, 400, 349, 15, 0);
  zel::DISPLAY(0);
  expect_probes(render_display(t.machine),
                {{400, 100, 0xFFFFFF}, {160, 0, 0}, {160, 349, 0}, {639, 349, 0}});
}

TEST(AdapterFrames, HerculesFrameIsHiddenUntilItsDisplay) {
  zel_test::TestMachine t;
  zel::gmode(4);
  zel::initgraphics(4);
  zel::DRAW(180, 1, 719, 347, 1, 0);
  expect_probes(render_display(t.machine), {{180, 1, 0}, {719, 347, 0}});
  zel::DISPLAY(0);
  expect_probes(render_display(t.machine), {{180, 1, 0xFFFFFF}, {719, 347, 0xFFFFFF}});
}

}  // namespace
