#include "import/obj_reader.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "import/assimp_reader.h"
#include "import/colours.h"
#include "import/import.h"
#include "tests/import/meshes.h"
#include "tests/scratch_dir.h"

namespace {

using zel::import::import_mesh;
using zel::import::ImportOptions;
using zel::import::read_mesh_file;
using zel::import::read_obj_file;
using zel_test::import_fixture;
using zel_test::test_model;

// Every OBJ file of the test models and of our fixtures, and the bunny.
std::vector<std::string> obj_files() {
  std::vector<std::string> paths = {"/usr/share/glmark2/models/bunny.obj"};
  for (const std::string& folder : {test_model("OBJ"), test_model("invalid"),
                                    std::string(ZEL_SOURCE_DIR) + "/tests/import/fixtures"}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".obj") paths.push_back(entry.path().string());
    }
  }
  return paths;
}

// Ours gives the model file the import library's reading gave, byte for byte, or the same
// refusal, for every OBJ file the suite knows.
TEST(ObjReader, GivesTheModelOfTheLibrarysReading) {
  // The read and then the import, or the first problem of the two.
  const auto import_read = [](const zel::import::Result<zel::import::MeshRead>& read) {
    return read.ok() ? import_mesh(read->mesh) : zel::import::ImportResult(read.problem());
  };
  int compared = 0;
  for (const std::string& path : obj_files()) {
    const auto theirs = read_mesh_file(path);
    const auto ours = read_obj_file(path);
    const auto their_model = import_read(theirs);
    const auto our_model = import_read(ours);
    // A file in UTF-16 the library turns to UTF-8 and then finds nothing in; ours reads its box.
    if (path == test_model("OBJ/box_UTF16BE.obj")) {
      ASSERT_TRUE(our_model.ok()) << our_model.sentence();
      EXPECT_EQ(our_model->summary, "8 points, 12 edges, 4 strokes, 16 records");
      continue;
    }
    if (!their_model.ok()) {
      EXPECT_EQ(our_model.sentence(), their_model.sentence()) << path;
      continue;
    }
    ASSERT_TRUE(our_model.ok()) << path << ": " << our_model.sentence();
    EXPECT_EQ(our_model->summary, their_model->summary) << path;
    EXPECT_TRUE(our_model->model == their_model->model) << path;
    EXPECT_EQ(ours->notes, theirs->notes) << path;
    ++compared;
  }
  EXPECT_GT(compared, 25);
}

// The mesh's polygons and polylines by the positions of their corners, in order.
std::vector<std::vector<zel::import::Point>> lists_of(const zel::import::Mesh& mesh,
                                                      const zel::import::IndexLists& lists) {
  std::vector<std::vector<zel::import::Point>> out;
  for (std::size_t k = 0; k < lists.size(); ++k) {
    out.emplace_back();
    for (const uint32_t p : lists[k]) out.back().push_back(mesh.points[p]);
  }
  return out;
}

TEST(ObjReader, IndicesBackwardsForwardsAndInAnyForm) {
  zel_test::ScratchDir dir;
  const std::string path = (dir / "m.obj").string();
  const auto read = zel::import::read_obj_text(
      "v 0 0 0\nv 1 0 0\nf -2/1 -1//3 3/7/1 \\\n 4\nv 1 1 0\nv 0 1 0\nl 1 2 3\nf 1 2\n", path);
  ASSERT_EQ(read.sentence(), "");
  using P = zel::import::Point;
  EXPECT_EQ(lists_of(read->mesh, read->mesh.polygons),
            (std::vector<std::vector<P>>{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}));
  // Each segment of a polyline is a line of its own, as the library gives them; so is a face of
  // two corners.
  EXPECT_EQ(lists_of(read->mesh, read->mesh.polylines),
            (std::vector<std::vector<P>>{
                {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{0, 0, 0}, {1, 0, 0}}}));
}

TEST(ObjReader, WhatIsRefusedAndWhy) {
  struct Case {
    const char* name;
    std::string text;
    std::string problem;
  };
  const std::string points = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
  const Case cases[] = {
      {"an index of 0", points + "f 0 1 2\n", "cannot be read as OBJ: invalid face index"},
      {"a lone minus", points + "f 1 - 2\n", "cannot be read as OBJ: invalid face index"},
      {"a lone plus", points + "f 1 2 +\n", "cannot be read as OBJ: invalid face index"},
      {"a word", points + "f 1 2 x\n", "cannot be read as OBJ: invalid face index"},
      {"past the points", points + "f 1 2 4\n", "cannot be read as OBJ: vertex index out of range"},
      {"back past the first", points + "f 1 2 -4\n",
       "cannot be read as OBJ: vertex index out of range"},
      {"an index of 20 digits, past 2^64", points + "f 1 2 18446744073709551617\n",
       "cannot be read as OBJ: vertex index out of range"},
      {"a word for a coordinate", "v 0 x 0\n" + points + "f 1 2 3\n",
       "has \"x\" where a number should be (line 1)"},
      {"two coordinates", points + "v 1 1\nf 1 2 3\n", "has a point of 2 numbers (line 4)"},
      {"not finite", points + "v 1 nan 0\nf 1 2 4\n",
       "has a point at (1, nan, 0): coordinates must be finite"},
      {"too large for a 32-bit real", points + "v 1 3.5e38 0\nf 1 2 4\n",
       "has a point at (1, 3.5e+38, 0): coordinates must lie within -3.40282e+38 to 3.40282e+38, "
       "the range of 32-bit reals"},
      {"a weight of 0", points + "v 1 1 1 0\nf 1 2 4\n",
       "has a point whose weight w is 0 (line 4)"},
      {"too small", "v 0 0 0\nf 1 1\n", "is too small to be an OBJ file"},
  };
  for (const Case& c : cases) {
    const auto read = zel::import::read_obj_text(c.text, "/nowhere/m.obj");
    EXPECT_EQ(read.sentence(), c.problem) << c.name;
  }
}

// Coordinates read as the library reads them, which the model files of OBJ meshes have always
// had: within a unit in the last place of the nearest 32-bit real, and equal to it for decimals
// of a few digits; long decimals of 19 to 21 digits, past 2^64, too.
TEST(ObjReader, CoordinatesAsTheLibraryReadsThem) {
  const char* decimals[] = {"0.5",
                            "-1.25",
                            "3",
                            "1e2",
                            "2.e1",
                            "1.98749",
                            "0.123456789012345678901",
                            "12345678901234567890",
                            "123456789012345678901",
                            "1234567890123456789.5",
                            "-0.000001"};
  for (const char* d : decimals) {
    const auto read = zel::import::read_obj_text(
        std::string("v ") + d + " 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n", "/nowhere/m.obj");
    ASSERT_EQ(read.sentence(), "") << d;
    float nearest = 0.0f;
    const std::string text = d;
    std::from_chars(text.data(), text.data() + text.size(), nearest);
    const float x = read->mesh.points[0].x;
    EXPECT_LE(std::fabs(x - nearest), std::fabs(nearest) * 1.2e-7f + 1e-30f) << d;
    if (text.size() <= 5) {
      EXPECT_EQ(x, nearest) << d;
    }
  }
}

// The material in use when each face is read; faces before any usemtl and of a material no file
// defines have none, a material defined without Kd the library's 0.6 grey, "Kd r" is a grey.
TEST(ObjReader, MaterialsOfTheFacesAsTheyComeAndTheirFiles) {
  zel_test::ScratchDir dir;
  std::ofstream(dir / "m.mtl") << "newmtl red\nKd 1 0 0\nnewmtl plain\nnewmtl grey\nKd 0.4\n";
  const std::string path = (dir / "m.obj").string();
  std::string text = "mtllib m.mtl\n";
  for (int k = 0; k < 5; ++k) {
    text += "v " + std::to_string(3 * k) + " 0 0\nv " + std::to_string(3 * k + 1) + " 0 0\nv " +
            std::to_string(3 * k) + " 1 0\n";
  }
  text +=
      "f 1 2 3\nusemtl red\nf 4 5 6\nusemtl plain\nf 7 8 9\nusemtl grey\nf 10 11 12\n"
      "usemtl gone\nf 13 14 15\n";
  const auto read = zel::import::read_obj_text(text, path);
  ASSERT_EQ(read.sentence(), "");
  EXPECT_TRUE(read->notes.empty());
  const std::vector<int> colours =
      zel::import::material_colours(read->mesh.materials, std::nullopt);
  std::vector<int> of_faces;
  for (const uint32_t m : read->mesh.polygons.materials) of_faces.push_back(colours.at(m));
  EXPECT_EQ(of_faces, (std::vector<int>{15, 4, 7, 8, 15}));
}

// A material file outside the mesh's folder is not opened, and is the same note as a missing one.
TEST(ObjReader, MaterialFilesOnlyInTheMeshsFolder) {
  zel_test::ScratchDir dir;
  std::filesystem::create_directory(dir / "mesh");
  std::ofstream(dir / "outside.mtl") << "newmtl red\nKd 1 0 0\n";
  const std::string square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nusemtl red\nf 1 2 3\n";
  struct Case {
    std::string mtllib;
    std::string note;
  };
  const Case cases[] = {
      {"../outside.mtl",
       "material file \"../outside.mtl\" is outside the mesh's folder; lines in colour 15"},
      {(dir / "outside.mtl").string(), "material file \"" + (dir / "outside.mtl").string() +
                                           "\" is outside the mesh's folder; lines in colour 15"},
      {"gone.mtl", "material file \"gone.mtl\" not found; lines in colour 15"},
  };
  for (const Case& c : cases) {
    const auto read = zel::import::read_obj_text("mtllib " + c.mtllib + "\n" + square,
                                                 (dir / "mesh/m.obj").string());
    ASSERT_EQ(read.sentence(), "") << c.mtllib;
    ASSERT_EQ(read->notes.size(), 1u) << c.mtllib;
    EXPECT_EQ(zel::import::note_sentence(read->notes[0], 15), c.note);
    EXPECT_EQ(zel::import::material_colours(read->mesh.materials, std::nullopt)
                  .at(read->mesh.polygons.materials.at(0)),
              15)
        << c.mtllib;
  }
}

}  // namespace
