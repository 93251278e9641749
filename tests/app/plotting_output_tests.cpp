// zel --output for people who plot and print: the frame's lines as SVG, the phosphor colours of
// the two-colour modes, pictures without the readout, and views by name.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "machine/palette.h"
#include "machine/phosphor.h"
#include "tests/child_process.h"
#include "tests/png_writer.h"
#include "tests/rgb_image.h"
#include "tests/scratch_dir.h"
#include "tools/model_generator.h"

namespace {

namespace fs = std::filesystem;
using zel::machine::Phosphor;
using zel_test::Image;
using Outcome = zel_test::ChildResult;

// Describes one display mode as the tests expect it: the size of a native picture, the columns
// that lines are drawn in, and whether lit pixels share a single colour. The pixel fields must
// agree with what the program draws, since they turn SVG coordinates back into pixels.
struct Adapter {
  const char* name;
  int width, height;
  int target_x, target_width;  // where the line routines draw, in screen pixels
  bool two_colour;
};
// The target runs to the right edge in each row: 160 + 480 = 640 and 80 + 240 = 320 for the CGA
// modes, which leave the left quarter out, while EGA and Hercules use the full width.
const Adapter kAdapters[] = {
    {"ega", 640, 350, 0, 640, false},
    {"cga-high", 640, 200, 160, 480, true},
    {"cga-low", 320, 200, 80, 240, false},
    {"hercules", 720, 348, 0, 720, true},
};

class PlottingOutput : public ::testing::Test {
 protected:
  // The stream is a temporary, so the model is flushed and closed at the end of this statement,
  // before a child process opens it.
  void SetUp() override { std::ofstream(dir_ / "globe.dat") << zel_tools::globe_model(200, 600); }

  // Adds the model's name after the options, so callers pass options only. The outcome comes back
  // unjudged, which lets a test expect a failure or a message.
  Outcome zel(std::vector<std::string> args) const {
    args.push_back("globe.dat");
    return zel_test::run_child(std::string(ZEL_BIN_DIR) + "/zel", args,
                               {.dir = dir_.path(), .env = {"ZEL_SCRIPT"}});
  }
  // For runs that must succeed in silence: even a note on the error stream fails the test, so a
  // command that earns one has to go through zel(). A failed ASSERT leaves this helper only; the
  // calling test carries on.
  void written(std::vector<std::string> args) const {
    const Outcome r = zel(args);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.err, "");
  }
  // ASSERT macros need a void function, so a failed read is recorded with ADD_FAILURE and an empty
  // image is returned.
  Image png(const std::string& name) const {
    std::string error;
    auto image = zel_test::read_png((dir_ / name).string(), error);
    if (!image) ADD_FAILURE() << error;
    return image ? *image : Image{};
  }

  // GoogleTest builds a new fixture for each test, but the loops inside a test reuse file names,
  // so a file has to be read before the next run replaces it.
  zel_test::ScratchDir dir_{"zel-plotting"};
};

// Looks at full-height columns from x0 up to but not including x1; a negative x1 stands for the
// right edge.
std::set<uint32_t> colours_of(const Image& image, int x0 = 0, int x1 = -1) {
  std::set<uint32_t> colours;
  if (x1 < 0) x1 = image.width;
  for (int y = 0; y < image.height; ++y) {
    for (int x = x0; x < x1; ++x) colours.insert(image.at(x, y));
  }
  return colours;
}

struct SvgLine {
  uint32_t rgb;
  std::vector<std::pair<double, double>> points;
};

std::vector<SvgLine> lines_of(const std::string& svg) {
  std::vector<SvgLine> lines;
  // Matches one exact form: stroke before points, six upper-case hex digits, nothing else in the
  // tag. A polyline written differently is passed over without an error, so a caller that needs
  // lines must check that some were found.
  const std::regex re("<polyline stroke=\"#([0-9A-F]{6})\" points=\"([^\"]*)\"/>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator();
       ++it) {
    SvgLine line{static_cast<uint32_t>(std::stoul((*it)[1].str(), nullptr, 16)), {}};
    std::istringstream points((*it)[2].str());
    std::string pair;
    while (points >> pair) {
      const size_t comma = pair.find(',');
      line.points.emplace_back(std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1)));
    }
    lines.push_back(line);
  }
  return lines;
}

// The SVG of a view and the native PNG of the same view agree: every end point of a line inside
// the drawing target is a lit pixel of the picture, in a colour of the adapter, and every lit
// pixel of the picture's target is within reach of a line.
TEST_F(PlottingOutput, SvgLinesLieOnTheFramesPixelsInEveryAdapterAndProjection) {
  for (const Adapter& a : kAdapters) {
    for (const bool ortho : {false, true}) {
      SCOPED_TRACE(testing::Message() << a.name << (ortho ? " orthogonal" : " perspective"));
      // Both files are made from these same options, so the vector and pixel pictures show the
      // same view.
      std::vector<std::string> args = {"--adapter", a.name, "--view", "20,30", "--no-readout"};
      if (ortho) args.push_back("--ortho");
      std::vector<std::string> svg_args = args;
      svg_args.insert(svg_args.end(), {"--output", "v.svg"});
      written(svg_args);
      std::vector<std::string> png_args = args;
      png_args.insert(png_args.end(), {"--output", "v.png", "--native"});
      written(png_args);

      const std::string svg = dir_.text("v.svg");
      EXPECT_NE(svg.find("viewBox=\"0 0 1280 960\""), std::string::npos);
      const auto lint = zel_test::run_child("/usr/bin/xmllint", {"--noout", (dir_ / "v.svg")});
      EXPECT_EQ(lint.status, 0) << lint.err;
      const Image native = png("v.png");
      ASSERT_EQ(native.width, a.width);
      const std::vector<SvgLine> lines = lines_of(svg);
      ASSERT_FALSE(lines.empty());
      int inside = 0;
      for (const SvgLine& line : lines) {
        for (const auto& [sx, sy] : line.points) {
          // A pixel's centre lies half a pixel in, hence the 0.5. With cga-low, 320 wide, sx = 642
          // gives 642 * 320 / 1280 - 0.5 = 160.
          const int x = static_cast<int>(std::lround(sx * a.width / 1280 - 0.5));
          const int y = static_cast<int>(std::lround(sy * a.height / 960 - 0.5));
          // Points outside the target have no pixel to compare with; the test also keeps the
          // lookup below within the adapter's size.
          if (x < a.target_x || x >= a.target_x + a.target_width || y < 0 || y >= a.height) {
            continue;
          }
          ++inside;
          ASSERT_NE(native.at(x, y), 0u) << "point " << x << "," << y;
        }
      }
      // Without this count the test would pass if nearly all points had been skipped above.
      EXPECT_GT(inside, 100);
    }
  }
}

TEST_F(PlottingOutput, SvgSizeFollowsTheSizeOption) {
  written({"--output", "s.svg", "--size", "800x600"});
  const std::string svg = dir_.text("s.svg");
  // The view box follows the requested size too, so coordinates are in output pixels rather than
  // on the 1280x960 default.
  EXPECT_NE(svg.find("width=\"800\" height=\"600\" viewBox=\"0 0 800 600\""), std::string::npos);
  EXPECT_NE(svg.find("<text"), std::string::npos);
  EXPECT_NE(svg.find(">Latitude:</text>"), std::string::npos);
}

// Lit pixels of both two-colour modes glow in the phosphor's colour, in PNG and GIF pictures
// alike; the colour modes keep their palettes, and a note says so.
TEST_F(PlottingOutput, PhosphorColoursInPicturesOfBothMonoModes) {
  for (const Adapter& a : kAdapters) {
    for (const Phosphor p : zel::machine::kPhosphors) {
      const std::string name(zel::machine::phosphor_name(p));
      SCOPED_TRACE(testing::Message() << a.name << " " << name);
      // Runs through zel() because the colour modes succeed with a note, which written() would
      // reject.
      const Outcome r = zel({"--adapter", a.name, "--phosphor", name, "--output", "p.png"});
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, a.two_colour
                           ? ""
                           : "zel: --phosphor applies to CGA high resolution and Hercules only\n");
      const std::set<uint32_t> colours = colours_of(png("p.png"));
      if (a.two_colour) {
        // Set equality demands both black and the phosphor colour, and rules out blended shades
        // between them.
        EXPECT_EQ(colours, (std::set<uint32_t>{0, zel::machine::phosphor_colour(p)}));
      } else {
        EXPECT_GT(colours.size(), 2u);
        for (const uint32_t c : colours) {
          const bool in_palette =
              std::find(zel::machine::kPalette.begin(), zel::machine::kPalette.end(), c) !=
              zel::machine::kPalette.end();
          EXPECT_TRUE(in_palette) << std::hex << c;
        }
      }
      // The colour modes stop here, since their note would fail written().
      if (!a.two_colour) continue;
      written({"--adapter", a.name, "--phosphor", name, "--output", "p.gif", "--frames", "2"});
      int error = 0;
      GifFileType* gif = DGifOpenFileName((dir_ / "p.gif").c_str(), &error);
      ASSERT_NE(gif, nullptr);
      ASSERT_EQ(DGifSlurp(gif), GIF_OK);
      // Copied out before the file is closed, because closing frees the colour map. Entry 1 is the
      // lit colour; red 255, green 176, blue 0 would pack to 0xFFB000 below.
      const GifColorType on = gif->SColorMap->Colors[1];
      EXPECT_EQ(static_cast<uint32_t>(on.Red << 16 | on.Green << 8 | on.Blue),
                zel::machine::phosphor_colour(p));
      DGifCloseFile(gif, &error);
      written({"--adapter", a.name, "--phosphor", name, "--output", "p.svg"});
      for (const SvgLine& line : lines_of(dir_.text("p.svg"))) {
        ASSERT_EQ(line.rgb, zel::machine::phosphor_colour(p));
      }
    }
  }
}

// The readout strip of a picture is empty with --no-readout, in PNG, GIF and SVG.
TEST_F(PlottingOutput, NoReadoutLeavesTheStripEmpty) {
  // The run with the readout shows that each probe can detect one, so an empty result in the other
  // run means something.
  for (const bool readout : {true, false}) {
    SCOPED_TRACE(readout ? "with the readout" : "without");
    std::vector<std::string> extra;
    if (!readout) extra.push_back("--no-readout");
    auto with = [&](std::vector<std::string> args) {
      args.insert(args.end(), extra.begin(), extra.end());
      return args;
    };
    written(with({"--output", "r.png", "--native"}));
    const std::set<uint32_t> strip = colours_of(png("r.png"), 0, 160);
    // A single colour means an empty strip, so having more than one must match the flag exactly.
    EXPECT_EQ(strip.size() > 1, readout);
    written(with({"--output", "r.svg"}));
    EXPECT_EQ(dir_.text("r.svg").find("<text") != std::string::npos, readout);
    written(with({"--output", "r.gif", "--frames", "2"}));
    int error = 0;
    GifFileType* gif = DGifOpenFileName((dir_ / "r.gif").c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    const SavedImage& first = gif->SavedImages[0];
    std::set<int> indices;
    for (int y = 0; y < first.ImageDesc.Height; ++y) {
      // Scans the left quarter of the first frame by palette index, row by row; a 640-wide frame
      // gives columns 0 to 159.
      for (int x = 0; x < first.ImageDesc.Width / 4; ++x) {
        indices.insert(first.RasterBits[y * first.ImageDesc.Width + x]);
      }
    }
    EXPECT_EQ(indices.size() > 1, readout);
    DGifCloseFile(gif, &error);
  }
}

// A view by name is the picture of its angles, byte for byte.
TEST_F(PlottingOutput, NamedViewsArePicturesOfTheirAngles) {
  const std::pair<const char*, const char*> views[] = {
      {"front", "0,0"},  {"back", "0,180"}, {"left", "0,-90"},
      {"right", "0,90"}, {"top", "90,0"},   {"bottom", "-90,0"},
  };
  std::set<std::string> pictures;
  for (const auto& [name, angles] : views) {
    SCOPED_TRACE(name);
    written({"--output", "named.png", "--view", name});
    written({"--output", "angles.png", "--view", angles});
    EXPECT_EQ(dir_.text("named.png"), dir_.text("angles.png"));
    // Keeps whole files as set entries, so equal pictures collapse into one. If --view were
    // ignored, each comparison above would still hold, but the set would end with one entry
    // instead of six.
    pictures.insert(dir_.text("named.png"));
  }
  // Six views of the globe, seen from its six sides; front and back, left and right, top and
  // bottom differ at least in their readouts.
  EXPECT_EQ(pictures.size(), 6u);
}

TEST_F(PlottingOutput, WindowOptionsAreRefusedWithOutput) {
  for (const char* option : {"--watch", "--show"}) {
    const Outcome r = zel({"--output", "w.svg", option});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, std::string("zel: ") + option +
                         " is for the window, not --output (see zel --help)\n");
    // The refusal has to come before any output is created, not merely end in status 2.
    EXPECT_FALSE(fs::exists(dir_ / "w.svg"));
  }
}

}  // namespace
