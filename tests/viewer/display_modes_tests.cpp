#include "viewer/display_modes.h"

#include <gtest/gtest.h>

#include "viewer/adapters/adapters.h"

namespace {

using zel::ColourRoutine;
using zel::DisplayRoutine;
using zel::DrawRoutine;

struct ModeValues {
  int16_t mode;
  int16_t height;
  double width;
  int16_t xcentre, arn, ard, halfht, dist;
  ColourRoutine colour;
  DrawRoutine draw;
  DisplayRoutine display;
};

const ModeValues kModes[] = {
    {1, 350, 480.0, 400, 5, 7, 175, 1440, zel::EGAcolour, zel::EGAdraw, zel::EGAdisplay},
    {2, 200, 480.0, 240, 5, 12, 100, 1440, zel::CHIcolour, zel::CHIdraw, zel::CGAdisplay},
    {3, 200, 240.0, 120, 5, 6, 100, 720, zel::CLOcolour, zel::CLOdraw, zel::CGAdisplay},
    {4, 348, 540.0, 450, 9, 14, 174, 1620, zel::HERcolour, zel::HERdraw, zel::HERdisplay},
};

void expect_mode(const ModeValues& m) {
  EXPECT_EQ(zel::HEIGHT, m.height);
  EXPECT_EQ(zel::WIDTH, m.width);
  EXPECT_EQ(zel::XCENTRE, m.xcentre);
  EXPECT_EQ(zel::ARN, m.arn);
  EXPECT_EQ(zel::ARD, m.ard);
  EXPECT_EQ(zel::halfht, m.halfht);
  EXPECT_EQ(zel::DIST, m.dist);
  EXPECT_EQ(zel::COLOUR, m.colour);
  EXPECT_EQ(zel::DRAW, m.draw);
  EXPECT_EQ(zel::DISPLAY, m.display);
}

TEST(Gmode, SetsEveryParameterAndSlotOfTheMode) {
  // Each mode after a different one, so no value can be left over from the call before.
  for (const int16_t before : {4, 1, 2, 3}) {
    for (const ModeValues& m : kModes) {
      if (m.mode == before) continue;
      SCOPED_TRACE(testing::Message() << "mode " << m.mode << " after " << before);
      zel::gmode(before);
      zel::gmode(m.mode);
      expect_mode(m);
    }
  }
}

TEST(Gmode, OtherNumbersKeepTheEarlierValues) {
  for (const ModeValues& m : kModes) {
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
