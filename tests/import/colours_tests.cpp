#include "import/colours.h"

#include <gtest/gtest.h>

namespace {

using zel::import::Material;
using zel::import::material_colours;
using zel::import::nearest_palette_colour;
using zel::import::Rgb;

TEST(Colours, NearestOfThePaletteWithoutBlack) {
  struct Case {
    Rgb rgb;
    int colour;
  };
  const Case cases[] = {
      {{0, 0, 0xAA / 255.0}, 1},
      {{0xAA / 255.0, 0x55 / 255.0, 0}, 6},
      {{1, 1, 1}, 15},
      {{1, 1, 0x55 / 255.0}, 14},
      {{1, 0, 0}, 4},
      {{0.33, 1, 0.33}, 10},
      {{0, 0, 0}, 8},
      {{0.6, 0.6, 0.6}, 7},
      {{0.9, 0.3, 0.3}, 12},
      {{0.1, 0.1, 0.1}, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nearest_palette_colour(c.rgb), c.colour)
        << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
  }
}

TEST(Colours, MaterialsForcedAndWithout) {
  const Material materials[] = {{Rgb{1, 0, 0}}, {std::nullopt}, {Rgb{0, 0.66, 0}}};
  EXPECT_EQ(material_colours(materials, std::nullopt), (std::vector<int>{4, 15, 2}));
  EXPECT_EQ(material_colours(materials, 9), (std::vector<int>{9, 9, 9}));
}

}  // namespace
