#include "import/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "import/colours.h"

namespace {

using zel::import::Mesh;
using zel::import::MeshBuilder;
using zel::import::Rgb;

// The one rule of a face's colour for every reader that builds: its own, else its corners' mean
// when each corner has one, else none (15).
TEST(MeshBuilder, AFacesColourIsItsOwnElseEveryCornersMean) {
  const Rgb red{1, 0, 0};
  const Rgb blue{0, 0, 1};
  struct Case {
    const char* name;
    std::vector<std::optional<Rgb>> corners;
    std::optional<Rgb> own;
    int colour;
  };
  const Case cases[] = {
      {"no colour", {std::nullopt, std::nullopt, std::nullopt}, std::nullopt, 15},
      {"its own", {std::nullopt, std::nullopt, std::nullopt}, blue, 1},
      {"its own over its corners'", {red, red, red}, blue, 1},
      {"the corners' mean", {red, red, Rgb{0.4, 0, 0}}, std::nullopt, 4},
      {"a corner without one: none", {red, red, std::nullopt}, std::nullopt, 15},
  };
  for (const Case& c : cases) {
    Mesh mesh;
    MeshBuilder build(mesh);
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(build.add_point(k, k * k, 0, c.corners[k]).ok());
    const uint32_t face[] = {0, 1, 2};
    build.add_face(face, c.own);
    ASSERT_EQ(mesh.polygons.size(), 1u) << c.name;
    const auto colours = zel::import::material_colours(mesh.materials, std::nullopt);
    EXPECT_EQ(colours.at(mesh.polygons.materials[0]), c.colour) << c.name;
  }
}

TEST(MeshBuilder, LinesOfTwoCornersAndPointsItRefuses) {
  Mesh mesh;
  MeshBuilder build(mesh);
  ASSERT_TRUE(build.add_point(0, 0, 0).ok());
  ASSERT_TRUE(build.add_point(1, 0, 0).ok());
  const uint32_t line[] = {0, 1};
  build.add_face(line, std::nullopt);
  build.add_face(std::span(line, 1), std::nullopt);
  EXPECT_EQ(mesh.polylines.size(), 1u);
  EXPECT_EQ(mesh.polygons.size(), 0u);
  EXPECT_EQ(build.add_point(0, 3.5e38, 0).sentence(),
            "has a point at (0, 3.5e+38, 0): coordinates must lie within -3.40282e+38 to "
            "3.40282e+38, the range of 32-bit reals");
  EXPECT_EQ(build.add_point(NAN, 0, 0).sentence(),
            "has a point at (nan, 0, 0): coordinates must be finite");
  EXPECT_EQ(build.points(), 2u);
}

}  // namespace
