// A mesh reads nothing outside its folder: crafted glTF and OBJ files that name a file outside
// (by "..", by a symbolic link in the folder, by an absolute name) are refused or lose their
// material, through zelimport and through zel, and the outside file's bytes never reach a model.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <assimp/IOStream.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "import/confined_files.h"
#include "import/import.h"
#include "tests/child_process.h"
#include "tests/import/model_reading.h"
#include "tests/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using zel::import::import_mesh_file;
using zel_test::run_child;

// The triangle of the outside file: numbers no mesh inside holds.
constexpr float kSecret[9] = {7, 8, 9, 10, 11, 12, 13, 14, 16};

std::string gltf_with_buffer(const std::string& uri) {
  return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
         R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
         R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
         R"("min":[7,8,9],"max":[13,14,16]}],"bufferViews":[{"buffer":0,"byteLength":36}],)"
         R"("buffers":[{"uri":")" +
         uri + R"(","byteLength":36}]})";
}

constexpr const char* kSquareObj = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nusemtl red\nf 1 2 3 4\n";
constexpr const char* kRedMaterial = "newmtl red\nKd 1 0 0\n";

class Confined : public ::testing::Test {
 protected:
  Confined() {
    fs::create_directories(mesh_dir_ / "sub");
    std::ofstream(dir_ / "secret.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(kSecret), sizeof kSecret);
    fs::copy_file(dir_ / "secret.bin", mesh_dir_ / "sub" / "inside.bin");
    std::ofstream(dir_ / "secret.mtl") << kRedMaterial;
    std::ofstream(mesh_dir_ / "sub" / "inside.mtl") << kRedMaterial;
  }
  void TearDown() override {
    if (HasFailure()) dir_.keep();
  }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(mesh_dir_ / name, std::ios::binary) << text;
    return (mesh_dir_ / name).string();
  }
  void link(const std::string& name, const fs::path& target) const {
    fs::create_symlink(target, mesh_dir_ / name);
  }

  zel_test::ScratchDir dir_{"zel-confined"};
  fs::path mesh_dir_ = dir_ / "mesh";
};

TEST_F(Confined, GeometryOutsideTheFolderIsARefusalThatNamesIt) {
  fs::copy_file(mesh_dir_ / "sub" / "inside.bin", mesh_dir_ / "sub" / "in side.bin");
  fs::copy_file(mesh_dir_ / "sub" / "inside.bin", mesh_dir_ / "sub" / "lit%20eral.bin");
  link("link.bin", dir_ / "secret.bin");
  link("sub_link", dir_.path());
  const std::string absolute = (dir_ / "secret.bin").string();
  struct Case {
    std::string uri;
    std::string reason;  // empty: read
  };
  const Case cases[] = {
      {"../secret.bin", "refers to \"../secret.bin\", outside the mesh's folder"},
      {"sub/../../secret.bin", "refers to \"sub/../../secret.bin\", outside the mesh's folder"},
      {"link.bin", "refers to \"link.bin\", outside the mesh's folder"},
      {"sub_link/secret.bin", "refers to \"sub_link/secret.bin\", outside the mesh's folder"},
      {absolute, "refers to \"" + absolute + "\", outside the mesh's folder"},
      {"missing.bin", "refers to \"missing.bin\", which is not found"},
      {"sub/inside.bin", ""},
      {"./sub/../sub/inside.bin", ""},
      // A glTF URI is percent-encoded ("in%20side.bin" for "in side.bin", as exporters write a
      // name with a space); the decoded name is held in the folder as any other.
      {"sub/in%20side.bin", ""},
      {"sub/lit%20eral.bin", ""},
      {"%2E%2E/secret.bin", "refers to \"%2E%2E/secret.bin\", outside the mesh's folder"},
      {"sub%2F..%2F..%2Fsecret.bin",
       "refers to \"sub%2F..%2F..%2Fsecret.bin\", outside the mesh's folder"},
      {"sub/in%2", "refers to \"sub/in%2\", which is not found"},
      {"sub/in%zzside.bin", "refers to \"sub/in%zzside.bin\", which is not found"},
  };
  for (const Case& c : cases) {
    const std::string path = write("x.gltf", gltf_with_buffer(c.uri));
    const auto r = import_mesh_file(path);
    if (c.reason.empty()) {
      EXPECT_TRUE(r.ok()) << c.uri << ": " << r.sentence();
      const auto model = zel_test::read_model_text(r->model);
      EXPECT_EQ(model.points.size(), 3u) << c.uri;
    } else {
      EXPECT_FALSE(r.ok()) << c.uri;
      EXPECT_EQ(r.sentence(), c.reason);
    }
  }
}

// A buffer in a data: URI is in the file itself, and one that declares more bytes than its text
// holds is refused before anything of that size is made.
TEST_F(Confined, ABufferInADataUriIsBoundedByTheFile) {
  const std::string data =
      "data:application/octet-stream;base64,AADgQAAAAEEAABBBAAAgQQAAMEEAAEBB"
      "AABQQQAAYEEAAIBB";
  const std::string path = write("x.gltf", gltf_with_buffer(data));
  const auto r = import_mesh_file(path);
  ASSERT_TRUE(r.ok()) << r.sentence();
  EXPECT_NE(r->model.find("13 16 14"), std::string::npos) << r->model;
  std::string text = gltf_with_buffer("data:application/octet-stream;base64,AAAA");
  text.replace(text.rfind("36"), 2, "4000000000");
  const std::string big = write("big.gltf", text);
  const auto refused = import_mesh_file(big);
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.sentence().find("expected 4000000000 bytes"), std::string::npos)
      << refused.sentence();
}

TEST_F(Confined, AMaterialFileOutsideOrNotRegularIsMissingWithOneNote) {
  link("link.mtl", dir_ / "secret.mtl");
  ASSERT_EQ(::mkfifo((mesh_dir_ / "fifo.mtl").c_str(), 0600), 0);
  const std::string absolute = (dir_ / "secret.mtl").string();
  struct Case {
    std::string mtllib;
    std::string note;  // empty: the material is read, and the square is red (4)
  };
  const Case cases[] = {
      {"../secret.mtl", "material file \"../secret.mtl\" is outside the mesh's folder"},
      {"link.mtl", "material file \"link.mtl\" is outside the mesh's folder"},
      {absolute, "material file \"" + absolute + "\" is outside the mesh's folder"},
      {"fifo.mtl", "material file \"fifo.mtl\" is not a regular file"},
      {"boat.mtl", "material file \"boat.mtl\" not found"},
      {"sub/inside.mtl", ""},
  };
  for (const Case& c : cases) {
    const std::string path = write("boat.obj", "mtllib " + c.mtllib + "\n" + kSquareObj);
    const auto r = import_mesh_file(path);
    ASSERT_TRUE(r.ok()) << c.mtllib << ": " << r.sentence();
    const auto model = zel_test::read_model_text(r->model);
    for (const auto& [line, colour] : model.lines) {
      EXPECT_EQ(colour, c.note.empty() ? 4 : 15) << c.mtllib;
    }
    if (c.note.empty()) {
      EXPECT_TRUE(r->notes.empty()) << c.mtllib << ": " << r->notes.front();
    } else {
      EXPECT_EQ(r->notes, std::vector<std::string>{c.note + "; lines in colour 15"});
    }
  }
}

// The library's second try for a material file is the mesh's own name with ".mtl", beside it:
// found, its colours are drawn and there is no note, also for a file whose first faces have no
// material.
TEST_F(Confined, TheMaterialFileOfTheMeshsOwnNameIsTheSecondTry) {
  std::ofstream(mesh_dir_ / "boat.mtl") << kRedMaterial;
  const std::string path =
      write("boat.obj", std::string("mtllib gone.mat\n") + kSquareObj +
                            "v 5 0 0\nv 6 0 0\nv 6 1 0\n" + "usemtl none\nf 5 6 7\n");
  const std::string before =
      write("first.obj",
            std::string("mtllib boat.mtl\nv 5 0 0\nv 6 0 0\nv 6 1 0\nf 1 2 3\n") + kSquareObj);
  for (const std::string& mesh : {path, before}) {
    const auto r = import_mesh_file(mesh);
    ASSERT_TRUE(r.ok()) << r.sentence();
    EXPECT_TRUE(r->notes.empty()) << r->notes.front();
    std::set<int> colours;
    for (const auto& [line, colour] : zel_test::read_model_text(r->model).lines) {
      colours.insert(colour);
    }
    EXPECT_EQ(colours, (std::set<int>{4, 15})) << mesh;
  }
}

TEST_F(Confined, ZelimportAndZelNeverShowTheBytesOfAFileOutside) {
  const std::string path = write("x.gltf", gltf_with_buffer("../secret.bin"));
  zel_test::ChildOptions in_dir;
  in_dir.dir = mesh_dir_;
  const auto imported = run_child(std::string(ZEL_BIN_DIR) + "/zelimport", {"x.gltf"}, in_dir);
  EXPECT_EQ(imported.status, 1);
  EXPECT_EQ(imported.out, "");
  EXPECT_EQ(imported.err,
            "zelimport: x.gltf: refers to \"../secret.bin\", outside the mesh's folder\n");

  in_dir.env = {"ZEL_SCRIPT"};
  const auto shown =
      run_child(std::string(ZEL_BIN_DIR) + "/zel", {"--output", "p.svg", "x.gltf"}, in_dir);
  EXPECT_NE(shown.status, 0);
  EXPECT_NE(shown.err.find("refers to \"../secret.bin\", outside the mesh's folder"),
            std::string::npos)
      << shown.err;
  EXPECT_FALSE(fs::exists(mesh_dir_ / "p.svg"));

  // An OBJ file's material file outside: zel draws the mesh white, says so, and never shows the
  // outside file's red.
  write("boat.obj", std::string("mtllib ../secret.mtl\n") + kSquareObj);
  const auto boat =
      run_child(std::string(ZEL_BIN_DIR) + "/zel", {"--output", "boat.svg", "boat.obj"}, in_dir);
  EXPECT_EQ(boat.status, 0) << boat.err;
  EXPECT_EQ(boat.err,
            "zel: boat.obj: material file \"../secret.mtl\" is outside the mesh's folder; lines in "
            "colour 15\n");
  std::ifstream svg(mesh_dir_ / "boat.svg");
  const std::string picture{std::istreambuf_iterator<char>(svg), {}};
  EXPECT_NE(picture.find("#FFFFFF"), std::string::npos);
  EXPECT_EQ(picture.find("#AA0000"), std::string::npos) << "the outside material's red";

  // The same file with its buffer inside draws the triangle: the test would see the bytes.
  fs::copy_file(dir_ / "secret.bin", mesh_dir_ / "secret.bin");
  write("x.gltf", gltf_with_buffer("secret.bin"));
  const auto inside = run_child(std::string(ZEL_BIN_DIR) + "/zelimport", {"x.gltf"}, in_dir);
  EXPECT_EQ(inside.status, 0) << inside.err;
  EXPECT_NE(inside.out.find("13 16 14"), std::string::npos) << inside.out;
}

TEST(ConfinedFiles, OpensTheMeshAndWhatLiesBelowItsFolderOnly) {
  zel_test::ScratchDir dir("zel-confined-io");
  fs::create_directories(dir / "a" / "b");
  std::ofstream(dir / "a" / "m.obj") << "x";
  std::ofstream(dir / "a" / "b" / "c.bin") << "y";
  std::ofstream(dir / "top.bin") << "z";
  const std::string folder = (dir / "a").string();
  zel::import::ConfinedFiles files(folder + "/m.obj");
  EXPECT_TRUE(files.Exists(folder + "/m.obj"));
  EXPECT_TRUE(files.Exists(folder + "/b/c.bin"));
  EXPECT_TRUE(files.Exists(folder + "/b/../b/c.bin"));
  EXPECT_FALSE(files.Exists(folder + "/../top.bin"));
  EXPECT_FALSE(files.Exists(folder + "//" + (dir / "top.bin").string()));
  EXPECT_FALSE(files.Exists((dir / "top.bin").string()));
  EXPECT_EQ(files.Open(folder + "/b/c.bin", "wb"), nullptr) << "never for writing";
  Assimp::IOStream* in = files.Open(folder + "/b/c.bin", "rb");
  ASSERT_NE(in, nullptr);
  char c = 0;
  EXPECT_EQ(in->Read(&c, 1, 1), 1u);
  EXPECT_EQ(c, 'y');
  EXPECT_EQ(in->FileSize(), 1u);
  files.Close(in);
  ASSERT_EQ(files.refused().size(), 3u);
  EXPECT_EQ(files.refused()[0].reference, "../top.bin");
  EXPECT_EQ(files.refused()[0].why, "outside the mesh's folder");

  // A mesh given in memory may open no file at all.
  zel::import::ConfinedFiles none("");
  EXPECT_FALSE(none.Exists((dir / "top.bin").string()));
  EXPECT_EQ(none.Open((dir / "top.bin").string(), "rb"), nullptr);
}

}  // namespace
