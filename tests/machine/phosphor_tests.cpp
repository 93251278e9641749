#include "machine/phosphor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "machine/renderer.h"
#include "tests/rgb_image.h"
#include "tests/test_machine.h"
#include "viewer/adapters/adapters.h"
#include "viewer/display_modes.h"

namespace {

using namespace zel::machine;
using zel_test::Image;
using zel_test::render_display;

// A chromaticity at full brightness in sRGB, white added in linear light while a primary is
// negative and the brightest primary scaled to 1: the derivation the table's comment gives.
uint32_t srgb_of(double x, double y) {
  const double big_x = x / y, big_y = 1.0, big_z = (1.0 - x - y) / y;
  double c[3] = {3.2406 * big_x - 1.5372 * big_y - 0.4986 * big_z,
                 -0.9689 * big_x + 1.8758 * big_y + 0.0415 * big_z,
                 0.0557 * big_x - 0.2040 * big_y + 1.0570 * big_z};
  const double low = std::min({c[0], c[1], c[2]});
  if (low < 0) {
    for (double& v : c) v -= low;
  }
  const double high = std::max({c[0], c[1], c[2]});
  uint32_t rgb = 0;
  for (double v : c) {
    v /= high;
    const double encoded = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    rgb = rgb << 8 | static_cast<uint32_t>(std::lround(255 * encoded));
  }
  return rgb;
}

TEST(Phosphor, ColoursFollowFromTheTubesChromaticities) {
  EXPECT_EQ(phosphor_colour(Phosphor::white), 0xFFFFFFu);
  EXPECT_EQ(phosphor_colour(Phosphor::paperwhite), srgb_of(0.270, 0.300));
  EXPECT_EQ(phosphor_colour(Phosphor::green), srgb_of(0.218, 0.712));
  EXPECT_EQ(phosphor_colour(Phosphor::amber), srgb_of(0.523, 0.469));
}

TEST(Phosphor, NamesRoundTripAndUnknownNamesAreRefused) {
  for (Phosphor p : kPhosphors) EXPECT_EQ(phosphor_named(phosphor_name(p)), p);
  EXPECT_EQ(phosphor_named("amber"), Phosphor::amber);
  EXPECT_EQ(phosphor_named("Amber"), std::nullopt);
  EXPECT_EQ(phosphor_named(""), std::nullopt);
  EXPECT_EQ(phosphor_named("paper-white"), std::nullopt);
}

TEST(Phosphor, NextVisitsEveryOneAndComesBack) {
  std::set<Phosphor> seen;
  Phosphor p = Phosphor::white;
  for (size_t i = 0; i < kPhosphors.size(); ++i) {
    seen.insert(p);
    p = next_phosphor(p);
  }
  EXPECT_EQ(seen.size(), kPhosphors.size());
  EXPECT_EQ(p, Phosphor::white);
  EXPECT_EQ(next_phosphor(Phosphor::white), Phosphor::paperwhite);
}

TEST(Phosphor, ChangingItTellsTheWindowToRedraw) {
  Machine m(zel_test::test_fonts());
  const uint64_t before = m.generation;
  m.set_phosphor(Phosphor::green);
  EXPECT_NE(m.generation, before);
  EXPECT_EQ(m.phosphor, Phosphor::green);
}

struct Probe {
  int x, y;
  bool on;
};

// One frame of a mode through the routine slots, with the readout of CGA high resolution, shown
// on each phosphor: lit pixels glow in the phosphor's colour in the two-colour modes; the colour
// modes keep their palettes whatever the phosphor.
TEST(Phosphor, PicturesOfTheTwoColourModesGlowInItsColour) {
  struct Case {
    int16_t mode;
    int16_t segment[4];
    int16_t colour;
    bool follows_phosphor;
    uint32_t lit;  // the colour of a lit pixel on the white phosphor
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {2,
       {0, 0, 479, 199},
       1,
       true,
       0xFFFFFF,
       {{160, 0, true}, {639, 199, true}, {160, 199, false}, {0, 0, false}}},
      {4,
       {180, 1, 719, 347},
       1,
       true,
       0xFFFFFF,
       {{180, 1, true}, {719, 347, true}, {180, 347, false}, {0, 11, false}}},
      {1,
       {160, 0, 639, 349},
       12,
       false,
       0xFF5555,
       {{160, 0, true}, {639, 349, true}, {160, 349, false}}},
      {3,
       {0, 0, 239, 199},
       3,
       false,
       0xFFFFFF,
       {{80, 0, true}, {319, 199, true}, {80, 199, false}}},
  };
  for (const Case& c : cases) {
    for (Phosphor p : kPhosphors) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << phosphor_name(p));
      zel_test::TestMachine t;
      t.machine.set_phosphor(p);
      std::memset(zel::scrnbuff, 0, sizeof zel::scrnbuff);
      zel::gmode(c.mode);
      zel::initgraphics(c.mode);
      const int16_t* s = c.segment;
      zel::DRAW(s[0], s[1], s[2], s[3], c.colour, 0);
      zel::DISPLAY(0);
      const Image image = render_display(t.machine);
      const uint32_t lit = c.follows_phosphor ? phosphor_colour(p) : c.lit;
      for (const Probe& probe : c.probes) {
        EXPECT_EQ(image.at(probe.x, probe.y), probe.on ? lit : 0u)
            << "at " << probe.x << "," << probe.y;
      }
    }
  }
}

// The readout's glyphs are the mode's brightest colour, which on CGA high resolution is the
// phosphor's.
TEST(Phosphor, CgaHighReadoutGlowsInItsColour) {
  zel_test::TestMachine t;
  t.machine.set_phosphor(Phosphor::amber);
  zel::gmode(2);
  zel::initgraphics(2);
  zel_test::bios_call(t.machine, 0x0E, 'X');
  const Image image = render_display(t.machine);
  std::set<uint32_t> colours;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) colours.insert(image.at(x, y));
  }
  EXPECT_EQ(colours, (std::set<uint32_t>{0x000000, phosphor_colour(Phosphor::amber)}));
}

}  // namespace
