// LoadedModel files that are meshes: the loader and the watch's reload read what the program's mesh
// reader gives in place of the file, and report its refusal as a bad file's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/loaded_model.h"
#include "tests/scratch_dir.h"
#include "tests/test_machine.h"
#include "viewer/display_modes.h"
#include "viewer/loader.h"
#include "viewer/model.h"
#include "viewer/options_screen.h"
#include "viewer/platform/model_files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSquare = "4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n5\n1 0\n2 1\n3 1\n4 1\n1 1\n";
constexpr const char* kTriangle = "3\n0 0 0\n2 0 0\n0 2 0\n4\n1 0\n2 3\n3 3\n1 3\n";
// Code page 437: 82h is "é".
constexpr const char* kReason = "caf\x82 is no mesh";

// A reader of its own: a name ending .mesh is the triangle, .bad is refused, any other no mesh.
std::vector<std::string> asked;
zel::MeshOutcome fake_reader(const std::string& path, std::string& text, std::string& reason,
                             std::string*) {
  asked.push_back(path);
  if (path.ends_with(".mesh")) {
    text = kTriangle;
    return zel::MeshOutcome::imported;
  }
  if (path.ends_with(".bad")) {
    reason = kReason;
    return zel::MeshOutcome::refused;
  }
  return zel::MeshOutcome::not_a_mesh;
}

using zel_test::loaded_model;
using zel_test::LoadedModel;

class MeshFiles : public testing::Test {
 protected:
  MeshFiles() {
    hotspots[7] = {17, 17, 3};
    zel::gmode(1);
    asked.clear();
    zel::mesh_reader = fake_reader;
  }
  ~MeshFiles() override {
    zel::mesh_reader = nullptr;
    zel::free_model();
  }

  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
  int16_t load(const std::string& path) {
    std::string record;
    record += static_cast<char>(37);
    record += static_cast<char>(path.size());
    record += path + '\0';
    return zel::loadfile(record.data(), hotspots, 0);
  }

  zel_test::TestMachine tm;
  zel::Hotspot hotspots[zel::kHotspots]{};
  zel_test::ScratchDir dir{"zel-mesh-files"};
};

TEST_F(MeshFiles, AnImportedMeshIsReadAsItsTextAtEveryOpening) {
  ASSERT_EQ(load(write("triangle.dat", kTriangle)), 0);
  const LoadedModel triangle = loaded_model();
  ASSERT_EQ(load(write("square.dat", kSquare)), 0);
  ASSERT_NE(loaded_model(), triangle);

  // No file of that name: what is read is the reader's text.
  const std::string mesh = (dir / "x.mesh").string();
  ASSERT_EQ(load(mesh), 0);
  EXPECT_EQ(loaded_model(), triangle);
  std::string why;
  ASSERT_TRUE(zel::reload_model(mesh.c_str(), 0, why)) << why;
  EXPECT_EQ(loaded_model(), triangle);
  EXPECT_EQ(asked, (std::vector<std::string>{(dir / "triangle.dat").string(),
                                             (dir / "square.dat").string(), mesh, mesh}));
  EXPECT_EQ(tm.err, "");
}

TEST_F(MeshFiles, ARefusedMeshIsAFileErrorAndTheModelStays) {
  ASSERT_EQ(load(write("square.dat", kSquare)), 0);
  const LoadedModel square = loaded_model();
  const zel::Point3* points = zel::points;
  // The file exists and is a good model: the reader's word counts.
  const std::string bad = write("y.bad", kTriangle);
  tm.host.keys.push_back(' ');

  EXPECT_EQ(load(bad), -1);

  // Named by the record's text, as the FILE field shows it.
  EXPECT_EQ(tm.err, "File error: " + bad + ": " + kReason + "\n");
  EXPECT_EQ(tm.text_at(37, 19, 12), "File error: ");
  EXPECT_NE(tm.text_at(1, 20, 80).find(kReason), std::string::npos) << tm.text_at(1, 20, 80);
  EXPECT_TRUE(tm.host.keys.empty());
  EXPECT_EQ(zel::points, points);
  EXPECT_EQ(loaded_model(), square);

  std::string why;
  EXPECT_FALSE(zel::reload_model(bad.c_str(), 0, why));
  EXPECT_EQ(why, kReason);
  EXPECT_EQ(loaded_model(), square);
}

// The browser has no reader: every name is a model file, as before meshes.
TEST_F(MeshFiles, WithoutAReaderEveryNameIsAModelFile) {
  zel::mesh_reader = nullptr;
  ASSERT_EQ(load(write("square.mesh", kSquare)), 0);
  const LoadedModel square = loaded_model();
  ASSERT_EQ(load(write("square.bad", kSquare)), 0);
  EXPECT_EQ(loaded_model(), square);
  EXPECT_EQ(zel::np, 4);
  EXPECT_TRUE(asked.empty());
}

}  // namespace
