#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/child_process.h"
#include "tests/import/meshes.h"
#include "tests/scratch_dir.h"

namespace {

using zel_test::import_fixture;
using zel_test::run_child;
using zel_test::test_model;

const std::string kZelimport = std::string(ZEL_BIN_DIR) + "/zelimport";

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

zel_test::ChildOptions in_folder(const zel_test::ScratchDir& dir) {
  zel_test::ChildOptions options;
  options.dir = dir.path();
  return options;
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Zelimport, WritesTheModelAndSaysWhatItHolds) {
  zel_test::ScratchDir dir("zelimport");
  const std::string in = import_fixture("cube_quads.obj");
  const auto to_stdout = run_child(kZelimport, {in});
  EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
  EXPECT_EQ(to_stdout.err, in + ": 8 points, 12 edges, 4 strokes, 16 records\n");
  EXPECT_TRUE(to_stdout.out.starts_with("8\n")) << to_stdout.out;

  const auto to_file = run_child(kZelimport, {"--up", "+z", in, "cube.dat"}, in_folder(dir));
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(to_file.err, in + ": 8 points, 12 edges, 4 strokes, 16 records\n");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"cube.dat"}));
  const auto turned = run_child(kZelimport, {"--up=+z", in});
  EXPECT_EQ(turned.status, 0) << turned.err;
  EXPECT_EQ(contents(dir / "cube.dat"), turned.out);
  EXPECT_NE(turned.out, to_stdout.out);
}

// The summary counts in words that agree with the count: one line is "1 edge, 1 stroke".
TEST(Zelimport, TheSummarySaysOneInTheSingular) {
  zel_test::ScratchDir dir("zelimport");
  std::ofstream(dir / "line.obj") << "v 0 0 0\nv 1 0 0\nl 1 2\n";
  const auto r = run_child(kZelimport, {"line.obj"}, in_folder(dir));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "line.obj: 2 points, 1 edge, 1 stroke, 2 records\n");
}

// An OUT of - is standard output, as zel's --output - is, not a file named "-"; ./- is that file.
TEST(Zelimport, AnOutOfDashIsStandardOutput) {
  zel_test::ScratchDir dir("zelimport");
  const std::string in = import_fixture("cube_quads.obj");
  const auto plain = run_child(kZelimport, {in});
  const auto dash = run_child(kZelimport, {in, "-"}, in_folder(dir));
  EXPECT_EQ(dash.status, 0) << dash.err;
  EXPECT_EQ(dash.out, plain.out);
  EXPECT_EQ(dash.err, plain.err);
  EXPECT_TRUE(names_in(dir.path()).empty());
  const auto file = run_child(kZelimport, {in, "./-"}, in_folder(dir));
  EXPECT_EQ(file.status, 0) << file.err;
  EXPECT_EQ(file.out, "");
  EXPECT_EQ(contents(dir / "-"), plain.out);
}

// Names in its messages show control codes as "?", as every message of zel's programs does, so a
// file name cannot act on the terminal.
TEST(Zelimport, NamesInMessagesShowControlCodes) {
  zel_test::ScratchDir dir("zelimport");
  std::filesystem::copy_file(import_fixture("cube_quads.obj"), dir / "a\x1b[2Jb.obj");
  const auto r = run_child(kZelimport, {"a\x1b[2Jb.obj", "x\x07/m.dat"}, in_folder(dir));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zelimport: x?/m.dat: No such file or directory\n");
  const auto written = run_child(kZelimport, {"a\x1b[2Jb.obj"}, in_folder(dir));
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.err, "a?[2Jb.obj: 8 points, 12 edges, 4 strokes, 16 records\n");
  const auto refused = run_child(kZelimport, {"no\x1b.obj"}, in_folder(dir));
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "zelimport: no?.obj: No such file or directory\n");
  const auto usage = run_child(kZelimport, {"--up", "\x1b"}, in_folder(dir));
  EXPECT_EQ(usage.status, 2);
  EXPECT_TRUE(usage.err.starts_with("zelimport: --up '?': the axis is")) << usage.err;
}

// The reading library's OpenGEX reader prints "nullptr returned by creating DDLNode." itself; the
// user reads only our sentence, and standard output holds nothing but the model.
TEST(Zelimport, TheReadingLibrarysOwnPrintsReachNeitherStream) {
  const std::string in = test_model("OpenGEX/empty_camera.ogex");
  ASSERT_TRUE(std::filesystem::exists(in)) << "assimp-testmodels is not installed";
  const auto r = run_child(kZelimport, {in});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zelimport: " + in + ": has no faces or lines to draw\n");
  EXPECT_EQ(r.out, "");
}

TEST(Zelimport, RefusedFileWritesNothing) {
  zel_test::ScratchDir dir("zelimport");
  std::ofstream(dir / "old.dat") << "the model before\n";
  const std::string in = import_fixture("huge.off");
  const auto r = run_child(kZelimport, {in, "old.dat"}, in_folder(dir));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zelimport: " + in + ": declares 3535352353 points in 39 bytes\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(contents(dir / "old.dat"), "the model before\n");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"old.dat"}));

  const auto unwritable =
      run_child(kZelimport, {import_fixture("cube_quads.obj"), "no/such/x.dat"}, in_folder(dir));
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err, "zelimport: no/such/x.dat: No such file or directory\n");
}

// The angle rule leaves out every edge of the simplified bunny at 180 degrees: refused, not
// written as "3 points, 3 edges, 1 stroke" (a simplification searched down to nothing).
TEST(Zelimport, AMeshWithNoEdgeAtTheAngleIsRefused) {
  zel_test::ScratchDir dir("zelimport");
  const std::string bunny = "/usr/share/glmark2/models/bunny.obj";
  const auto r = run_child(kZelimport, {"--angle", "180", bunny, "b.zel"}, in_folder(dir));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zelimport: " + bunny +
                       ": has no edges to draw: each is between faces that meet at less than 180 "
                       "degrees\n");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{});
}

// An output that is not a regular file (a FIFO here; /dev/null for someone who means "discard") is
// refused before anything is written, never replaced by a file of that name.
TEST(Zelimport, AnOutputThatIsNoRegularFileIsRefusedAndKept) {
  zel_test::ScratchDir dir("zelimport");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  const auto r = run_child(kZelimport, {import_fixture("cube_quads.obj"), "pipe"}, in_folder(dir));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zelimport: pipe: it is a FIFO, not a regular file\n");
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"pipe"}));
}

// As cp refuses: OUT the same file as IN (by name, through a link, or a second hard link) would
// destroy the mesh.
TEST(Zelimport, AnOutputThatIsTheMeshItselfIsRefusedAndTheMeshKept) {
  zel_test::ScratchDir dir("zelimport");
  std::filesystem::copy_file(import_fixture("cube_quads.obj"), dir / "k.obj");
  std::filesystem::create_symlink("k.obj", dir / "link.dat");
  std::filesystem::create_hard_link(dir / "k.obj", dir / "hard.obj");
  const std::string mesh = contents(dir / "k.obj");
  for (const char* out : {"k.obj", "./k.obj", "link.dat", "hard.obj"}) {
    const auto r = run_child(kZelimport, {"k.obj", out}, in_folder(dir));
    EXPECT_EQ(r.status, 1) << out;
    EXPECT_EQ(r.err, "zelimport: 'k.obj' and '" + std::string(out) + "' are the same file\n");
    EXPECT_EQ(contents(dir / "k.obj"), mesh) << out;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.dat"));
}

// Nor may OUT be a file the import read: a material file, a buffer (by its name or a link).
TEST(Zelimport, AnOutputThatIsAFileTheMeshReadsIsRefusedAndKept) {
  zel_test::ScratchDir dir("zelimport");
  std::ofstream(dir / "k.obj") << "mtllib k.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nusemtl red\nf 1 2 3\n";
  std::ofstream(dir / "k.mtl") << "newmtl red\nKd 1 0 0\n";
  std::filesystem::create_directory(dir / "sub");
  constexpr float kTriangle[9] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  std::ofstream(dir / "sub" / "inside.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(kTriangle), sizeof kTriangle);
  std::ofstream(dir / "k.gltf")
      << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
         R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
         R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
         R"("min":[0,0,0],"max":[1,1,0]}],"bufferViews":[{"buffer":0,"byteLength":36}],)"
         R"("buffers":[{"uri":"sub/inside.bin","byteLength":36}]})";
  std::filesystem::create_symlink("sub/inside.bin", dir / "inside.bin");
  const std::vector<std::string> before = names_in(dir.path());
  const std::string mtl = contents(dir / "k.mtl");
  const std::string bin = contents(dir / "sub" / "inside.bin");
  struct Case {
    std::string in, out, read;
  };
  const Case cases[] = {
      {"k.obj", "k.mtl", "k.mtl"},
      {"k.gltf", "sub/inside.bin", "sub/inside.bin"},
      {"k.gltf", "inside.bin", "sub/inside.bin"},
  };
  for (const Case& c : cases) {
    const auto r = run_child(kZelimport, {c.in, c.out}, in_folder(dir));
    EXPECT_EQ(r.status, 1) << c.out;
    EXPECT_EQ(r.err, "zelimport: '" + c.out + "' and '" + c.read + "', which '" + c.in +
                         "' refers to, are the same file\n");
    EXPECT_EQ(contents(dir / "k.mtl"), mtl);
    EXPECT_EQ(contents(dir / "sub" / "inside.bin"), bin);
  }
  EXPECT_EQ(names_in(dir.path()), before);
  const auto other = run_child(kZelimport, {"k.gltf", "k.zel"}, in_folder(dir));
  EXPECT_EQ(other.status, 0) << other.err;
}

// A missing material file is a note before the summary, and the mesh is written.
TEST(Zelimport, AMissingMaterialFileIsANoteAndTheLinesAreWhite) {
  zel_test::ScratchDir dir("zelimport");
  const std::string in = import_fixture("boat.obj");
  const auto r = run_child(kZelimport, {in, "boat.dat"}, in_folder(dir));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "zelimport: " + in +
                       ": material file \"boat.mtl\" not found; lines in colour 15\n" + in +
                       ": 4 points, 4 edges, 1 stroke, 5 records\n");
  EXPECT_EQ(contents(dir / "boat.dat"),
            "4\n0 0 0\n1 0 0\n1 0 1\n0 0 1\n5\n1 0\n4 15\n3 15\n2 15\n1 15\n");
  const auto forced = run_child(kZelimport, {"--colour", "9", in}, in_folder(dir));
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_TRUE(forced.err.starts_with("zelimport: " + in +
                                     ": material file \"boat.mtl\" not found; lines in colour 9\n"))
      << forced.err;
}

TEST(Zelimport, UsageErrorsNameTheBadWord) {
  const std::string in = import_fixture("cube_quads.obj");
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{}, "zelimport: no mesh file given"},
      {{"--up", "+w", in}, "zelimport: --up '+w': the axis is one of +x, -x, +y, -y, +z, -z"},
      {{"--angle=x", in}, "zelimport: --angle 'x': degrees from 0 to 180"},
      {{"--angle", "181", in}, "zelimport: --angle '181': degrees from 0 to 180"},
      {{"--colour", "16", in}, "zelimport: --colour '16': a colour from 1 to 15"},
      {{"--colour", "0", in}, "zelimport: --colour '0': a colour from 1 to 15"},
      {{"--color", "3", in}, "zelimport: unknown option '--color'"},
      {{in, "--up"}, "zelimport: --up needs a value: AXIS"},
      {{"--help=yes"}, "zelimport: --help takes no value"},
      {{in, "a.dat", "b.dat"}, "zelimport: one mesh file and one output, not 'b.dat'"},
  };
  for (const Case& c : cases) {
    const auto r = run_child(kZelimport, c.args);
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_EQ(r.err, c.line + " (see zelimport --help)\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST(Zelimport, HelpAndVersionOnStandardOutput) {
  const auto help = run_child(kZelimport, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* option : {"--up AXIS", "--angle DEG", "--colour N", "--help", "--version"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  const auto version = run_child(kZelimport, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("zelimport ")) << version.out;
}

}  // namespace
