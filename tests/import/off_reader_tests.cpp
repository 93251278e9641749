#include "import/off_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/colours.h"
#include "import/import.h"
#include "tests/import/meshes.h"
#include "tests/import/model_reading.h"

namespace {

using zel::import::Mesh;
using zel::import::read_off_text;

// The palette colour of each polygon (15 without one) and of each polyline, in the file's order.
std::vector<int> polygon_colours(const Mesh& mesh) {
  const std::vector<int> by_material = zel::import::material_colours(mesh.materials, std::nullopt);
  std::vector<int> out;
  for (const uint32_t m : mesh.polygons.materials) out.push_back(by_material.at(m));
  return out;
}

TEST(OffReader, TheShapesGeomviewAndCgalWrite) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t points;
    std::vector<std::size_t> polygon_sizes;
    std::size_t polylines;
  };
  const Case cases[] = {
      {"plain", "OFF\n4 1 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n", 4, {4}, 0},
      {"comments anywhere",
       "# made by hand\nOFF # keyword\n# counts next\n3 1 3\n0 0 0 # a point\n1 0 0\n"
       "# between\n0 1 0\n3 0 1 2 # the face\n",
       3,
       {3},
       0},
      {"counts on the keyword's line", "OFF 3 1 0\n0 0 0 1 0 0 0 1 0\n3 0 1 2\n", 3, {3}, 0},
      {"no keyword", "3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", 3, {3}, 0},
      {"a 10-gon",
       "OFF\n10 1 0\n1 0 0\n0.8 0.6 0\n0.3 0.95 0\n-0.3 0.95 0\n-0.8 0.6 0\n-1 0 0\n-0.8 -0.6 0\n"
       "-0.3 -0.95 0\n0.3 -0.95 0\n0.8 -0.6 0\n10 0 1 2 3 4 5 6 7 8 9\n",
       10,
       {10},
       0},
      {"a face over two lines", "OFF\n4 1 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1\n2 3\n", 4, {4}, 0},
      {"faces of two corners and fewer",
       "OFF\n3 4 0\n0 0 0\n1 0 0\n0 1 0\n2 0 1\n1 2\n0\n3 0 1 2\n",
       3,
       {3},
       1},
      {"normals and texture coordinates",
       "STNOFF\n3 1 0\n0 0 0 0 0 1 0 0\n1 0 0 0 0 1 1 0\n0 1 0 0 0 1 0 1\n3 0 1 2\n",
       3,
       {3},
       0},
      {"a dimension of 3", "nOFF\n3\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", 3, {3}, 0},
      {"lines that end in a carriage return alone",
       "OFF\r4 1 0\r0 0 0\r1 0 0\r1 1 0\r0 1 0\r4 0 1 2 3\r",
       4,
       {4},
       0},
      {"and in both", "OFF\r\n3 1 0\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n3 0 1 2\r\n", 3, {3}, 0},
  };
  for (const Case& c : cases) {
    const auto read = read_off_text(c.text);
    ASSERT_EQ(read.sentence(), "") << c.name;
    EXPECT_EQ(read->mesh.points.size(), c.points) << c.name;
    std::vector<std::size_t> sizes;
    for (std::size_t k = 0; k < read->mesh.polygons.size(); ++k) {
      sizes.push_back(read->mesh.polygons[k].size());
    }
    EXPECT_EQ(sizes, c.polygon_sizes) << c.name;
    EXPECT_EQ(read->mesh.polylines.size(), c.polylines) << c.name;
  }
}

TEST(OffReader, ColoursOfFacesAndPoints) {
  // Integers are on the scale 0 to 255, reals on 0 to 1; alpha is not used; a single number (a
  // colour map's index) is no colour. Colours 4 red, 1 blue, 2 green, 14 yellow, 15 white.
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> colours;
  };
  const std::string square_points = "0 0 0\n1 0 0\n1 1 0\n0 1 0\n";
  const Case cases[] = {
      {"face RGB integers", "OFF\n4 1 0\n" + square_points + "4 0 1 2 3 200 0 0\n", {4}},
      {"face RGBA reals", "OFF\n4 1 0\n" + square_points + "4 0 1 2 3 0.0 0.0 0.7 1.0\n", {1}},
      {"face colour-map index", "OFF\n4 1 0\n" + square_points + "4 0 1 2 3 5\n", {15}},
      {"no colour", "OFF\n4 1 0\n" + square_points + "4 0 1 2 3\n", {15}},
      {"point colours, their mean",
       "COFF\n4 1 0\n0 0 0 255 255 0\n1 0 0 255 255 0\n1 1 0 255 255 0\n0 1 0 255 255 0\n"
       "4 0 1 2 3\n",
       {14}},
      {"red and green corners make a yellowish mean",
       "COFF\n4 1 0\n0 0 0 1.0 0.0 0.0 1.0\n1 0 0 1.0 0.0 0.0 1.0\n1 1 0 0.0 1.0 0.0 1.0\n"
       "0 1 0 0.0 1.0 0.0 1.0\n4 0 1 2 3\n",
       {6}},
      {"the face's own colour wins over its corners'",
       "COFF\n4 1 0\n0 0 0 255 0 0\n1 0 0 255 0 0\n1 1 0 255 0 0\n0 1 0 255 0 0\n"
       "4 0 1 2 3 0 170 0\n",
       {2}},
      {"point colours after normals",
       "CNOFF\n3 1 0\n0 0 0 0 0 1 0 0 200\n1 0 0 0 0 1 0 0 200\n0 1 0 0 0 1 0 0 200\n3 0 1 2\n",
       {1}},
      {"a corner without a colour: no mean",
       "COFF\n3 1 0\n0 0 0 255 0 0\n1 0 0 255 0 0\n0 1 0\n3 0 1 2\n",
       {15}},
  };
  for (const Case& c : cases) {
    const auto read = read_off_text(c.text);
    ASSERT_EQ(read.sentence(), "") << c.name;
    EXPECT_EQ(polygon_colours(read->mesh), c.colours) << c.name;
  }
}

TEST(OffReader, WhatIsRefusedAndWhy) {
  struct Case {
    const char* name;
    std::string text;
    std::string problem;
  };
  // Spaces after a file cut short, so that its counts would fit its size.
  const std::string room(40, ' ');
  const Case cases[] = {
      {"four dimensions", "4OFF\n16 12 32\n-1 -1 -1 -1.0\n",
       "is a four-dimensional OFF file (4OFF), which has no 3D shape to draw"},
      {"a dimension of 4", "nOFF\n4\n1 0 0\n0 0 0 0\n",
       "is an OFF file of dimension 4, which has no 3D shape to draw"},
      {"binary", "OFF BINARY\n", "is a binary OFF file, which the mesh reader does not read"},
      {"a word for a number", "OFF\n3 1 0\n0 0 0\n1 x 0\n" + room,
       "has \"x\" where a number should be (line 4)"},
      {"cut short in the points", "OFF\n3 1 0\n0 0 0\n1 0 0\n" + room,
       "ends after 2 of its 3 points"},
      {"cut short in the faces", "OFF\n3 2 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
       "ends after 1 of its 2 faces"},
      {"an index past the points", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n",
       "has a face with a point it does not have"},
      {"not finite", "OFF\n3 1 0\nnan 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
       "has a point at (nan, 0, 0): coordinates must be finite"},
      {"beyond 32-bit reals", "OFF\n3 1 0\n1e39 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
       "has a point at (1e+39, 0, 0): coordinates must lie within -3.40282e+38 to "
       "3.40282e+38, the range of 32-bit reals"},
      {"just beyond them", "OFF\n3 1 0\n0 3.5e38 0\n1 0 0\n0 1 0\n3 0 1 2\n",
       "has a point at (0, 3.5e+38, 0): coordinates must lie within -3.40282e+38 to "
       "3.40282e+38, the range of 32-bit reals"},
      {"a dimension left out", "nOFF\n", "ends before the dimension its \"nOFF\" declares"},
      {"lines that end in a carriage return alone",
       "OFF\r4 1 0\r0 0 0\r1 0 0\r1 1 0\r0 1 x\r4 0 1 2 3\r",
       "has \"x\" where a number should be (line 6)"},
      {"a keyword of its own", "COFFEE\n", "has \"COFFEE\" where the OFF keyword should be"},
      {"nothing", "# only a comment\n", "is empty"},
  };
  for (const Case& c : cases) {
    const auto read = read_off_text(c.text);
    EXPECT_EQ(read.sentence(), c.problem) << c.name;
  }
}

// Geomview's cube as it ships, and the import's edge colour: an edge between two faces takes the
// colour of the one that comes first in the file, every run.
TEST(OffReader, ColouredFilesThroughTheImport) {
  const std::string path = zel_test::import_fixture("coloured_cube.off");
  const auto r = zel::import::import_mesh_file(path);
  ASSERT_TRUE(r.ok()) << r.sentence();
  EXPECT_EQ(r->summary, "8 points, 12 edges, 4 strokes, 16 records");
  const auto model = zel_test::read_model_text(r->model);
  std::map<int, int> edges_of_colour;
  for (const auto& [line, colour] : model.lines) ++edges_of_colour[colour];
  // The faces in the file's order: top red (4 edges), bottom blue (4), the four sides green,
  // each with its two vertical edges shared with other sides.
  EXPECT_EQ(edges_of_colour, (std::map<int, int>{{2, 4}, {4, 4}, {1, 4}}));
  EXPECT_EQ(zel::import::import_mesh_file(path)->model, r->model);
}

// Counts the header declares against the bytes after it (each point at least 6, each face 4),
// before anything is kept for them.
TEST(OffReader, DeclaredCountsAgainstTheFileSize) {
  struct Case {
    const char* name;
    std::string text;
    std::string problem;
  };
  const Case cases[] = {
      {"of too many points", "OFF\n3535352353 1 0\n0 0 0\n",
       "declares 3535352353 points in 25 bytes"},
      {"of too many faces", "OFF\n3 4000000 0\n0 0 0\n1 0 0\n0 1 0\n",
       "declares 3 points and 4000000 faces in 34 bytes"},
      {"counts on the keyword's line", "OFF 9999 1 0\n0 0 0\n", "declares 9999 points in 19 bytes"},
      {"comments before the counts", "# made by hand\nCOFF # colours\n# next the counts\n90 0 0\n",
       "declares 90 points in 55 bytes"},
      {"nOFF puts the dimension first", "nOFF\n3\n9000 0 0\n", "declares 9000 points in 16 bytes"},
      {"no keyword", "3535352353 1 0\n0 0 0\n", "declares 3535352353 points in 21 bytes"},
      {"a count no 64 bits hold", "OFF\n99999999999999999999999 0 0\n",
       "has \"99999999999999999999999\" where a number should be (line 2)"},
      {"a count followed by letters", "OFF\n3535352353 1smd\n0 0 0\n",
       "has \"1smd\" where a number should be (line 2)"},
  };
  for (const Case& c : cases) {
    const auto read = read_off_text(c.text);
    EXPECT_EQ(read.sentence(), c.problem) << c.name;
  }
  const std::string cube = "OFF\n8 6 12\n" + std::string(8 * 12, ' ') + std::string(6 * 10, ' ');
  EXPECT_EQ(read_off_text(cube).sentence(), "ends after 0 of its 8 points")
      << "counts that fit are read";
}

}  // namespace
