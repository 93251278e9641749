#include <sys/stat.h>

#include <csignal>
#include <cstring>

#include <gtest/gtest.h>

#include <filesystem>

#include "import/import.h"
#include "tests/import/meshes.h"
#include "tests/scratch_dir.h"

namespace {

using zel::import::import_mesh_file;
using zel_test::import_fixture;
using zel_test::test_model;

void expect_refused(const std::string& path, const std::string& reason) {
  const auto r = import_mesh_file(path);
  EXPECT_FALSE(r.ok) << path;
  EXPECT_EQ(r.reason, path + ": " + reason);
  EXPECT_TRUE(r.model.empty()) << path;
}

TEST(Refusal, HostileFilesOfOurOwn) {
  struct Case {
    const char* name;
    const char* reason;
  };
  const Case cases[] = {
      {"huge.off", "declares 3535352353 points in 39 bytes"},
      {"huge_faces.off", "declares 3 points and 4000000000 faces in 45 bytes"},
      {"huge_vertices.ply", "declares 3000000000 vertices in 189 bytes"},
      {"huge_faces.ply", "declares 2000000000 faces in 470 bytes"},
      {"huge.stl", "declares 100000000 triangles in 134 bytes"},
      {"wrapping_count.stl", "declares 2147483649 triangles in 134 bytes"},
      {"truncated.stl", "declares 12 triangles in 401 bytes"},
      {"truncated.glb", "declares 4696 bytes in 1000 bytes"},
      {"truncated_end.ply", "has a face with a point it does not have"},
      {"truncated.ply", "has a face with a point it does not have"},
      {"index_past_end.off", "has a face with a point it does not have"},
      {"index_past_end.obj", "cannot be read as OBJ: vertex index out of range"},
      {"nan.off", "has a point at (nan, 0, 0): coordinates must be finite"},
      {"nan.stl", "has a point at (nan, 0, 0): coordinates must be finite"},
      {"inf.obj", "has a point at (1, 0, inf): coordinates must be finite"},
      {"no_end_header.ply", "has a header without end_header"},
      {"empty.stl", "is empty"},
      {"empty.ply", "is empty"},
      {"empty.glb", "is empty"},
      {"blank.obj", "is too small to be an OBJ file"},
      {"points_only.obj", "has no faces or lines to draw"},
      {"garbage.obj", "has no faces or lines to draw"},
      {"garbage.ply", "has a header without end_header"},
      {"garbage.stl", "declares 3478392806 triangles in 700 bytes"},
  };
  for (const Case& c : cases) expect_refused(import_fixture(c.name), c.reason);
}

TEST(Refusal, EveryBadFileOfTheTestModels) {
  const std::filesystem::path folder = test_model("invalid");
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << "assimp-testmodels is not installed";
  // malformed2.obj has an empty face line before five good quads: the quads are drawn.
  const std::string drawn = test_model("invalid/malformed2.obj");
  int refused = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string path = entry.path().string();
    if (!zel::import::is_mesh_name(path) || entry.path().extension() == ".txt") continue;
    if (path == drawn) continue;
    const auto r = import_mesh_file(path);
    EXPECT_FALSE(r.ok) << path << " gave " << r.summary;
    EXPECT_TRUE(r.reason.starts_with(path + ": ")) << r.reason;
    EXPECT_GT(r.reason.size(), path.size() + 2) << path;
    ++refused;
  }
  EXPECT_EQ(refused, 13) << "every file but readme.txt and malformed2.obj";
  expect_refused(test_model("invalid/OutOfMemory.off"),
                 "declares 353535235358 points in 309 bytes");
  expect_refused(test_model("invalid/malformed.obj"), "cannot be read as OBJ: invalid face index");
  expect_refused(test_model("OFF/invalid.off"), "has a face with a point it does not have");
  const auto quads = import_mesh_file(drawn);
  EXPECT_TRUE(quads.ok) << quads.reason;
  EXPECT_EQ(quads.summary, drawn + ": 8 points, 12 edges, 4 strokes, 16 records");
}

TEST(Refusal, FileThatHangsOrCrashesTheReaderIsRefusedAndTheCallerGoesOn) {
  // Two files found by fuzzing that the import library's PLY reader loops on or faults on; which of
  // the two a file does depends on what the reader's memory held before, so either refusal is
  // right for either file.
  const zel::import::Bounds short_deadline{std::chrono::milliseconds(500)};
  for (const char* name : {"hangs_the_reader.ply", "crashes_the_reader.ply"}) {
    const std::string path = import_fixture(name);
    const auto r = import_mesh_file(path, {}, short_deadline);
    EXPECT_FALSE(r.ok) << path;
    EXPECT_TRUE(r.model.empty()) << path;
    const std::string late = path + ": took longer than 0.5 s to import";
    const std::string crashed =
        path + ": stopped the import with signal 11 (" + std::string(::strsignal(SIGSEGV)) + ")";
    EXPECT_TRUE(r.reason == late || r.reason == crashed) << r.reason;
  }
  EXPECT_TRUE(import_mesh_file(import_fixture("cube_quads.obj")).ok);
}

TEST(Refusal, WhatIsNotARegularFile) {
  zel_test::ScratchDir dir("zel-refusal");
  const std::string fifo = (dir / "pipe.obj").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  expect_refused(fifo, "is not a regular file");
  const std::string folder = (dir / "folder.obj").string();
  std::filesystem::create_directory(folder);
  expect_refused(folder, "Is a directory");
  expect_refused((dir / "missing.obj").string(), "No such file or directory");
}

}  // namespace
