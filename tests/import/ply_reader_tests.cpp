#include "import/ply_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "import/colours.h"
#include "import/import.h"
#include "tests/import/meshes.h"
#include "tests/import/model_reading.h"

namespace {

using zel::import::Mesh;
using zel::import::read_ply_bytes;

std::vector<int> polygon_colours(const Mesh& mesh) {
  const std::vector<int> by_material = zel::import::material_colours(mesh.materials, std::nullopt);
  std::vector<int> out;
  for (const uint32_t m : mesh.polygons.materials) out.push_back(by_material.at(m));
  return out;
}

std::vector<std::vector<uint32_t>> polygons_of(const Mesh& mesh) {
  std::vector<std::vector<uint32_t>> out;
  for (std::size_t k = 0; k < mesh.polygons.size(); ++k) {
    out.emplace_back(mesh.polygons[k].begin(), mesh.polygons[k].end());
  }
  return out;
}

constexpr const char* kSquareHeader =
    "ply\nformat ascii 1.0\ncomment a square\nelement vertex 4\nproperty float x\n"
    "property float y\nproperty float z\n";

TEST(PlyReader, ColoursOfFacesAndPointsOnTheirTypesScale) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> colours;
  };
  const std::string face_list = "element face 1\nproperty list uchar int vertex_indices\n";
  const std::string points = "0 0 0\n1 0 0\n1 1 0\n0 1 0\n";
  const Case cases[] = {
      {"no colour", kSquareHeader + face_list + "end_header\n" + points + "4 0 1 2 3\n", {15}},
      {"a face's bytes",
       kSquareHeader + face_list +
           "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n" + points +
           "4 0 1 2 3 0 0 200\n",
       {1}},
      {"a face's reals",
       kSquareHeader + face_list +
           "property float red\nproperty float green\nproperty float blue\nend_header\n" + points +
           "4 0 1 2 3 0.0 0.7 0.0\n",
       {2}},
      {"points' 16-bit colours, their mean",
       std::string("ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
                   "property float z\nproperty ushort diffuse_red\nproperty ushort diffuse_green\n"
                   "property ushort diffuse_blue\n") +
           face_list + "end_header\n0 0 0 65535 65535 0\n1 0 0 65535 65535 0\n" +
           "1 1 0 65535 65535 0\n0 1 0 65535 65535 0\n4 0 1 2 3\n",
       {14}},
      {"the face's own colour wins",
       std::string("ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
                   "property float z\nproperty uchar red\nproperty uchar green\n"
                   "property uchar blue\n") +
           face_list +
           "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n"
           "0 0 0 255 0 0\n1 0 0 255 0 0\n1 1 0 255 0 0\n0 1 0 255 0 0\n4 0 1 2 3 0 170 0\n",
       {2}},
  };
  for (const Case& c : cases) {
    const auto read = read_ply_bytes(c.text);
    ASSERT_EQ(read.sentence(), "") << c.name;
    EXPECT_EQ(polygon_colours(read->mesh), c.colours) << c.name;
  }
}

// A number's bytes at the end of a binary PLY body, in its byte order.
template <typename T>
void append_bytes(std::string& out, T value, bool big_endian) {
  char raw[sizeof value];
  std::memcpy(raw, &value, sizeof value);
  if (big_endian == (std::endian::native == std::endian::little)) {
    for (std::size_t i = 0; i < sizeof value / 2; ++i) std::swap(raw[i], raw[sizeof value - 1 - i]);
  }
  out.append(raw, sizeof value);
}

// The same triangle and colour in binary, both byte orders, with properties read past.
std::string binary_triangle(bool big_endian) {
  std::string out = std::string("ply\nformat ") +
                    (big_endian ? "binary_big_endian" : "binary_little_endian") +
                    " 1.0\nelement vertex 3\nproperty double x\nproperty float y\n"
                    "property int16 z\nproperty uchar flags\n"
                    "element face 1\nproperty list uint8 uint32 vertex_indices\n"
                    "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n";
  const auto put = [&](const auto value) { append_bytes(out, value, big_endian); };

  const double xs[3] = {0, 2, 0};
  const float ys[3] = {0, 0, 3};
  for (int k = 0; k < 3; ++k) {
    put(xs[k]);
    put(ys[k]);
    put(int16_t{-4});
    put(uint8_t{7});
  }
  put(uint8_t{3});
  for (const uint32_t i : {0u, 1u, 2u}) put(i);
  for (const uint8_t c : {255, 255, 85}) put(c);
  return out;
}

TEST(PlyReader, BinaryInEitherByteOrder) {
  for (const bool big : {false, true}) {
    const auto read = read_ply_bytes(binary_triangle(big));
    ASSERT_EQ(read.sentence(), "") << big;
    EXPECT_EQ(read->mesh.points,
              (std::vector<zel::import::Point>{{0, 0, -4}, {2, 0, -4}, {0, 3, -4}}));
    EXPECT_EQ(polygons_of(read->mesh), (std::vector<std::vector<uint32_t>>{{0, 1, 2}}));
    EXPECT_EQ(polygon_colours(read->mesh), std::vector<int>{14});
  }
  std::string cut = binary_triangle(false);
  cut.resize(cut.size() - 5);
  EXPECT_EQ(read_ply_bytes(cut).sentence(), "ends after 0 of its 1 faces");
}

// 16-bit colours are on the scale 0 to 65535, unsigned: 32768 is half of full red (dark red, 4),
// where a signed reading would make it negative (nearest to blue, 1).
TEST(PlyReader, SixteenBitColoursAtMidScale) {
  std::string bytes =
      "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\n"
      "property float y\nproperty float z\nproperty ushort red\nproperty ushort green\n"
      "property ushort blue\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n";
  const auto put = [&](const auto value) { append_bytes(bytes, value, false); };
  const float corners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  for (const auto& corner : corners) {
    for (const float c : corner) put(c);
    for (const uint16_t c : {uint16_t{32768}, uint16_t{0}, uint16_t{0}}) put(c);
  }
  put(uint8_t{3});
  for (const int32_t i : {0, 1, 2}) put(i);
  const auto read = read_ply_bytes(bytes);
  ASSERT_EQ(read.sentence(), "");
  EXPECT_EQ(polygon_colours(read->mesh), std::vector<int>{4});
}

TEST(PlyReader, StripsAndEdges) {
  const std::string text = std::string(kSquareHeader) +
                           "element tristrips 1\nproperty list int int vertex_indices\n"
                           "element edge 1\nproperty int vertex1\nproperty int vertex2\n"
                           "end_header\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n5 0 1 2 -1 3\n0 3\n";
  const auto read = read_ply_bytes(text);
  ASSERT_EQ(read.sentence(), "");
  // The strip 0 1 2 (then a restart before a strip of one point, which has no triangle).
  EXPECT_EQ(polygons_of(read->mesh), (std::vector<std::vector<uint32_t>>{{0, 1, 2}}));
  ASSERT_EQ(read->mesh.polylines.size(), 1u);
  EXPECT_EQ(std::vector<uint32_t>(read->mesh.polylines[0].begin(), read->mesh.polylines[0].end()),
            (std::vector<uint32_t>{0, 3}));
  // An edge element that names one end only has no line (found by fuzzing).
  const std::string one_end = std::string(kSquareHeader) +
                              "element edge 1\nproperty int vertex1\nend_header\n"
                              "0 0 0\n1 0 0\n0 1 0\n1 1 0\n2\n";
  const auto half = read_ply_bytes(one_end);
  EXPECT_EQ(half.sentence(), "");
  EXPECT_EQ(half->mesh.polylines.size(), 0u);
  const std::string strip = std::string(kSquareHeader) +
                            "element tristrips 1\nproperty list int int vertex_indices\n"
                            "end_header\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n4 0 1 2 3\n";
  // The second triangle turned, so both wind alike.
  EXPECT_EQ(polygons_of(read_ply_bytes(strip)->mesh),
            (std::vector<std::vector<uint32_t>>{{0, 1, 2}, {1, 3, 2}}));
}

TEST(PlyReader, WhatIsRefusedAndWhy) {
  struct Case {
    const char* name;
    std::string text;
    std::string problem;
  };
  const std::string faces = "element face 1\nproperty list uchar int vertex_indices\nend_header\n";
  // Spaces after a body cut short, so that its counts would fit its size.
  const std::string room(60, ' ');
  const Case cases[] = {
      {"no end of the header", "ply\nformat ascii 1.0\nelement vertex 1\n",
       "has a header without end_header"},
      {"an unknown type", "ply\nformat ascii 1.0\nelement vertex 1\nproperty real x\nend_header\n",
       "has a property of the type \"real\", which PLY does not have"},
      {"an unknown format", "ply\nformat binary 1.0\nend_header\n",
       "has the format \"binary\", which PLY does not have"},
      {"an index past the points", kSquareHeader + faces + "0 0 0\n1 0 0\n1 1 0\n0 1 0\n3 0 1 4\n",
       "has a face with a point it does not have"},
      {"a word for a number", kSquareHeader + faces + "0 0 0\n1 x 0\n" + room,
       "has \"x\" where a number should be"},
      {"cut short", kSquareHeader + faces + "0 0 0\n1 0 0\n" + room,
       "ends after 2 of its 4 vertices"},
      {"not finite", kSquareHeader + faces + "0 0 inf\n" + room,
       "has a point at (0, 0, inf): coordinates must be finite"},
      {"too large for a 32-bit real", kSquareHeader + faces + "0 3.5e38 0\n" + room,
       "has a point at (0, 3.5e+38, 0): coordinates must lie within -3.40282e+38 to 3.40282e+38, "
       "the range of 32-bit reals"},
      {"a list's count of a type PLY lacks",
       std::string(kSquareHeader) +
           "element face 1\nproperty list uint64 int vertex_indices\nend_header\n",
       "has a property of the type \"uint64\", which PLY does not have"},
      {"an edge's point one past the last",
       std::string(kSquareHeader) +
           "element edge 1\nproperty int vertex1\nproperty int vertex2\nend_header\n" +
           "0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 4\n",
       "has an edge with a point it does not have"},
  };
  for (const Case& c : cases) {
    const auto read = read_ply_bytes(c.text);
    EXPECT_EQ(read.sentence(), c.problem) << c.name;
  }
}

// A tetrahedron as CGAL writes it: colours per point and per face, and an edge element; the faces'
// colours win, and each edge takes the colour of the first face in the file that has it.
TEST(PlyReader, CgalsColouredTetrahedronThroughTheImport) {
  const std::string path = zel_test::import_fixture("coloured_tetra.ply");
  const auto r = zel::import::import_mesh_file(path);
  ASSERT_TRUE(r.ok()) << r.sentence();
  const auto model = zel_test::read_model_text(r->model);
  std::map<int, int> edges_of_colour;
  for (const auto& [line, colour] : model.lines) ++edges_of_colour[colour];
  // Faces red (4: three edges), green (2: two left), blue (1: one left), magenta (none left).
  EXPECT_EQ(edges_of_colour, (std::map<int, int>{{4, 3}, {2, 2}, {1, 1}}));
}

// Elements the header declares against the bytes after it (in binary each at least its
// properties' size, a list its count's; in text two bytes a property), before anything is kept.
TEST(PlyReader, DeclaredCountsAgainstTheFileSize) {
  struct Case {
    const char* name;
    std::string text;
    std::string problem;
  };
  const Case cases[] = {
      {"text of too many vertices",
       "ply\nformat ascii 1.0\nelement vertex 30\nproperty float x\nproperty float y\n"
       "property float z\nend_header\n0 0 0\n",
       "declares 30 vertices in 107 bytes"},
      {"binary of too many faces",
       "ply\r\nformat binary_little_endian 1.0\r\nelement vertex 1\r\nproperty double x\r\n"
       "element face 100\r\nproperty list uchar int vertex_indices\r\nend_header\r\n" +
           std::string(8 + 99, '\0'),
       "declares 1 vertex and 100 faces in 252 bytes"},
      {"an element of no properties",
       "ply\nformat binary_big_endian 1.0\nelement nothing 4000000000\nend_header\n",
       "declares 4000000000 'nothing' elements in 71 bytes"},
      {"a header that never ends", "ply\nformat ascii 1.0\ncomment " + std::string(70000, 'x'),
       "has a header without end_header"},
      {"end_header within a word", "ply\nformat ascii 1.0\nelemend_header\n0 0 0\n",
       "has a header without end_header"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_ply_bytes(c.text).sentence(), c.problem) << c.name;
  }
  const std::string fits =
      "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
      "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
      "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
  EXPECT_TRUE(read_ply_bytes(fits).ok());
}

}  // namespace
