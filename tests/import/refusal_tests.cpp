#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "import/import.h"
#include "import/library_messages.h"
#include "tests/import/meshes.h"
#include "tests/import/model_reading.h"
#include "tests/scratch_dir.h"

namespace {

using zel::import::import_mesh_file;
using zel_test::import_fixture;
using zel_test::test_model;

void expect_refused(const std::string& path, const std::string& reason) {
  const auto r = import_mesh_file(path);
  EXPECT_FALSE(r.ok()) << path;
  EXPECT_EQ(r.sentence(), reason);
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
      {"truncated_end.ply", "ends after 11 of its 12 faces"},
      {"truncated.ply", "ends after 6 of its 12 faces"},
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
    EXPECT_FALSE(r.ok()) << path << " gave " << (r.ok() ? r->summary : "");
    EXPECT_FALSE(r.sentence().empty()) << path;
    ++refused;
  }
  EXPECT_EQ(refused, 13) << "every file but readme.txt and malformed2.obj";
  expect_refused(test_model("invalid/OutOfMemory.off"),
                 "declares 353535235358 points in 309 bytes");
  expect_refused(test_model("invalid/malformed.obj"), "cannot be read as OBJ: invalid face index");
  expect_refused(test_model("OFF/invalid.off"), "has a face with a point it does not have");
  const auto quads = import_mesh_file(drawn);
  EXPECT_TRUE(quads.ok()) << quads.sentence();
  EXPECT_EQ(quads->summary, "8 points, 12 edges, 4 strokes, 16 records");
}

// What zel does not draw refuses nothing, and the import library's stand-ins are no material.
TEST(Refusal, WhatIsNotDrawnOrOnlyMissingRefusesNothing) {
  struct Case {
    std::string path;
    std::string summary;  // after "NAME: "
    std::set<int> colours;
  };
  const Case cases[] = {
      // An animation key past the animation's end, as in minetest's character.b3d.
      {import_fixture("animated.b3d"), "3 points, 3 edges, 1 stroke, 4 records", {15}},
      // The first square before any usemtl: no material, not the file's last.
      {import_fixture("before_usemtl.obj"), "8 points, 8 edges, 2 strokes, 10 records", {4, 15}},
      // X's unnamed default material of 0.5 grey.
      {test_model("X/Testwuson.X"), "2117 points, 5393 edges, 438 strokes, 5831 records", {15}},
      // Lights without nodes.
      {test_model("OpenGEX/camera.ogex"), "8 points, 12 edges, 4 strokes, 16 records", {15}},
      // An empty solid beside one with a triangle.
      {test_model("STL/triangle_with_empty_solid.stl"),
       "3 points, 3 edges, 1 stroke, 4 records",
       {15}},
  };
  for (const Case& c : cases) {
    const auto r = import_mesh_file(c.path);
    ASSERT_TRUE(r.ok()) << r.sentence();
    EXPECT_EQ(r->summary, c.summary);
    std::set<int> colours;
    for (const auto& [line, colour] : zel_test::read_model_text(r->model).lines) {
      colours.insert(colour);
    }
    EXPECT_EQ(colours, c.colours) << c.path;
  }
  // Faces of two squares: the one before usemtl is white, the red one red.
  const auto squares =
      zel_test::read_model_text(import_mesh_file(import_fixture("before_usemtl.obj"))->model);
  for (const auto& [line, colour] : squares.lines) {
    EXPECT_EQ(colour, line.first[0] < 2 ? 15 : 4);
  }
}

TEST(Refusal, PointsAloneAreNothingToDraw) {
  for (const std::string& path : {test_model("PLY/points.ply"), test_model("OBJ/point_cloud.obj"),
                                  import_fixture("points_only.obj")}) {
    expect_refused(path, "has no faces or lines to draw");
  }
}

// The library's messages as sentences: single spaces, words for its own names of its structures,
// and no repetition of the file's name.
TEST(Refusal, TheLibrarysMessagesReadAsOurSentences) {
  using zel::import::library_sentence;
  struct Case {
    const char* message;
    const char* sentence;
  };
  const Case cases[] = {
      {"Validation failed: aiMesh::mFaces[11]::mIndices[0] is out of range",
       "has a face with a point it does not have"},
      {"Validation failed: aiScene::mNumMeshes is 0. At least one mesh must be there",
       "has no faces or lines to draw"},
      {"OBJ: Invalid face index.", "cannot be read as OBJ: invalid face index"},
      {"Obj: Ignoring  empty face", "cannot be read as OBJ: ignoring empty face"},
      {"Validation failed: aiNodeAnim::mPositionKeys[1].mTime (221.00000) is larger than "
       "aiAnimation::mDuration",
       "cannot be read: node anim, position keys 1, time (221.00000) is larger than animation, "
       "duration"},
      {"XML parse error while loading IRR file /m/x.irr",
       "cannot be read: XML parse error while "
       "loading IRR file"},
      {"No suitable reader found for the file format of file \"/m/x.irr\".",
       "is in no format the mesh reader knows"},
      {"Cannot parse string \"abc\" as a real number: does not start with digit",
       "has \"abc\" where a number should be"},
      {"[SMD/VTA] Bone index overflow.", "cannot be read as SMD/VTA: bone index overflow"},
      {"", "cannot be read"},
  };
  for (const Case& c : cases) {
    const std::string sentence = library_sentence(c.message, "/m/x.irr");
    EXPECT_EQ(sentence, c.sentence) << c.message;
    EXPECT_EQ(sentence.find("  "), std::string::npos);
    EXPECT_EQ(sentence.find("::"), std::string::npos);
  }
}

// Two files found by fuzzing that the import library's PLY reader looped on or faulted on; PLY is
// read by a reader of our own now, which refuses both with its reason. (The bounds that kept the
// caller safe from such a reader are tested in bounded_run_tests.cpp.)
TEST(Refusal, FilesThatHungOrCrashedTheLibrarysReaderAreRefusedWithAReason) {
  expect_refused(import_fixture("hangs_the_reader.ply"),
                 "has an element \"verteelemen\" whose count is no number");
  expect_refused(import_fixture("crashes_the_reader.ply"), "has a header without end_header");
  // A 3MF archive of its content types and relationships only: the library aborted on the model
  // part they name.
  expect_refused(import_fixture("model_part_missing.3mf"),
                 "names its model \"3D/3dmodel.model\", which the archive does not hold");
  EXPECT_TRUE(import_mesh_file(test_model("3MF/box.3mf")).ok());
  EXPECT_TRUE(import_mesh_file(import_fixture("cube_quads.obj")).ok());
}

// A reader that runs out of memory, ours or the library's (which reads a text STL whole), is
// refused with the bound it met, not the exception's name ("std::bad_alloc").
TEST(Refusal, AReaderOutOfMemorySaysTheBound) {
  if (!zel::import::memory_is_limited()) GTEST_SKIP() << "memory is not limited here";
  zel_test::ScratchDir dir("zel-refusal");
  const std::string stl = (dir / "sparse.stl").string();
  std::ofstream(stl) << "solid x\n";
  std::filesystem::resize_file(stl, std::uintmax_t{400} << 20);
  zel::import::Bounds bounds;
  bounds.memory = std::size_t{64} << 20;
  const auto r = import_mesh_file(stl, {}, bounds);
  EXPECT_EQ(r.sentence(), "needs more than 64 MiB of memory to import");
}

TEST(Refusal, WhatIsNotARegularFile) {
  zel_test::ScratchDir dir("zel-refusal");
  const std::string fifo = (dir / "pipe.obj").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A writer waits on the FIFO: if the import opened it for reading, the writer would go on.
  std::atomic<bool> writer_went_on = false;
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    writer_went_on = true;
    if (fd >= 0) ::close(fd);
  });
  expect_refused(fifo, "is not a regular file");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(writer_went_on) << "the FIFO was opened";
  const int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  writer.join();
  ::close(release);
  // A device of the test's own (as root only), not the machine's.
  const std::string device = (dir / "null.obj").string();
  if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
    expect_refused(device, "is not a regular file");
  }
  const std::string folder = (dir / "folder.obj").string();
  std::filesystem::create_directory(folder);
  expect_refused(folder, "Is a directory");
  expect_refused((dir / "missing.obj").string(), "No such file or directory");
}

// A mesh that the parent found a regular file, swapped for a FIFO before the child opens it: the
// child opens it without waiting and refuses it, instead of waiting on it until the deadline.
TEST(Refusal, AMeshSwappedForAFifoAfterItsCheckIsRefusedAtOnce) {
  zel_test::ScratchDir dir("zel-refusal");
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const char* name : {"m.obj", "m.stl", "m.off", "m.ply", "m.gltf"}) {
    const std::string path = (dir / name).string();
    std::filesystem::copy_file(import_fixture("cube_quads.obj"), path);
    zel::import::Bounds bounds;
    bounds.deadline = std::chrono::seconds(20);
    bounds.child_start = [&] { ::rename(fifo.c_str(), path.c_str()); };
    const auto r = import_mesh_file(path, {}, bounds);
    ASSERT_FALSE(r.ok()) << name;
    EXPECT_EQ(r.sentence(), "is not a regular file") << name;
    // The child's rename took the FIFO's name away: made again for the next.
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  }
}

}  // namespace

namespace {

// A LightWave scene draws the objects of other files: one missing, outside the scene's folder or
// unreadable was drawn as the library's stand-in (27 points, 48 edges), status 0.
TEST(Refusal, ASceneWhoseObjectIsNotReadIsRefused) {
  const std::string scene_path = test_model("LWS/move_x.lws");
  std::ifstream in(scene_path);
  ASSERT_TRUE(in) << scene_path << " is missing: scripts/install-deps.sh test installs it";
  const std::string scene{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  zel_test::ScratchDir dir("zel-lws");
  std::filesystem::create_directory(dir / "scene");
  std::filesystem::copy_file(test_model("LWS/simple_cube.lwo"), dir / "cube.lwo");
  std::filesystem::copy_file(test_model("LWS/simple_cube.lwo"), dir / "scene" / "cube.lwo");
  std::ofstream(dir / "scene" / "empty.lwo").close();
  struct Case {
    const char* object;
    std::string reason;  // empty: drawn
  };
  const Case cases[] = {
      {"cube.lwo", ""},
      {"missing.lwo", "refers to \"missing.lwo\", which is not found"},
      {"../cube.lwo", "refers to \"../cube.lwo\", outside the mesh's folder"},
      {"empty.lwo", "refers to \"empty.lwo\", which cannot be read"},
  };
  for (const Case& c : cases) {
    std::string text = scene;
    const std::string object = "simple_cube.lwo";
    text.replace(text.find(object), object.size(), c.object);
    const std::string path = (dir / "scene" / "scene.lws").string();
    std::ofstream(path) << text;
    const auto r = import_mesh_file(path);
    EXPECT_EQ(r.sentence(), c.reason) << c.object;
    if (r.ok()) {
      EXPECT_EQ(r->summary, "8 points, 12 edges, 4 strokes, 16 records");
    }
  }
}

}  // namespace
