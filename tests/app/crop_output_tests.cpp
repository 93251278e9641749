// zel --output --crop through the built program: the drawing centred with its 4% margin in PNG,
// native PNG, SVG and GIF pictures, on the monitor's pixel shape.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/child_process.h"
#include "tests/png_writer.h"
#include "tests/rgb_image.h"
#include "tests/scratch_dir.h"

namespace {

using zel_test::Image;
using Outcome = zel_test::ChildResult;

constexpr const char* kAdapters[] = {"ega", "cga-high", "cga-low", "hercules"};

// The box of the pixels that are not black, as left, top, right, bottom (inclusive).
struct Box {
  double left = 0, top = 0, right = -1, bottom = -1;
  bool empty() const { return right < left; }
};

Box lit_box(const Image& image) {
  Box b{1e9, 1e9, -1, -1};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.at(x, y) == 0) continue;
      b.left = std::min<double>(b.left, x);
      b.right = std::max<double>(b.right, x);
      b.top = std::min<double>(b.top, y);
      b.bottom = std::max<double>(b.bottom, y);
    }
  }
  return b;
}

// The box lies centred in a w x h picture, at least the margin from every side and at the margin
// in one direction, within `slack` units.
void expect_cropped(const Box& b, double w, double h, double slack, const std::string& label) {
  ASSERT_FALSE(b.empty()) << label;
  const double left = b.left, right = w - 1 - b.right;
  const double top = b.top, bottom = h - 1 - b.bottom;
  EXPECT_NEAR(left, right, slack) << label;
  EXPECT_NEAR(top, bottom, slack) << label;
  EXPECT_GE(std::min(left, right), 0.04 * w - slack) << label;
  EXPECT_GE(std::min(top, bottom), 0.04 * h - slack) << label;
  EXPECT_TRUE(std::fabs(left - 0.04 * w) <= slack || std::fabs(top - 0.04 * h) <= slack)
      << label << ": margins " << left << " and " << top;
}

std::set<uint32_t> colours_of(const Image& image) {
  std::set<uint32_t> colours;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) colours.insert(image.at(x, y));
  }
  return colours;
}

class CropOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(ZEL_SOURCE_DIR) + "/models/house.zel", std::ios::binary);
    std::ofstream(dir_ / "house.zel", std::ios::binary) << in.rdbuf();
  }

  void written(std::vector<std::string> args) const {
    args.push_back("house.zel");
    const Outcome r =
        zel_test::run_child(std::string(ZEL_BIN_DIR) + "/zel", args, {.dir = dir_.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.err, "");
  }
  Image picture(const std::string& name) const {
    std::string error;
    auto image = zel_test::read_png((dir_ / name).string(), error);
    if (!image) ADD_FAILURE() << error;
    return image ? *image : Image{};
  }

  zel_test::ScratchDir dir_{"zel-crop"};
};

// In every adapter and at a 4:3 and a square size, the drawing fills the picture but for the
// margin, centred, in the colours of the uncropped picture; a one-pixel step of the adapter is
// some output pixels, so the slack is one adapter pixel.
TEST_F(CropOutput, TheDrawingCentredWithItsMargin) {
  struct Size {
    int w, h;
  };
  for (const char* adapter : kAdapters) {
    for (const Size s : {Size{1280, 960}, Size{256, 256}}) {
      const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
      const std::string label = std::string(adapter) + " " + size;
      written({"--output", "whole.png", "--size", size, "--no-readout", "--adapter", adapter,
               "--view", "20,30"});
      written({"--output", "crop.png", "--crop", "--size", size, "--no-readout", "--adapter",
               adapter, "--view", "20,30"});
      const Image crop = picture("crop.png");
      ASSERT_EQ(crop.width, s.w) << label;
      ASSERT_EQ(crop.height, s.h) << label;
      expect_cropped(lit_box(crop), s.w, s.h, 1.0 + s.w / 320.0, label);
      const Image whole = picture("whole.png");
      EXPECT_EQ(colours_of(crop), colours_of(whole)) << label;
      // Larger than in the whole screen, where the model stands right of the middle.
      const Box before = lit_box(whole);
      const Box after = lit_box(crop);
      EXPECT_GT(after.right - after.left, before.right - before.left) << label;
    }
  }
}

// A picture one pixel wide keeps one row of the 4:3 picture (the letterbox never rounds it to
// none): its middle row is the drawing, taken over the background, and the others black; so does
// one pixel high keep a column.
TEST_F(CropOutput, OnePixelWideOrHighKeepsOneRowOrColumn) {
  written({"--output", "tall.png", "--crop", "--size", "1x3"});
  const Image tall = picture("tall.png");
  ASSERT_EQ(tall.width, 1);
  ASSERT_EQ(tall.height, 3);
  EXPECT_EQ(tall.at(0, 0), 0u);
  EXPECT_NE(tall.at(0, 1), 0u) << "the row kept shows the drawing";
  EXPECT_EQ(tall.at(0, 2), 0u);
  written({"--output", "wide.png", "--crop", "--size", "5x1"});
  const Image wide = picture("wide.png");
  ASSERT_EQ(wide.width, 5);
  ASSERT_EQ(wide.height, 1);
  int lit = 0;
  for (int x = 0; x < wide.width; ++x) lit += wide.at(x, 0) != 0u;
  EXPECT_GE(lit, 1);
  EXPECT_EQ(wide.at(0, 0), 0u) << "letterboxed at the side";
  written({"--output", "plain.png", "--size", "1x3"});
  EXPECT_EQ(picture("plain.png").height, 3);
}

// --zoom 0.5 through the program: the drawn box half as wide and high in the adapter's pixels; a
// page is fitted to its paper, so a zoom of one is refused.
TEST_F(CropOutput, ZoomHalvesTheDrawingAndLeavesAPageAsItIs) {
  for (const char* adapter : kAdapters) {
    written({"--output", "whole.png", "--native", "--no-readout", "--adapter", adapter});
    written({"--output", "half.png", "--native", "--no-readout", "--adapter", adapter, "--zoom",
             "0.5"});
    const Box whole = lit_box(picture("whole.png"));
    const Box half = lit_box(picture("half.png"));
    ASSERT_FALSE(whole.empty() || half.empty()) << adapter;
    EXPECT_NEAR(half.right - half.left + 1, (whole.right - whole.left + 1) / 2, 1.5) << adapter;
    EXPECT_NEAR(half.bottom - half.top + 1, (whole.bottom - whole.top + 1) / 2, 1.5) << adapter;
  }
  const Outcome page = zel_test::run_child(std::string(ZEL_BIN_DIR) + "/zel",
                                           {"--output", "zoomed.hpgl", "--zoom", "3", "house.zel"},
                                           {.dir = dir_.path()});
  EXPECT_EQ(page.status, 2);
  EXPECT_NE(page.err.find("a page fits the drawing to its paper"), std::string::npos) << page.err;
}

// The pixel shape is the monitor's: a square of the model (the front of the cube, orthogonal)
// stays square.
TEST_F(CropOutput, ThePixelShapeOfTheMonitor) {
  std::ofstream(dir_ / "square.zel")
      << "4\n0 0 0\n1 0 0\n1 0 1\n0 0 1\n5\n1 0\n2 1\n3 1\n4 1\n1 1\n";
  for (const char* adapter : kAdapters) {
    const Outcome r =
        zel_test::run_child(std::string(ZEL_BIN_DIR) + "/zel",
                            {"--output", "sq.png", "--crop", "--no-readout", "--ortho", "--view",
                             "0,0", "--adapter", adapter, "square.zel"},
                            {.dir = dir_.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    const Box b = lit_box(picture("sq.png"));
    const double w = b.right - b.left + 1;
    const double h = b.bottom - b.top + 1;
    EXPECT_NEAR(w / h, 1.0, 0.03) << adapter << ": " << w << "x" << h;
  }
}

// --native --crop: the adapter's own pixels of the box, with the margin in those pixels.
TEST_F(CropOutput, NativeIsTheBoxInTheAdaptersPixels) {
  for (const char* adapter : kAdapters) {
    written({"--output", "whole.png", "--native", "--no-readout", "--adapter", adapter});
    written({"--output", "crop.png", "--native", "--crop", "--no-readout", "--adapter", adapter});
    const Image whole = picture("whole.png");
    const Image crop = picture("crop.png");
    const Box b = lit_box(whole);
    const int w = static_cast<int>(b.right - b.left) + 1;
    const int h = static_cast<int>(b.bottom - b.top) + 1;
    ASSERT_EQ(crop.width, static_cast<int>(std::ceil(w / 0.92))) << adapter;
    ASSERT_EQ(crop.height, static_cast<int>(std::ceil(h / 0.92))) << adapter;
    const int x0 = (crop.width - w) / 2;
    const int y0 = (crop.height - h) / 2;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(crop.at(x0 + x, y0 + y),
                  whole.at(static_cast<int>(b.left) + x, static_cast<int>(b.top) + y))
            << adapter << " " << x << "," << y;
      }
    }
    const Box moved = lit_box(crop);
    EXPECT_EQ(moved.left, x0) << adapter;
    EXPECT_EQ(moved.top, y0) << adapter;
  }
}

// The SVG's view box is the part of the screen the cropped PNG shows: the lines' points centred in
// it with the margin, the document still 4:3 in shape.
TEST_F(CropOutput, SvgViewBoxHoldsTheLinesWithTheMargin) {
  written({"--output", "crop.svg", "--crop", "--no-readout", "--adapter", "hercules", "--view",
           "20,30"});
  const std::string svg = dir_.text("crop.svg");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m,
                                std::regex("width=\"1280\" height=\"960\" viewBox=\"([-0-9.]+) "
                                           "([-0-9.]+) ([0-9.]+) ([0-9.]+)\"")))
      << svg.substr(0, 300);
  const double vx = std::stod(m[1]), vy = std::stod(m[2]), vw = std::stod(m[3]),
               vh = std::stod(m[4]);
  EXPECT_NEAR(vw / vh, 4.0 / 3.0, 1e-3);
  EXPECT_LT(vw, 1280.0);
  Box points{1e9, 1e9, -1e9, -1e9};
  const std::regex point("([-0-9.]+),([-0-9.]+)");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), point); it != std::sregex_iterator();
       ++it) {
    const double x = std::stod((*it)[1]) - vx;
    const double y = std::stod((*it)[2]) - vy;
    points = {std::min(points.left, x), std::min(points.top, y), std::max(points.right, x),
              std::max(points.bottom, y)};
  }
  // A point is a pixel's centre: half a pixel's block inside the box of the pixels.
  const double block_x = 1280.0 / 720;
  const double block_y = 960.0 / 348;
  const Box pixels{points.left - block_x / 2, points.top - block_y / 2,
                   points.right + block_x / 2 - 1, points.bottom + block_y / 2 - 1};
  expect_cropped(pixels, vw, vh, 1.5, "svg");
  EXPECT_NE(svg.find("<rect x=\"" + m[1].str() + "\" y=\"" + m[2].str() + "\" width=\"" +
                     m[3].str() + "\" height=\"" + m[4].str() + "\" fill=\"#000000\"/>"),
            std::string::npos)
      << "the background covers the view box";
}

// A cropped turntable keeps one box for all its frames, so the model keeps its scale as it turns:
// each frame lies within the margins, all of them together reach the margin, centred, and the
// house, wider from some sides than from others, leaves a frame short of it.
TEST_F(CropOutput, TurntableFramesShareOneBox) {
  written({"--output", "turn.gif", "--crop", "--size", "320x240", "--frames", "8", "--no-readout",
           "--adapter", "cga-low", "--view", "20,0"});
  int error = 0;
  GifFileType* gif = DGifOpenFileName((dir_ / "turn.gif").c_str(), &error);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  ASSERT_EQ(gif->SWidth, 320);
  ASSERT_EQ(gif->SHeight, 240);
  ASSERT_EQ(gif->ImageCount, 8);
  // Each frame after the first repaints the part that changed over the one before.
  Image canvas;
  canvas.resize(320, 240);
  Box all{1e9, 1e9, -1, -1};
  int short_of_the_margin = 0;
  for (int k = 0; k < gif->ImageCount; ++k) {
    const SavedImage& frame = gif->SavedImages[k];
    const GifImageDesc& d = frame.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        canvas.set(d.Left + x, d.Top + y, frame.RasterBits[y * d.Width + x] == 0 ? 0 : 1);
      }
    }
    const Box b = lit_box(canvas);
    ASSERT_FALSE(b.empty()) << "frame " << k;
    EXPECT_GE(b.left, 0.04 * 320 - 2) << "frame " << k;
    EXPECT_GE(b.top, 0.04 * 240 - 2) << "frame " << k;
    EXPECT_LE(b.right, 319 - 0.04 * 320 + 2) << "frame " << k;
    EXPECT_LE(b.bottom, 239 - 0.04 * 240 + 2) << "frame " << k;
    if (b.left > 0.04 * 320 + 2 && b.top > 0.04 * 240 + 2) ++short_of_the_margin;
    all = {std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
           std::max(all.bottom, b.bottom)};
  }
  DGifCloseFile(gif, &error);
  expect_cropped(all, 320, 240, 2.0, "all frames");
  EXPECT_GT(short_of_the_margin, 0);
}

}  // namespace
