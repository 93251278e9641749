#include "viewer/display_modes.h"

#include <gtest/gtest.h>

#include "machine/renderer.h"
#include "tests/rgb_image.h"
#include "tests/test_machine.h"
#include "viewer/adapters/adapters.h"

namespace {

using zel::ColourRoutine;
using zel::DisplayRoutine;
using zel::DrawRoutine;

// What a mode's parameters must give, from its screen: the size the display shows after
// initgraphics, where the picture is drawn, and the rows a circle of the viewport's width spans.
struct ModeScreen {
  int16_t mode;
  // CGA draws into a buffer as wide as the viewport, x counted from its left edge; the others at
  // the right of the screen, the readout's strip at the left.
  bool drawn_into_a_buffer;
  int16_t circle_half_rows;
  ColourRoutine colour;
  DrawRoutine draw;
  DisplayRoutine display;
};

const ModeScreen kModes[] = {
    {1, false, 171, zel::EGAcolour, zel::EGAdraw, zel::EGAdisplay},
    {2, true, 100, zel::CHIcolour, zel::CHIdraw, zel::CGAdisplay},
    {3, true, 100, zel::CLOcolour, zel::CLOdraw, zel::CGAdisplay},
    {4, false, 173, zel::HERcolour, zel::HERdraw, zel::HERdisplay},
};

struct ScreenSize {
  int width, height;
};

// The display's size in the mode, as the machine shows it.
ScreenSize screen_of(int16_t mode) {
  zel_test::TestMachine t;
  zel::initgraphics(mode);
  const zel_test::Image shown = zel_test::render_display(t.machine);
  return {shown.width, shown.height};
}

void expect_mode(const ModeScreen& m) {
  static const ScreenSize screens[] = {screen_of(1), screen_of(2), screen_of(3), screen_of(4)};
  const ScreenSize screen = screens[m.mode - 1];
  EXPECT_EQ(zel::HEIGHT, screen.height);
  // As wide as a 4:3 screen is high: three quarters of its width.
  EXPECT_EQ(zel::WIDTH, screen.width * 3 / 4.0);
  EXPECT_EQ(zel::XCENTRE, m.drawn_into_a_buffer ? zel::WIDTH / 2 : screen.width - zel::WIDTH / 2);
  // Rows per pixel of the viewport: near the screen's, never more, so a circle stays on it.
  const double aspect = static_cast<double>(zel::ARN) / zel::ARD;
  const double rows_per_pixel = screen.height / zel::WIDTH;
  EXPECT_LE(aspect, rows_per_pixel);
  EXPECT_NEAR(aspect, rows_per_pixel, 0.02);
  EXPECT_EQ(static_cast<int>(zel::WIDTH / 2 * zel::ARN / zel::ARD), m.circle_half_rows);
  EXPECT_EQ(zel::halfht, screen.height / 2);
  EXPECT_EQ(zel::DIST, 3 * zel::WIDTH);
  EXPECT_EQ(zel::COLOUR, m.colour);
  EXPECT_EQ(zel::DRAW, m.draw);
  EXPECT_EQ(zel::DISPLAY, m.display);
}

TEST(Gmode, SetsEveryParameterAndSlotOfTheMode) {
  // Each mode after a different one, so no value can be left over from the call before.
  for (const int16_t before : {4, 1, 2, 3}) {
    for (const ModeScreen& m : kModes) {
      if (m.mode == before) continue;
      SCOPED_TRACE(testing::Message() << "mode " << m.mode << " after " << before);
      zel::gmode(before);
      zel::gmode(m.mode);
      expect_mode(m);
    }
  }
}

TEST(Gmode, OtherNumbersKeepTheEarlierValues) {
  for (const ModeScreen& m : kModes) {
    for (const int16_t other : {0, 5, -1, 100}) {
      SCOPED_TRACE(testing::Message() << "mode " << other << " after " << m.mode);
      zel::gmode(m.mode);
      zel::gmode(other);
      expect_mode(m);
    }
  }
}

struct ColourCase {
  int16_t file_colour;
  int16_t mode_colour;
};

void expect_colours(ColourRoutine routine, std::initializer_list<ColourCase> cases) {
  for (const ColourCase& c : cases) {
    EXPECT_EQ(routine(c.file_colour), c.mode_colour) << "file colour " << c.file_colour;
  }
}

TEST(Colour, EgaKeepsTheLowFourBits) {
  expect_colours(zel::EGAcolour, {{0, 0},
                                  {1, 1},
                                  {9, 9},
                                  {15, 15},
                                  {16, 0},
                                  {17, 1},
                                  {32, 0},
                                  {-1, 15},
                                  {-16, 0},
                                  {-32768, 0},
                                  {32767, 15}});
}

TEST(Colour, CgaLowResolutionOrsTheTwoBitPairs) {
  const int16_t table[16] = {0, 1, 2, 3, 1, 1, 3, 3, 2, 3, 2, 3, 3, 3, 3, 3};
  for (int16_t c = 0; c < 16; ++c) {
    EXPECT_EQ(zel::CLOcolour(c), table[c]) << "file colour " << c;
    // Only the low four bits count.
    EXPECT_EQ(zel::CLOcolour(static_cast<int16_t>(c + 16)), table[c]) << "file colour " << c + 16;
    EXPECT_EQ(zel::CLOcolour(static_cast<int16_t>(c - 32)), table[c]) << "file colour " << c - 32;
  }
  expect_colours(zel::CLOcolour, {{16, 0}, {-1, 3}, {-16, 0}, {-32768, 0}, {32767, 3}});
}

TEST(Colour, OneColourModesPassTheFileColourOn) {
  for (const ColourRoutine routine : {zel::CHIcolour, zel::HERcolour}) {
    expect_colours(routine, {{0, 0}, {1, 1}, {5, 5}, {16, 16}, {-1, -1}, {-32768, -32768}});
  }
}

}  // namespace
