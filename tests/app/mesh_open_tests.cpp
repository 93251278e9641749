// zel opening meshes, through the built programs: every picture of a mesh is its zelimport file's,
// byte for byte; a refused mesh is a File error with nothing written; and the mesh module (with
// assimp) is loaded only for a name that could be a mesh.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/child_process.h"
#include "tests/scratch_dir.h"
#include "tools/model_generator.h"

namespace {

namespace fs = std::filesystem;
using Outcome = zel_test::ChildResult;

std::string fixture(const std::string& name) {
  return std::string(ZEL_SOURCE_DIR) + "/tests/import/fixtures/" + name;
}

std::string bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class MeshOpen : public ::testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure()) {
      std::printf("scratch folder kept: %s\n", dir_.path().c_str());
      dir_.keep();
    }
  }

  Outcome run(const std::string& program, const std::vector<std::string>& args,
              std::vector<std::string> env = {"ZEL_SCRIPT"}) const {
    return zel_test::run_child(
        std::string(ZEL_BIN_DIR) + "/" + program, args,
        {.dir = dir_.path(), .env = env, .timeout = std::chrono::seconds(60)});
  }
  Outcome zel(const std::vector<std::string>& args) const { return run("zel", args); }
  Outcome scripted(const std::string& script, const std::vector<std::string>& args = {}) const {
    std::ofstream(dir_ / "script.txt") << script;
    return run("zel", args, {"ZEL_SCRIPT=script.txt"});
  }
  void copy(const std::string& from, const std::string& name) const {
    fs::copy_file(from, dir_ / name, fs::copy_options::overwrite_existing);
  }

  zel_test::ScratchDir dir_{"zel-mesh-open"};
};

TEST_F(MeshOpen, EveryPictureOfAMeshIsThatOfItsConvertedFile) {
  copy(fixture("cube_quads.obj"), "cube.obj");
  copy(fixture("cube_quads.obj"), "UPPER.OBJ");
  copy(fixture("cube_triangles.stl"), "cube.stl");
  copy(fixture("colours.obj"), "colours.obj");
  copy(fixture("colours.mtl"), "colours.mtl");
  copy(fixture("polylines.obj"), "polylines.obj");
  std::vector<std::string> meshes = {"cube.obj", "UPPER.OBJ", "cube.stl", "colours.obj",
                                     "polylines.obj"};
  // Real files where Debian's test models are installed; spider.obj has materials of its own, and
  // the bunny is simplified, which leaves points its faces no longer use.
  for (const char* real :
       {"/usr/share/assimp/models/OBJ/box.obj", "/usr/share/assimp/models/OBJ/spider.obj",
        "/usr/share/glmark2/models/bunny.obj"}) {
    if (fs::exists(real)) meshes.push_back(real);
  }
  const std::vector<std::vector<std::string>> views = {
      {},
      {"--native"},
      {"--native", "--adapter", "hercules", "--ortho", "--view", "20,30"},
      {"--adapter", "cga-low", "--view", "-40,100"},
      {"--native", "--adapter", "cga-high"},
  };
  for (const std::string& mesh : meshes) {
    SCOPED_TRACE(mesh);
    const Outcome converted = run("zelimport", {mesh, "converted.zel"});
    ASSERT_EQ(converted.status, 0) << converted.err;
    for (const std::vector<std::string>& view : views) {
      std::vector<std::string> of_mesh = {"--output", "mesh.png"};
      of_mesh.insert(of_mesh.end(), view.begin(), view.end());
      std::vector<std::string> of_model = of_mesh;
      of_model[1] = "model.png";
      of_mesh.push_back(mesh);
      of_model.push_back("converted.zel");
      const Outcome m = zel(of_mesh);
      ASSERT_EQ(m.status, 0) << m.err;
      EXPECT_EQ(m.err, "");
      ASSERT_EQ(zel(of_model).status, 0);
      const std::string picture = bytes_of(dir_ / "mesh.png");
      EXPECT_GT(picture.size(), 100u);
      EXPECT_TRUE(picture == bytes_of(dir_ / "model.png")) << testing::PrintToString(view);
    }
  }
}

TEST_F(MeshOpen, ARefusedMeshIsAFileErrorAndNoPicture) {
  struct Case {
    const char* fixture;
    const char* name;
    std::string reason;
  };
  const Case cases[] = {
      {"huge.off", "huge.off", "declares 3535352353 points in 39 bytes"},
      {"empty.stl", "Empty.STL", "is empty"},
      {"points_only.obj", "points.obj", "has no faces or lines to draw"},
      {"nan.off", "nan.off", "has a point at (nan, 0, 0): coordinates must be finite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    copy(fixture(c.fixture), c.name);
    const std::vector<std::string> before = dir_.names();
    const Outcome r = zel({"--output", "x.png", c.name});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "File error: " + std::string(c.name) + ": " + c.reason + "\nzel: " + c.name +
                         " not loaded; no picture written\n");
    EXPECT_EQ(dir_.names(), before);
  }
}

// A mesh name that is a FIFO is refused from its status: zel neither waits on it nor opens it, so
// a writer waiting on it stays waiting.
TEST_F(MeshOpen, AMeshThatIsAFifoIsRefusedUnopened) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe.obj").c_str(), 0600), 0);
  const Outcome r = zel({"--output", "x.png", "pipe.obj"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "File error: pipe.obj: is not a regular file\nzel: pipe.obj not loaded; no picture "
            "written\n");
  const int writer = ::open((dir_ / "pipe.obj").c_str(), O_WRONLY | O_NONBLOCK);
  EXPECT_EQ(writer, -1) << "a reader still holds the FIFO open";
  EXPECT_EQ(errno, ENXIO);
}

// The FILE field: a mesh shows its converted file's view; a refused one is reported on the
// screen, and the options screen comes back without the name, as after any bad file.
TEST_F(MeshOpen, ATypedMeshNameIsShownAndARefusedOneReported) {
  copy(fixture("cube_quads.obj"), "cube.obj");
  copy(fixture("huge.off"), "huge.off");
  ASSERT_EQ(run("zelimport", {"cube.obj", "cube.zel"}).status, 0);
  const Outcome r = scripted(
      "snap start.png\n"
      "click 17 17\ntype cube.obj\nclick 22 21\nsnap mesh.png\nclick\n"
      "click 17 17\ntype cube.zel\nclick 22 21\nsnap model.png\nclick\n"
      "click 17 17\ntype huge.off\nclick 22 21\nsnap refused.png\nkey\nsnap after.png\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "File error: huge.off: declares 3535352353 points in 39 bytes\n");
  EXPECT_EQ(r.out, "");
  const std::string mesh = bytes_of(dir_ / "mesh.png");
  EXPECT_FALSE(mesh.empty());
  EXPECT_TRUE(mesh == bytes_of(dir_ / "model.png"));
  EXPECT_TRUE(mesh != bytes_of(dir_ / "start.png"));
  EXPECT_TRUE(bytes_of(dir_ / "refused.png") != bytes_of(dir_ / "start.png"));
  EXPECT_TRUE(bytes_of(dir_ / "after.png") == bytes_of(dir_ / "start.png"));
}

// --up and --angle hold for every import of the run, as zelimport's do for its one: the picture,
// and each SHOW of the window (a watched change imports through the same reader).
TEST_F(MeshOpen, UpAndAngleHoldForEveryImportOfTheRun) {
  copy(fixture("axes.obj"), "axes.obj");
  copy(fixture("axes.stl"), "axes.stl");
  copy(fixture("cube_triangles.stl"), "cube.stl");
  struct Case {
    std::string mesh;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"axes.obj", {"--up", "+z"}},
      {"axes.obj", {"--up", "-x", "--angle", "30"}},
      {"axes.stl", {"--up", "+y"}},
      {"cube.stl", {"--angle", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mesh + " " + testing::PrintToString(c.options));
    std::vector<std::string> convert = c.options;
    convert.insert(convert.end(), {c.mesh, "converted.zel"});
    ASSERT_EQ(run("zelimport", convert).status, 0);
    std::vector<std::string> picture = {"--output", "mesh.png", "--view", "20,30"};
    picture.insert(picture.end(), c.options.begin(), c.options.end());
    picture.push_back(c.mesh);
    const Outcome m = zel(picture);
    ASSERT_EQ(m.status, 0) << m.err;
    ASSERT_EQ(zel({"--output", "model.png", "--view", "20,30", "converted.zel"}).status, 0);
    ASSERT_EQ(zel({"--output", "default.png", "--view", "20,30", c.mesh}).status, 0);
    EXPECT_TRUE(bytes_of(dir_ / "mesh.png") == bytes_of(dir_ / "model.png"));
    EXPECT_TRUE(bytes_of(dir_ / "mesh.png") != bytes_of(dir_ / "default.png"));

    const std::string script = "click 22 21\nsnap first.png\nclick\nclick 22 21\nsnap again.png\n";
    std::vector<std::string> window = c.options;
    window.push_back(c.mesh);
    const Outcome shown = scripted(script, window);
    ASSERT_EQ(shown.status, 0) << shown.err;
    fs::rename(dir_ / "first.png", dir_ / "mesh-first.png");
    fs::rename(dir_ / "again.png", dir_ / "mesh-again.png");
    ASSERT_EQ(scripted(script, {"converted.zel"}).status, 0);
    EXPECT_TRUE(bytes_of(dir_ / "mesh-first.png") == bytes_of(dir_ / "first.png"));
    EXPECT_TRUE(bytes_of(dir_ / "mesh-again.png") == bytes_of(dir_ / "first.png"));
  }
}

// A note of the import (a missing material file) goes to stderr once a run, however often the
// mesh is read again.
TEST_F(MeshOpen, ANoteOfTheImportIsSaidOnce) {
  copy(fixture("boat.obj"), "boat.obj");
  const std::string note =
      "zel: boat.obj: material file \"boat.mtl\" not found; lines in colour 15\n";
  const Outcome picture = zel({"--output", "boat.png", "boat.obj"});
  EXPECT_EQ(picture.status, 0);
  EXPECT_EQ(picture.err, note);
  const Outcome shown =
      scripted("click 22 21\nsnap a.png\nclick\nclick 22 21\nsnap b.png\n", {"boat.obj"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.err, note);
}

// Four triangles of a tetrahedron as a binary STL: an 80-byte header, the count, then each
// triangle's normal, corners and attribute.
std::string binary_stl_tetrahedron() {
  const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const int faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
  std::string bytes(80, ' ');
  const auto put = [&bytes](const void* data, std::size_t size) {
    bytes.append(static_cast<const char*>(data), size);
  };
  const uint32_t count = 4;
  put(&count, 4);
  for (const auto& face : faces) {
    const float normal[3] = {0, 0, 0};
    put(normal, sizeof normal);
    for (const int corner : face) put(corners[corner], sizeof corners[corner]);
    const uint16_t attribute = 0;
    put(&attribute, 2);
  }
  return bytes;
}

// The dynamic loader names every library it loads, in zel and in the child that imports: a model
// file's name loads neither the mesh module nor assimp; a mesh our own readers take (binary STL,
// PLY, OFF) loads the module but not assimp; one they do not (OBJ, ASCII STL) loads both, and a
// name of no format of ours asks the library whether it is a mesh; a name the module does not take
// as a mesh is read as a model file.
TEST_F(MeshOpen, TheMeshModuleIsLoadedOnlyForANameThatCouldBeAMesh) {
  const std::string globe = zel_tools::globe_model(20, 40);
  for (const char* name : {"model.zel", "globe", "MODEL.DAT", "notes.txt"}) {
    std::ofstream(dir_ / name) << globe;
  }
  // A model file on one line is a model file, but only the import can say it is no mesh.
  std::string one_line = globe;
  std::replace(one_line.begin(), one_line.end(), '\n', ' ');
  std::ofstream(dir_ / "line.txt") << one_line;
  copy(fixture("cube_quads.obj"), "cube.obj");
  copy(fixture("axes.stl"), "ascii.stl");
  copy(fixture("cube_triangles.ply"), "cube.ply");
  copy(fixture("coloured_cube.off"), "cube.off");
  std::ofstream(dir_ / "tetra.STL", std::ios::binary) << binary_stl_tetrahedron();
  struct Case {
    const char* name;
    bool loads_the_module;
    bool loads_assimp;
  };
  const Case cases[] = {{"model.zel", false, false}, {"globe", false, false},
                        {"MODEL.DAT", false, false}, {"notes.txt", false, false},
                        {"line.txt", true, true},    {"cube.obj", true, false},
                        {"ascii.stl", true, true},   {"tetra.STL", true, false},
                        {"cube.ply", true, false},   {"cube.off", true, false}};
  // The trace goes to files of its own (ld.PID), as the import child's standard error is closed.
  const fs::path trace = dir_ / "ld";
  // A picture, and a page, which reads a mesh at its full resolution through another entry.
  for (const Case& c : cases) {
    for (const char* output : {"x.png", "x.hpgl"}) {
      SCOPED_TRACE(std::string(c.name) + " to " + output);
      const Outcome r = run("zel", {"--output", output, c.name},
                            {"ZEL_SCRIPT", "LD_DEBUG=libs", "LD_DEBUG_OUTPUT=" + trace.string()});
      ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
      std::string loaded;
      for (const fs::directory_entry& file : fs::directory_iterator(dir_.path())) {
        if (file.path().filename().string().starts_with("ld.")) {
          loaded += bytes_of(file.path());
          fs::remove(file.path());
        }
      }
      EXPECT_NE(loaded.find("libpng"), std::string::npos) << "no trace of the loader";
      EXPECT_EQ(loaded.find("zel_mesh.so") != std::string::npos, c.loads_the_module);
      EXPECT_EQ(loaded.find("zel_assimp.so") != std::string::npos, c.loads_assimp);
      EXPECT_EQ(loaded.find("libassimp") != std::string::npos, c.loads_assimp);
    }
  }
  ASSERT_EQ(zel({"--output", "model.png", "model.zel"}).status, 0);
  ASSERT_EQ(zel({"--output", "notes.png", "notes.txt"}).status, 0);
  EXPECT_TRUE(bytes_of(dir_ / "notes.png") == bytes_of(dir_ / "model.png"));
  ASSERT_EQ(zel({"--output", "line.png", "line.txt"}).status, 0);
  EXPECT_TRUE(bytes_of(dir_ / "line.png") == bytes_of(dir_ / "model.png"));
}

// --angle and --up are for meshes: with a model file they are noted once, as --hidden is, and the
// picture is the model file's.
TEST_F(MeshOpen, AngleAndUpWithAModelFileAreNotedOnce) {
  std::ofstream(dir_ / "globe.zel") << zel_tools::globe_model(20, 40);
  std::ofstream(dir_ / "globe.txt") << zel_tools::globe_model(20, 40);
  ASSERT_EQ(zel({"--output", "plain.png", "globe.zel"}).status, 0);
  struct Case {
    std::vector<std::string> options;
    std::string model;
    std::string note;  // empty: none
  };
  const Case cases[] = {
      {{"--angle", "30"}, "globe.zel", "--angle does"},
      {{"--up", "+z"}, "globe.txt", "--up does"},
      {{"--angle", "0", "--up", "-x"}, "globe.zel", "--angle and --up do"},
      {{"--frames", "3", "--angle", "5"}, "globe.zel", "--angle does"},
      {{}, "globe.zel", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    const bool gif = c.options.size() > 1 && c.options[0] == "--frames";
    args.insert(args.end(), {"--output", gif ? "x.gif" : "x.png", c.model});
    const Outcome r = zel(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, c.note.empty() ? ""
                                    : "zel: " + c.model + ": a model file is no mesh, so " +
                                          c.note + " not apply: drawn as it is\n");
    if (!gif) {
      EXPECT_TRUE(bytes_of(dir_ / "x.png") == bytes_of(dir_ / "plain.png"));
    }
  }
  // A mesh takes them, and says nothing of them.
  copy(fixture("cube_quads.obj"), "cube.obj");
  const Outcome mesh = zel({"--output", "cube.png", "--angle", "30", "--up", "+z", "cube.obj"});
  ASSERT_EQ(mesh.status, 0);
  EXPECT_EQ(mesh.err, "");
}

// A copy of zel and its mesh module without the import library's module: a mesh our own readers
// take is drawn still; any other is refused, naming the module that could not be loaded.
TEST_F(MeshOpen, WithoutTheLibraryModuleOurOwnReadersStillImport) {
  for (const char* file : {"zel", "zel_mesh.so"}) {
    fs::copy_file(fs::path(ZEL_BIN_DIR) / file, dir_ / file);
  }
  copy(fixture("cube_quads.obj"), "cube.obj");
  copy(fixture("axes.stl"), "ascii.stl");
  std::ofstream(dir_ / "tetra.stl", std::ios::binary) << binary_stl_tetrahedron();
  const auto copied = [this](const std::string& name) {
    return zel_test::run_child((dir_ / "zel").string(), {"--output", "x.png", name},
                               {.dir = dir_.path(), .env = {"ZEL_SCRIPT"}});
  };
  for (const char* name : {"tetra.stl", "cube.obj"}) {
    const Outcome drawn = copied(name);
    EXPECT_EQ(drawn.status, 0) << name << ": " << drawn.err;
    EXPECT_TRUE(fs::exists(dir_ / "x.png")) << name;
    fs::remove(dir_ / "x.png");
  }
  const Outcome refused = copied("ascii.stl");
  EXPECT_NE(refused.status, 0);
  EXPECT_TRUE(refused.err.starts_with("File error: ascii.stl: cannot be imported: "))
      << refused.err;
  EXPECT_NE(refused.err.find("zel_assimp.so"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

}  // namespace
