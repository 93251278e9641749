// zel --hidden through the built program: show is the picture without the option, remove and
// dashed draw only pixels of it in every adapter and projection, SVG cuts the hidden parts out or
// dashes them, a model file is drawn whole with one note, and bad values are usage errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/child_process.h"
#include "tests/png_writer.h"
#include "tests/rgb_image.h"
#include "tests/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh fixture, and with it a scratch directory of its own. The program runs
// with that directory as its working directory, so tests name models and pictures by bare file
// name and read the results back from the same place.
class HiddenOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    // This form of copy_file throws when it fails, so a model that can't be copied fails the test
    // here, before the program is run.
    fs::copy_file(std::string(ZEL_SOURCE_DIR) + "/models/cube.obj", dir_ / "cube.obj");
    fs::copy_file(std::string(ZEL_SOURCE_DIR) + "/models/house.zel", dir_ / "house.zel");
  }

  // The exit status is left to the caller to check, since the tests expect 0, 1 or 2 depending on
  // the arguments.
  zel_test::ChildResult zel(std::vector<std::string> args) const {
    return zel_test::run_child(std::string(ZEL_BIN_DIR) + "/zel", args,
                               {.dir = dir_.path(), .env = {"ZEL_SCRIPT"}});
  }

  // A fatal ASSERT needs a function that returns void, so an unreadable picture is recorded as a
  // failure and the caller carries on with a default Image.
  zel_test::Image picture(const std::string& name) const {
    std::string error;
    auto image = zel_test::read_png((dir_ / name).string(), error);
    if (!image) ADD_FAILURE() << error;
    return image ? *image : zel_test::Image{};
  }

  zel_test::ScratchDir dir_{"zel-hidden-output"};
};

// How many pixels are lit, and whether every one lit in `part` is lit alike in `whole`.
int lit(const zel_test::Image& image) {
  int n = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) n += image.at(x, y) != 0;
  }
  return n;
}
// Black pixels of `part` match anything. The loop takes its bounds from `part`, so `whole` must be
// at least as large.
bool within(const zel_test::Image& part, const zel_test::Image& whole) {
  for (int y = 0; y < part.height; ++y) {
    for (int x = 0; x < part.width; ++x) {
      if (part.at(x, y) != 0 && part.at(x, y) != whole.at(x, y)) return false;
    }
  }
  return true;
}

TEST_F(HiddenOutput, ShowIsTheDrawingAndRemoveAndDashedDrawOnlyItsPixels) {
  for (const char* adapter : {"ega", "cga-high", "cga-low", "hercules"}) {
    for (const char* projection : {"--perspective", "--ortho"}) {
      SCOPED_TRACE(std::string(adapter) + " " + projection);
      // These arguments go after the varying ones, which keeps the model file last on the command
      // line.
      const std::vector<std::string> common = {"--native", "--adapter", adapter,   projection,
                                               "--view",   "25,30",     "cube.obj"};
      const auto run = [&](const std::string& out, const std::vector<std::string>& more) {
        std::vector<std::string> args = {"--output", out};
        args.insert(args.end(), more.begin(), more.end());
        args.insert(args.end(), common.begin(), common.end());
        const auto r = zel(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
      };
      run("plain.png", {});
      run("show.png", {"--hidden", "show"});
      run("remove.png", {"--hidden", "remove"});
      // The value is joined with an equals sign here and is a separate argument in the runs above,
      // so both spellings are exercised.
      run("dashed.png", {"--hidden=dashed"});
      // This compares the files byte for byte, which is stricter than comparing their pixels.
      EXPECT_EQ(dir_.text("show.png"), dir_.text("plain.png"));
      const auto show = picture("show.png"), remove = picture("remove.png");
      const auto dashed = picture("dashed.png");
      EXPECT_TRUE(within(remove, dashed));
      EXPECT_TRUE(within(dashed, show));
      // `within` also holds for two equal pictures. The strict counts show that dashes were added
      // to remove's drawing and that they still leave gaps in the full lines.
      EXPECT_LT(lit(remove), lit(dashed));
      EXPECT_LT(lit(dashed), lit(show));
    }
  }
}

TEST_F(HiddenOutput, SvgLeavesOutOrDashesTheHiddenParts) {
  for (const char* way : {"show", "remove", "dashed"}) {
    const auto r = zel(
        {"--output", std::string(way) + ".svg", "--hidden", way, "--view", "25,30", "cube.obj"});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  const std::string show = dir_.text("show.svg"), remove = dir_.text("remove.svg");
  const std::string dashed = dir_.text("dashed.svg");
  const auto count = [](const std::string& s, const std::string& what) {
    int n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(show, "stroke-dasharray"), 0);
  EXPECT_EQ(count(remove, "stroke-dasharray"), 0);
  // The three edges at the far corner, each a dashed path of its own.
  EXPECT_EQ(count(dashed, "stroke-dashoffset"), 3);
  // The cube's twelve edges whole, then nine: a polyline of k points is k - 1 segments.
  const auto segments = [](const std::string& svg) {
    int n = 0;
    // Only polylines with this exact white stroke are counted, so one in another colour would not
    // change the totals.
    for (std::size_t at = svg.find("<polyline stroke=\"#FFFFFF\" points=\"");
         at != std::string::npos; at = svg.find("<polyline stroke=\"#FFFFFF\" points=\"", at + 1)) {
      // 8 is the length of the text searched for, so `start` is the first character after the
      // opening quote.
      const std::size_t start = svg.find("points=\"", at) + 8;
      const std::string points = svg.substr(start, svg.find('"', start) - start);
      // Points are separated by one space: "1,2 3,4 5,6" has two spaces, hence two segments.
      n += static_cast<int>(std::count(points.begin(), points.end(), ' '));
    }
    return n;
  };
  EXPECT_EQ(segments(show), 12);
  EXPECT_EQ(segments(remove), 9);
  // dashed is remove's drawing, then the dashes.
  EXPECT_EQ(dashed.substr(0, dashed.find("<g stroke-dasharray")),
            remove.substr(0, remove.find("</g>")));
}

TEST_F(HiddenOutput, AModelFileIsDrawnWholeWithOneNote) {
  const auto plain = zel({"--output", "plain.png", "house.zel"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const auto r = zel({"--output", "remove.png", "--hidden", "remove", "house.zel"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The whole error output is compared, so a second note or any other message would fail the test.
  EXPECT_EQ(r.err,
            "zel: house.zel: a model file has no faces, so no line is hidden: drawn whole\n");
  EXPECT_EQ(dir_.text("remove.png"), dir_.text("plain.png"));
  // A turntable draws many frames and says it once.
  const auto gif =
      zel({"--output", "turn.gif", "--frames", "3", "--hidden", "dashed", "house.zel"});
  ASSERT_EQ(gif.status, 0) << gif.err;
  EXPECT_EQ(gif.err,
            "zel: house.zel: a model file has no faces, so no line is hidden: drawn whole\n");
}

// A UV sphere as an OBJ: 12 rings of 24 quads, triangles at the poles.
std::string sphere_obj() {
  std::string obj;
  const double pi = 3.14159265358979323846;
  obj += "v 0 -1 0\n";
  // Rings 1 to 11 lie between the poles; r = 6 gives v = 0, the equator.
  for (int r = 1; r < 12; ++r) {
    for (int k = 0; k < 24; ++k) {
      const double v = -pi / 2 + pi * r / 12, u = 2 * pi * k / 24;
      obj += "v " + std::to_string(std::cos(v) * std::cos(u)) + " " + std::to_string(std::sin(v)) +
             " " + std::to_string(std::cos(v) * std::sin(u)) + "\n";
    }
  }
  obj += "v 0 1 0\n";
  // OBJ indices start at 1, which is the first pole, so ring 1 starts at 2 and ring 2 at 26. The
  // remainder closes each ring: at(1, 24) is at(1, 0), vertex 2, so faces share vertices across
  // the seam.
  const auto at = [](int r, int k) { return std::to_string(2 + (r - 1) * 24 + k % 24); };
  for (int k = 0; k < 24; ++k) {
    obj += "f 1 " + at(1, k) + " " + at(1, k + 1) + "\n";
    for (int r = 1; r < 11; ++r) {
      obj +=
          "f " + at(r, k) + " " + at(r + 1, k) + " " + at(r + 1, k + 1) + " " + at(r, k + 1) + "\n";
    }
    // The last pole is vertex 2 + 11 * 24 = 266. k + 1 comes before k so that this triangle runs
    // along its ring edge in the opposite direction to the quad below, as neighbouring faces do
    // elsewhere on the sphere.
    obj += "f " + at(11, k + 1) + " " + at(11, k) + " " + std::to_string(2 + 11 * 24) + "\n";
  }
  return obj;
}

// The same mesh and angle are run twice: without --hidden there is nothing to draw and the program
// exits with 1, while with remove the outline is still drawn.
TEST_F(HiddenOutput, AClosedSphereAtAngle180IsItsOutlineCentred) {
  std::ofstream(dir_ / "sphere.obj") << sphere_obj();
  const auto show = zel({"--output", "show.png", "--angle", "180", "sphere.obj"});
  EXPECT_EQ(show.status, 1);
  EXPECT_NE(show.err.find("has no edges to draw"), std::string::npos) << show.err;
  // Every lit pixel enters the sums below, so the readout is turned off. --native keeps the
  // adapter's own pixels, in which the expected centre is given.
  const auto r = zel({"--output", "outline.png", "--native", "--no-readout", "--hidden", "remove",
                      "--angle", "180", "--view", "20,30", "sphere.obj"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto image = picture("outline.png");
  // A ring: lit pixels all about as far from their middle, which is the viewport's middle.
  long sx = 0, sy = 0, n = 0;
  int x_low = image.width, x_high = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.at(x, y) == 0) continue;
      sx += x;
      sy += y;
      ++n;
      x_low = std::min(x_low, x);
      x_high = std::max(x_high, x);
    }
  }
  // Being fatal, this also keeps the divisions below from running with n = 0.
  ASSERT_GT(n, 300);
  EXPECT_NEAR(static_cast<double>(sx) / n, 400.0, 3.0);  // the EGA viewport: pixels 160 to 639
  EXPECT_NEAR(static_cast<double>(sy) / n, 175.0, 3.0);
  // The midpoint of the extremes is checked as well as the mean, which pixels spread unevenly
  // round the ring could shift.
  EXPECT_NEAR((x_low + x_high) / 2.0, 400.0, 3.0);
  EXPECT_GT(x_high - x_low, 200);
}

// The same over the limits: the bunny, simplified, has no edge at 180 degrees. It was drawn as 3
// points and 3 edges of a simplification searched down to nothing, status 0.
TEST_F(HiddenOutput, TheBunnyAtAngle180IsRefusedAloneAndItsOutlineWithHiddenLines) {
  const std::string bunny = "/usr/share/glmark2/models/bunny.obj";
  const auto show = zel({"--output", "show.png", "--angle", "180", bunny});
  EXPECT_EQ(show.status, 1);
  EXPECT_NE(show.err.find(bunny + ": has no edges to draw: each is between faces that meet at "
                                  "less than 180 degrees"),
            std::string::npos)
      << show.err;
  EXPECT_FALSE(fs::exists(dir_ / "show.png"));
  for (const char* mode : {"remove", "dashed"}) {
    const auto r = zel({"--output", "outline.png", "--native", "--no-readout", "--hidden", mode,
                        "--angle", "180", bunny});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GT(lit(picture("outline.png")), 500) << mode;
  }
}

// A mesh with faces and line records: a record that is no edge of a face (the cube's face and
// body diagonals here) marks no face edge as drawn, so no edge of the outline is left out. At 180
// degrees the cube's faces give no line; the outline alone, and with the diagonals, must show every
// pixel of the outline, in every view.
TEST_F(HiddenOutput, LineRecordsAcrossTheFacesLeaveTheOutlineWhole) {
  std::ifstream in(dir_ / "cube.obj");
  const std::string cube{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::ofstream(dir_ / "crossed.obj")
      << cube << "l 1 3\nl 2 4\nl 5 7\nl 1 6\nl 2 7\nl 1 7\nl 4 6\n";
  for (const char* view : {"25,30", "-40,130", "10,-75", "60,200"}) {
    SCOPED_TRACE(view);
    const std::vector<std::string> common = {"--native", "--no-readout", "--hidden", "remove",
                                             "--angle",  "180",          "--view",   view};
    const auto run = [&](const std::string& out, const std::string& mesh) {
      std::vector<std::string> args = {"--output", out};
      args.insert(args.end(), common.begin(), common.end());
      args.push_back(mesh);
      const auto r = zel(args);
      ASSERT_EQ(r.status, 0) << r.err;
    };
    run("outline.png", "cube.obj");
    run("crossed.png", "crossed.obj");
    const auto outline = picture("outline.png");
    ASSERT_GT(lit(outline), 200);
    EXPECT_TRUE(within(outline, picture("crossed.png")));
  }
}

// A mesh of several colours: an edge of the outline that no record draws takes the colour an
// edge takes as a line, that of the first face in the file that has it. At 0 degrees every edge
// is a line, at 180 none is and the outline alone is drawn: its pixels have the colours of the
// same pixels at 0 degrees, but where two edges of different colours cross at a corner.
TEST_F(HiddenOutput, OutlineEdgesTakeTheColourOfTheirFirstFace) {
  std::ofstream(dir_ / "six.off") << "OFF\n8 6 12\n"
                                     "0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n"
                                     "4 4 5 7 6 255 0 0\n4 0 2 3 1 0 0 255\n4 0 1 5 4 0 255 0\n"
                                     "4 2 6 7 3 255 255 0\n4 1 3 7 5 255 0 255\n"
                                     "4 0 4 6 2 0 255 255\n";
  for (const char* view : {"25,30", "-40,130", "10,-75"}) {
    SCOPED_TRACE(view);
    const auto run = [&](const std::string& out, const char* angle) {
      const auto r = zel({"--output", out, "--native", "--no-readout", "--hidden", "remove",
                          "--angle", angle, "--view", view, "six.off"});
      ASSERT_EQ(r.status, 0) << r.err;
    };
    run("lines.png", "0");
    run("outline.png", "180");
    const auto lines = picture("lines.png");
    const auto outline = picture("outline.png");
    int drawn = 0, differ = 0;
    for (int y = 0; y < outline.height; ++y) {
      for (int x = 0; x < outline.width; ++x) {
        if (outline.at(x, y) == 0) continue;
        ++drawn;
        differ += outline.at(x, y) != lines.at(x, y);
      }
    }
    ASSERT_GT(drawn, 300);
    EXPECT_LE(differ, 24) << "of " << drawn;  // 6 corners on the outline, a few pixels each
  }
}

TEST_F(HiddenOutput, BadValuesAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--hidden", "hide", "cube.obj"},
       "zel: --hidden: bad value hide (meshes: show, remove or dashed lines behind faces (F10 "
       "cycles))"},
      {{"--hidden"}, "zel: --hidden needs a value: MODE"},
  };
  for (const Case& c : cases) {
    const auto r = zel(c.args);
    EXPECT_EQ(r.status, 2);
    // Only the start of the error output is compared, so further text may follow the message.
    // Output shorter than the message yields a shorter string and fails.
    EXPECT_EQ(r.err.substr(0, c.message.size()), c.message);
  }
}

}  // namespace
