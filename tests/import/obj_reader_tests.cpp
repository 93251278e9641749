#include "import/obj_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "import/assimp_reader.h"
#include "import/import.h"
#include "tests/import/meshes.h"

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
  int compared = 0;
  for (const std::string& path : obj_files()) {
    const auto theirs = read_mesh_file(path);
    const auto ours = read_obj_file(path);
    const auto their_model = import_mesh(theirs.mesh, ImportOptions{}, path);
    const auto our_model = import_mesh(ours.mesh, ImportOptions{}, path);
    // A file in UTF-16 the library turns to UTF-8 and then finds nothing in; ours reads its box.
    if (path == test_model("OBJ/box_UTF16BE.obj")) {
      EXPECT_EQ(our_model.summary, path + ": 8 points, 12 edges, 4 strokes, 16 records");
      continue;
    }
    if (!theirs.problem.empty() || !their_model.problem.empty()) {
      EXPECT_FALSE(!ours.problem.empty() ? false : our_model.problem.empty())
          << path << ": the library refused it (" << theirs.problem << their_model.problem
          << "), ours gave " << our_model.summary;
      continue;
    }
    EXPECT_EQ(ours.problem, "") << path;
    EXPECT_EQ(our_model.summary, their_model.summary) << path;
    EXPECT_TRUE(our_model.model == their_model.model) << path;
    EXPECT_EQ(ours.notes, theirs.notes) << path;
    ++compared;
  }
  EXPECT_GT(compared, 25);
}

}  // namespace
