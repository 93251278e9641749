// zel and zelimport in pipelines, through the built programs: a model or a mesh from standard
// input, a picture to standard output, kept for every SHOW; and a window that opens in a view.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/child_process.h"
#include "tests/png_writer.h"
#include "tests/rgb_image.h"
#include "tests/scratch_dir.h"

namespace {

using Outcome = zel_test::ChildResult;

const std::string kMesh = "/usr/share/assimp/models/STL/Spider_ascii.stl";

class StandardStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(ZEL_SOURCE_DIR) + "/models/house.zel", std::ios::binary);
    std::ofstream(dir_ / "house.zel", std::ios::binary) << in.rdbuf();
  }
  Outcome run(const std::string& program, const std::vector<std::string>& args,
              const std::string& in = "", const std::string& script = "") const {
    std::vector<std::string> env = {"ZEL_SCRIPT"};
    if (!script.empty()) {
      std::ofstream(dir_ / "script.txt") << script;
      env = {"ZEL_SCRIPT=script.txt"};
    }
    return zel_test::run_child(std::string(ZEL_BIN_DIR) + "/" + program, args,
                               {.dir = dir_.path(), .env = env, .in_from = in});
  }

  std::vector<uint8_t> pixels(const std::string& name) const {
    std::string error;
    const auto image = zel_test::read_png((dir_ / name).string(), error);
    EXPECT_TRUE(image) << name << ": " << error;
    return image ? image->rgb : std::vector<uint8_t>{};
  }

  zel_test::ScratchDir dir_{"zel-streams"};
};

// What a pipe gives is what the file gives: a model file, or a mesh of the kind named, in every
// kind of picture, written to a file or to standard output.
TEST_F(StandardStreams, PicturesOfStandardInputAndToStandardOutput) {
  const std::string house = (dir_ / "house.zel").string();
  struct Case {
    std::vector<std::string> options;
    std::string file;  // the same picture by name
  };
  const Case cases[] = {
      {{"--adapter", "cga-low", "--view", "20,30"}, "p.png"},
      {{"--adapter", "hercules", "--crop"}, "p.svg"},
      {{"--frames", "3", "--adapter", "ega"}, "p.gif"},
      {{"--adapter", "cga-low", "--view", "top"}, "p.hpgl"},
  };
  for (const Case& c : cases) {
    const std::string kind = c.file.substr(2);
    std::vector<std::string> by_name = c.options;
    by_name.insert(by_name.end(), {"--output", c.file, "house.zel"});
    ASSERT_EQ(run("zel", by_name).status, 0) << kind;
    const std::string expected = dir_.text(c.file);
    ASSERT_GT(expected.size(), 100u) << kind;

    std::vector<std::string> piped = c.options;
    piped.insert(piped.end(), {"--output", "q." + kind, "-"});
    Outcome r = run("zel", piped, house);
    ASSERT_EQ(r.status, 0) << kind << r.err;
    EXPECT_EQ(dir_.text("q." + kind), expected) << kind;

    std::vector<std::string> out = c.options;
    out.insert(out.end(), {"--output", "-", "--output-format", kind, "house.zel"});
    r = run("zel", out);
    ASSERT_EQ(r.status, 0) << kind << r.err;
    EXPECT_EQ(r.err, "") << kind;
    EXPECT_TRUE(r.out == expected) << kind << ": standard output differs from the file";
  }
  // PNG unless a format is named, from a pipe to a pipe.
  const Outcome r =
      run("zel", {"--output", "-", "--adapter", "cga-low", "--view", "20,30", "-"}, house);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out == dir_.text("p.png"));
}

// A kind the import does not read (zel, dat) is a model file, as a name of it would be; a mesh's
// sentences name standard input "-", never the temporary copy the import reads.
TEST_F(StandardStreams, StandardInputOfAModelKindIsAModelFileAndIsNamedDash) {
  ASSERT_EQ(run("zel", {"--output", "named.png", "house.zel"}).status, 0);
  for (const char* kind : {"zel", "dat", "DAT"}) {
    const Outcome r = run("zel", {"--output", "piped.png", "--input-format", kind, "-"},
                          (dir_ / "house.zel").string());
    ASSERT_EQ(r.status, 0) << kind << ": " << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(dir_.text("piped.png") == dir_.text("named.png")) << kind;
  }
  std::ofstream(dir_ / "boat.obj") << "mtllib boat.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n";
  const Outcome r = run("zel", {"--output", "boat.png", "--input-format", "obj", "-"},
                        (dir_ / "boat.obj").string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "zel: -: material file \"boat.mtl\" not found; lines in colour 15\n");
  std::ofstream(dir_ / "bad.obj") << "v 0 0 0\nv 1 0 0\nf 1 2 9\n";
  const Outcome bad = run("zel", {"--output", "bad.png", "--input-format", "obj", "-"},
                          (dir_ / "bad.obj").string());
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.find("standard-input"), std::string::npos) << bad.err;
  EXPECT_TRUE(bad.err.starts_with("File error: -: ")) << bad.err;
}

TEST_F(StandardStreams, AMeshFromStandardInputIsTheMeshOfThatKind) {
  ASSERT_EQ(run("zel", {"--output", "file.png", "--native", kMesh}).status, 0);
  Outcome r = run("zel", {"--output", "pipe.png", "--native", "--input-format", "stl", "-"}, kMesh);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir_.text("pipe.png"), dir_.text("file.png"));

  ASSERT_EQ(run("zelimport", {kMesh, "file.zel"}).status, 0);
  r = run("zelimport", {"--input-format", "stl", "-", "pipe.zel"}, kMesh);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir_.text("pipe.zel"), dir_.text("file.zel"));
  EXPECT_TRUE(r.err.starts_with("-: 702 points")) << r.err;
  r = run("zelimport", {"--input-format=.STL", "-"}, kMesh);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, dir_.text("file.zel"));
}

TEST_F(StandardStreams, RefusalsSayWhy) {
  std::ofstream(dir_ / "junk.stl") << "solid nothing here\n";
  std::filesystem::copy_file(std::string(ZEL_SOURCE_DIR) + "/models/cube.obj", dir_ / "cube.obj");
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string in;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"zel",
       {"--output", "-", "house.zel"},
       "",
       2,
       "zel: will not write a picture to a terminal\n"},
      {"zel",
       {"--output", "x.png", "--input-format", "stl", "-"},
       "junk.stl",
       1,
       "File error: -: "},
      {"zel", {"--output", "x.png", "-"}, "", 1, "File error: line 1: the file ends before"},
      // A mesh without its kind: said so, not as a model file's fault at its first word.
      {"zel",
       {"--output", "x.png", "-"},
       "cube.obj",
       1,
       "File error: -: not a model file; a mesh on standard input needs --input-format EXT (stl, "
       "obj, ...)\nzel: - not loaded; no picture written\n"},
      // A refused model with the picture for standard output: nothing on it, the reason on stderr.
      {"zel",
       {"--output", "-", "--output-format", "svg", "-"},
       "junk.stl",
       1,
       "File error: -: not a model file; a mesh on standard input needs --input-format EXT (stl, "
       "obj, ...)\nzel: - not loaded; no picture written\n"},
      {"zel",
       {"--output", "-", "--output-format", "svg", "--input-format", "stl", "-"},
       "junk.stl",
       1,
       "File error: -: "},
      {"zelimport",
       {"-", "x.zel"},
       "",
       2,
       "zelimport: IN - needs --input-format: a mesh is known by its extension (see zelimport "
       "--help)\n"},
      {"zelimport",
       {"--input-format", "stl", "house.zel"},
       "",
       2,
       "zelimport: --input-format is for a mesh read from standard input, given as '-' (see "
       "zelimport --help)\n"},
      {"zelimport", {"--input-format", "stl", "-", "x.zel"}, "junk.stl", 1, "zelimport: -: "},
  };
  for (const Case& c : cases) {
    Outcome r;
    if (c.err.find("terminal") != std::string::npos) {
      // Standard output a terminal: the master side of a new pseudo-terminal.
      r = zel_test::run_child(std::string(ZEL_BIN_DIR) + "/zel", c.args,
                              {.dir = dir_.path(), .out_to = "/dev/ptmx"});
    } else {
      r = run(c.program, c.args, c.in.empty() ? "" : (dir_ / c.in).string());
    }
    EXPECT_EQ(r.status, c.status) << c.args[0] << r.err;
    EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
    EXPECT_EQ(r.out, "") << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.png"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.zel"));
  }
  // Standard output that cannot take the picture: a full disk.
  const Outcome full =
      zel_test::run_child(std::string(ZEL_BIN_DIR) + "/zel", {"--output", "-", "house.zel"},
                          {.dir = dir_.path(), .out_to = "/dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "zel: cannot write standard output: No space left on device\n");
}

// "-", /dev/stdout and /dev/fd/1 are standard output for both programs, whether it is a file or a
// pipe; never a file of that name to replace (which, for a pipe, is "pipe:[...]").
TEST_F(StandardStreams, StandardOutputByEveryNameOnAFileAndAPipe) {
  const std::string cube = std::string(ZEL_SOURCE_DIR) + "/models/cube.obj";
  const std::string fifo = (dir_ / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Program {
    std::string name;
    std::vector<std::string> before, after;  // the arguments around the output's name
  };
  const Program programs[] = {
      {"zel", {"--output-format", "svg", "--output"}, {"house.zel"}},
      {"zelimport", {cube}, {}},
  };
  for (const Program& p : programs) {
    std::vector<std::string> plain = p.before;
    plain.push_back("-");
    plain.insert(plain.end(), p.after.begin(), p.after.end());
    const Outcome expected = run(p.name, plain);
    ASSERT_EQ(expected.status, 0) << p.name << ": " << expected.err;
    ASSERT_GT(expected.out.size(), 100u);
    for (const std::string name : {"-", "/dev/stdout", "/dev/fd/1"}) {
      std::vector<std::string> args = p.before;
      args.push_back(name);
      args.insert(args.end(), p.after.begin(), p.after.end());
      const Outcome to_file = run(p.name, args);
      EXPECT_EQ(to_file.status, 0) << p.name << " " << name << ": " << to_file.err;
      EXPECT_TRUE(to_file.out == expected.out) << p.name << " " << name << " to a file";
      std::string piped;
      std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char block[4096];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, block, sizeof block)) > 0;) {
          piped.append(block, static_cast<size_t>(n));
        }
        if (fd >= 0) ::close(fd);
      });
      const Outcome to_pipe = zel_test::run_child(std::string(ZEL_BIN_DIR) + "/" + p.name, args,
                                                  {.dir = dir_.path(), .out_to = fifo});
      reader.join();
      EXPECT_EQ(to_pipe.status, 0) << p.name << " " << name << ": " << to_pipe.err;
      EXPECT_TRUE(piped == expected.out) << p.name << " " << name << " to a pipe";
    }
  }
  EXPECT_EQ(dir_.names(), (std::vector<std::string>{"house.zel", "pipe"}));
}

// A standard output the caller closed is no place for a picture or a model: a failure, said on
// the error stream; a program whose standard output and error are closed still writes its file.
TEST_F(StandardStreams, AClosedStandardOutputIsAFailure) {
  const std::string cube = std::string(ZEL_SOURCE_DIR) + "/models/cube.obj";
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::vector<int> closed;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"zel",
       {"--output", "-", "--output-format", "svg", "house.zel"},
       {1},
       1,
       "zel: cannot write standard output: Bad file descriptor\n"},
      {"zel",
       {"--output", "/dev/stdout", "house.zel"},
       {1},
       1,
       "zel: cannot write standard output: Bad file descriptor\n"},
      {"zelimport", {cube}, {1}, 1, "zelimport: standard output: Bad file descriptor\n"},
      {"zelimport", {cube, "-"}, {1}, 1, "zelimport: standard output: Bad file descriptor\n"},
      {"zelimport", {cube, "o.zel"}, {1, 2}, 0, ""},
      {"zelimport", {cube, "o.zel"}, {0, 1, 2}, 0, ""},
      {"zel", {"--output", "o.svg", "house.zel"}, {1, 2}, 0, ""},
  };
  for (const Case& c : cases) {
    const Outcome r =
        zel_test::run_child(std::string(ZEL_BIN_DIR) + "/" + c.program, c.args,
                            {.dir = dir_.path(), .env = {"ZEL_SCRIPT"}, .closed = c.closed});
    EXPECT_EQ(r.status, c.status) << c.program << " " << c.args.back();
    EXPECT_EQ(r.err, c.err) << c.program;
    const std::string written =
        c.status == 0 ? c.args[c.args.size() - 1 - (c.program == "zel")] : "";
    if (!written.empty()) {
      EXPECT_GT(dir_.text(written).size(), 100u) << c.program;
      std::filesystem::remove(dir_ / written);
    }
    EXPECT_EQ(dir_.names(), std::vector<std::string>{"house.zel"});
  }
}

// Standard input is read once and kept: SHOW after SHOW shows the same model.
TEST_F(StandardStreams, EveryShowOfStandardInputShowsTheSameModel) {
  const Outcome r = run("zel", {"-"}, (dir_ / "house.zel").string(),
                        "click 22 21\nsnap first.png\nclick\nclick 22 21\nsnap second.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(run("zel", {"house.zel"}, "", "click 22 21\nsnap named.png\n").status, 0);
  EXPECT_EQ(pixels("first.png"), pixels("named.png"));
  EXPECT_EQ(pixels("second.png"), pixels("named.png"));
}

// --show with a view opens the window in that view: the frame --output draws of it, with the
// adapter, projection and phosphor of the command line; a click returns to the options screen.
TEST_F(StandardStreams, AWindowOpensInTheViewAsked) {
  struct Case {
    std::vector<std::string> options;
    std::string model = "house.zel";
  };
  const std::string mesh = std::string(ZEL_SOURCE_DIR) + "/models/cube.obj";
  const Case cases[] = {
      {{"--view", "30,45", "--adapter", "cga-high", "--phosphor", "amber"}},
      {{"--view", "top", "--ortho", "--adapter", "hercules"}},
      {{"--view", "-20,200", "--adapter", "ega"}},
      {{"--view", "20,30", "--hidden", "dashed", "--adapter", "ega"}, mesh},
  };
  for (const Case& c : cases) {
    std::vector<std::string> shown = c.options;
    shown.insert(shown.end(), {"--show", c.model});
    const Outcome r = run("zel", shown, "", "snap shown.png\nclick\nsnap options.png\n");
    ASSERT_EQ(r.status, 0) << c.options[1] << r.err;
    std::vector<std::string> written = c.options;
    written.insert(written.end(), {"--output", "written.png", "--native", c.model});
    ASSERT_EQ(run("zel", written).status, 0) << c.options[1];
    EXPECT_TRUE(pixels("shown.png") == pixels("written.png")) << c.options[1];
    EXPECT_FALSE(pixels("options.png") == pixels("shown.png")) << c.options[1];
  }
  // The last view's hidden lines are dashed: not the drawing that shows them all.
  ASSERT_EQ(run("zel", {"--view", "20,30", "--output", "all.png", "--native", mesh}).status, 0);
  EXPECT_FALSE(pixels("all.png") == pixels("shown.png"));
}

}  // namespace
