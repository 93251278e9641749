// Hidden lines in the viewer's frames: every pixel from the segment's own line walk, the parts
// behind the faces left out or dashed, the outline added, in every mode and both projections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hidden/mesh_faces.h"
#include "machine/renderer.h"
#include "tests/rgb_image.h"
#include "tests/test_machine.h"
#include "viewer/adapters/adapters.h"
#include "viewer/adapters/walk_pixels.h"
#include "viewer/display_modes.h"
#include "viewer/hidden_lines.h"
#include "viewer/loader.h"
#include "viewer/platform/model_files.h"
#include "viewer/program.h"
#include "viewer/viewing_loop.h"

namespace {

using zel_test::Image;

// The lit pixels of the display, as (x, y) with the colour.
std::set<std::pair<std::pair<int, int>, uint32_t>> lit(const Image& image) {
  // Colour is part of each entry, so two sets agree on a pixel only when both its place and its
  // colour agree.
  std::set<std::pair<std::pair<int, int>, uint32_t>> out;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.at(x, y) != 0) out.insert({{x, y}, image.at(x, y)});
    }
  }
  return out;
}

// An empty part lies within anything, so a caller that relies on this also has to check that the
// sets differ in size or are not empty.
bool within(const std::set<std::pair<std::pair<int, int>, uint32_t>>& part,
            const std::set<std::pair<std::pair<int, int>, uint32_t>>& whole) {
  for (const auto& p : part) {
    if (!whole.contains(p)) return false;
  }
  return true;
}

TEST(WalkPixels, AreThePixelsOfEachModesOwnLineInOrder) {
  struct Segment {
    int16_t x1, y1, x2, y2;
  };
  // The first two pairs run the same line in both directions, one flat and one steep, because a
  // walk that rounds differently on the way back would show there. Then come a level line, a
  // single point, a line with negative coordinates at both ends and a long falling one.
  const Segment segments[] = {{10, 10, 90, 37}, {90, 37, 10, 10},   {50, 5, 57, 80},
                              {57, 80, 50, 5},  {3, 60, 80, 60},    {40, 40, 40, 40},
                              {-5, 20, 30, -9}, {200, 190, 470, 12}};
  for (int16_t mode = 1; mode <= 4; ++mode) {
    for (const Segment& s : segments) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " from " << s.x1 << "," << s.y1
                                      << " to " << s.x2 << "," << s.y2);
      Image whole, by_pixel;
      for (const bool pixels : {false, true}) {
        zel_test::TestMachine t;
        // The screen buffer is a global that outlives the machine, so the pixels of the first pass
        // would still be there in the second and hide a missing one.
        std::memset(zel::scrnbuff, 0, sizeof zel::scrnbuff);
        zel::gmode(mode);
        zel::initgraphics(mode);
        int last_step = -1;
        if (pixels) {
          zel::walk_pixels(mode == 4, s.x1, s.y1, s.x2, s.y2, [&](int x, int y, int step) {
            // Step 0 has to be the segment's first end as given, also when the segment runs right
            // to left or upwards.
            if (step == 0) {
              EXPECT_TRUE(x == s.x1 && y == s.y1);
            }
            last_step = std::max(last_step, step);
            zel::DRAW(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x),
                      static_cast<int16_t>(y), 3, 0);
          });
          // The walk takes one step per unit of the longer span: from 10,10 to 90,37 the spans are
          // 80 and 27, so the last step is 80. The single point ends at step 0, which the start
          // value of -1 tells apart from a walk that never called back.
          EXPECT_EQ(last_step, std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1)));
        } else {
          zel::DRAW(s.x1, s.y1, s.x2, s.y2, 3, 0);
        }
        zel::DISPLAY(0);
        (pixels ? by_pixel : whole) = Image(zel::machine::render_indexed(t.machine));
      }
      EXPECT_EQ(whole.rgb, by_pixel.rgb);
      // Two blank images would also be equal, so each segment must leave something on the display.
      EXPECT_FALSE(lit(whole).empty());
    }
  }
}

// The unit cube as a model file of twelve edges and the mesh of six quads it came from.
constexpr const char* kCube =
    "8\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n"
    "16\n1 0\n2 5\n3 5\n4 5\n1 5\n5 5\n6 5\n7 5\n8 5\n5 5\n2 0\n6 5\n3 0\n7 5\n4 0\n8 5\n";

std::string cube_faces() {
  zel::hidden::MeshFaces f;
  f.points = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  // Four corners per face, counted from 0 and running counter-clockwise as seen from outside the
  // cube: 0, 3, 2, 1 gives the face at z = 0 a normal that points down.
  f.indices = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 2, 3, 7, 6, 3, 0, 4, 7, 1, 2, 6, 5};
  // Face k takes the indices from starts[k] up to starts[k + 1], so six faces need seven entries
  // and the last equals the number of indices, 24.
  f.starts = {0, 4, 8, 12, 16, 20, 24};
  f.colours = {5, 5, 5, 5, 5, 5};
  // Mesh point k is model point k, because kCube lists the corners in the same order as the points
  // above.
  f.model_points = {0, 1, 2, 3, 4, 5, 6, 7};
  return zel::hidden::bytes_of(f);
}

bool with_faces = true;
zel::MeshOutcome cube_reader(const std::string& path, std::string& text, std::string&,
                             std::string* faces) {
  if (!path.ends_with(".mesh")) return zel::MeshOutcome::not_a_mesh;
  text = kCube;
  if (faces != nullptr && with_faces) *faces = cube_faces();
  return zel::MeshOutcome::imported;
}

class HiddenFrames : public testing::Test {
 protected:
  ~HiddenFrames() override {
    zel::mesh_reader = nullptr;
    with_faces = true;
    zel::free_model();
  }

  // The cube from above and to the side, its far corner hidden, as --view 25,30 shows it.
  static Image frame(int16_t mode, int16_t persp, zel::HiddenLines lines,
                     std::vector<zel::DrawnSegment>* segments = nullptr,
                     zel::machine::ProgramEvents* events = nullptr) {
    zel_test::TestMachine t;
    std::memset(zel::scrnbuff, 0, sizeof zel::scrnbuff);
    zel::ProgramSettings settings;
    settings.mode = mode;
    settings.perspective = persp != 0;
    settings.mesh_reader = cube_reader;
    settings.hidden_lines = lines;
    settings.events = events;
    EXPECT_TRUE(zel::open_still(t.machine, settings, "cube.mesh"));
    const int lon = zel::units_of_degrees(30), lat = zel::units_of_degrees(25);
    zel::StillFrame still = zel::still_view(lon, lat, zel::Segments::kept);
    // The segments are moved out only on request; the image is rendered from the machine, so it
    // does not depend on them.
    if (segments != nullptr) *segments = std::move(still.segments);
    return Image(zel::machine::render_indexed(t.machine));
  }
};

TEST_F(HiddenFrames, RemoveAndDashedDrawOnlyPixelsOfTheWholeDrawing) {
  for (int16_t mode = 1; mode <= 4; ++mode) {
    for (const int16_t persp : {int16_t{1}, int16_t{0}}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " perspective " << persp);
      const auto show = lit(frame(mode, persp, zel::HiddenLines::show));
      const auto remove = lit(frame(mode, persp, zel::HiddenLines::remove));
      const auto dashed = lit(frame(mode, persp, zel::HiddenLines::dashed));
      // The pixels of a partly hidden line must be those the whole line would have lit. A visible
      // part or dash walked as a line of its own could round to neighbouring pixels and fall
      // outside the set.
      EXPECT_TRUE(within(remove, dashed));
      EXPECT_TRUE(within(dashed, show));
      // The three edges at the far corner: each some tens of pixels, about half dashed.
      EXPECT_GT(show.size(), remove.size() + 60);
      // The two bounds of 30 hold the dashes from both sides: they must add clearly to the visible
      // lines, yet leave clear gaps against the whole drawing.
      EXPECT_GT(dashed.size(), remove.size() + 30);
      EXPECT_GT(show.size(), dashed.size() + 30);
    }
  }
}

TEST_F(HiddenFrames, ShowWithFacesIsTheDrawingWithout) {
  for (int16_t mode = 1; mode <= 4; ++mode) {
    const Image faces = frame(mode, 1, zel::HiddenLines::show);
    with_faces = false;
    const Image none = frame(mode, 1, zel::HiddenLines::show);
    // Faces are back on only for the comparison; the next frame needs them off again.
    with_faces = true;
    EXPECT_EQ(faces.rgb, none.rgb) << "mode " << mode;
    // Without faces there is nothing to hide: remove draws as show.
    with_faces = false;
    EXPECT_EQ(frame(mode, 1, zel::HiddenLines::remove).rgb, none.rgb) << "mode " << mode;
    // The next mode's first frame has to be drawn with faces, or the comparison would set two
    // drawings without faces against each other.
    with_faces = true;
  }
}

TEST_F(HiddenFrames, TheFramesSegmentsCarryTheirHiddenParts) {
  std::vector<zel::DrawnSegment> shown, removed;
  frame(1, 0, zel::HiddenLines::show, &shown);
  frame(1, 0, zel::HiddenLines::remove, &removed);
  // Twelve is the number of cube edges: kCube has sixteen line records, four of which have colour
  // 0 and draw nothing.
  ASSERT_EQ(shown.size(), 12u);
  // The same segments in the same order (the cube's outline is among its edges), three of them
  // hidden from end to end but for the depth tolerance at the corners they share.
  ASSERT_EQ(removed.size(), shown.size());
  int hidden = 0;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    EXPECT_EQ(removed[k].x1, shown[k].x1);
    EXPECT_EQ(removed[k].y2, shown[k].y2);
    EXPECT_TRUE(shown[k].hidden.empty());
    if (!removed[k].hidden.empty()) {
      ++hidden;
      // The hidden stretch must be one unbroken part; the assertion also guards the access to
      // element 0 below.
      ASSERT_EQ(removed[k].hidden.size(), 1u);
      EXPECT_GT(removed[k].hidden[0].to - removed[k].hidden[0].from, 0.999);
    }
  }
  // Three edges meet at the corner turned away from the viewer, and no other edge may have a
  // hidden part.
  EXPECT_EQ(hidden, 3);
}

TEST_F(HiddenFrames, AModelWithoutFacesIsNotedOnce) {
  struct Notes : zel::machine::ProgramEvents {
    std::vector<std::string> said;
    void note(std::string_view text) override { said.emplace_back(text); }
  } notes;
  frame(1, 1, zel::HiddenLines::show, nullptr, &notes);
  EXPECT_TRUE(notes.said.empty());
  with_faces = false;
  frame(1, 1, zel::HiddenLines::remove, nullptr, &notes);
  frame(2, 0, zel::HiddenLines::dashed, nullptr, &notes);
  ASSERT_EQ(notes.said.size(), 1u);
  EXPECT_EQ(notes.said[0],
            "cube.mesh: a model file has no faces, so no line is hidden: drawn whole");
}

}  // namespace

namespace {

TEST_F(HiddenFrames, AWatchedReloadTakesTheFacesAgain) {
  zel_test::TestMachine t;
  zel::ProgramSettings settings;
  settings.mesh_reader = cube_reader;
  settings.hidden_lines = zel::HiddenLines::remove;
  ASSERT_TRUE(zel::open_still(t.machine, settings, "cube.mesh"));
  ASSERT_TRUE(zel::hidden_state.mesh.present());
  std::string why;
  ASSERT_TRUE(zel::reload_model("cube.mesh", 1, why)) << why;
  EXPECT_EQ(zel::hidden_state.mesh.faces().size(), 6u);
  EXPECT_EQ(zel::hidden_state.mesh.model_points.size(), 8u);
  // Read again without faces (as a model file would be): none are left from before.
  with_faces = false;
  ASSERT_TRUE(zel::reload_model("cube.mesh", 1, why)) << why;
  EXPECT_FALSE(zel::hidden_state.mesh.present());
}

}  // namespace

namespace {

// A circle of 400 short segments, one stroke of line records, behind a square face that hides all
// of it; the square's own edges are records too. Its model file and its faces.
constexpr int kCirclePoints = 400;

std::string circle_model() {
  std::string text = std::to_string(kCirclePoints + 4) + "\n";
  for (int k = 0; k < kCirclePoints; ++k) {
    const double a = 2.0 * 3.14159265358979 * k / kCirclePoints;
    text += std::to_string(std::cos(a)) + " -0.5 " + std::to_string(std::sin(a)) + "\n";
  }
  text += "-2 0.5 -2\n2 0.5 -2\n2 0.5 2\n-2 0.5 2\n";
  text += std::to_string(kCirclePoints + 1 + 5) + "\n1 0\n";
  for (int k = 2; k <= kCirclePoints; ++k) text += std::to_string(k) + " 3\n";
  text += "1 3\n";
  const int s = kCirclePoints + 1;
  for (const int k : {s, s + 1, s + 2, s + 3, s})
    text += std::to_string(k) + (k == s ? " 0\n" : " 5\n");
  return text;
}

std::string circle_faces() {
  zel::hidden::MeshFaces f;
  for (int k = 0; k < kCirclePoints; ++k) {
    const double a = 2.0 * 3.14159265358979 * k / kCirclePoints;
    f.points.insert(f.points.end(),
                    {static_cast<float>(std::stod(std::to_string(std::cos(a)))), -0.5f,
                     static_cast<float>(std::stod(std::to_string(std::sin(a))))});
  }
  f.points.insert(f.points.end(), {-2, 0.5f, -2, 2, 0.5f, -2, 2, 0.5f, 2, -2, 0.5f, 2});
  const uint32_t s = kCirclePoints;
  f.indices = {s, s + 1, s + 2, s + 3};
  f.starts = {0, 4};
  f.colours = {5};
  for (uint32_t k = 0; k < kCirclePoints + 4; ++k) f.model_points.push_back(k);
  return zel::hidden::bytes_of(f);
}

zel::MeshOutcome circle_reader(const std::string& path, std::string& text, std::string&,
                               std::string* faces) {
  if (!path.ends_with(".mesh")) return zel::MeshOutcome::not_a_mesh;
  text = circle_model();
  if (faces != nullptr) *faces = circle_faces();
  return zel::MeshOutcome::imported;
}

using Pixels = std::set<std::pair<int, int>>;

Pixels circle_frame(int16_t mode, zel::HiddenLines lines) {
  zel_test::TestMachine t;
  std::memset(zel::scrnbuff, 0, sizeof zel::scrnbuff);
  zel::ProgramSettings settings;
  settings.mode = mode;
  settings.perspective = false;
  settings.readout = false;
  settings.mesh_reader = circle_reader;
  settings.hidden_lines = lines;
  EXPECT_TRUE(zel::open_still(t.machine, settings, "circle.mesh"));
  zel::still_view(0, 0);
  Pixels out;
  for (const auto& p : lit(Image(zel::machine::render_indexed(t.machine)))) out.insert(p.first);
  return out;
}

// The runs of 8-connected pixels of a set.
std::vector<std::size_t> runs_of(Pixels pixels) {
  std::vector<std::size_t> runs;
  while (!pixels.empty()) {
    std::vector<std::pair<int, int>> todo{*pixels.begin()};
    pixels.erase(pixels.begin());
    std::size_t size = 0;
    while (!todo.empty()) {
      const auto [x, y] = todo.back();
      todo.pop_back();
      ++size;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if (pixels.erase({x + dx, y + dy}) != 0) todo.push_back({x + dx, y + dy});
        }
      }
    }
    runs.push_back(size);
  }
  return runs;
}

// The dash pattern runs on along the stroke: the hidden circle, whose segments are a pixel or two
// long, comes out as dashes of about four pixels with gaps between, not drawn solid.
TEST(HiddenDashes, RunOnAlongAStrokeOfShortSegments) {
  for (int16_t mode = 1; mode <= 4; ++mode) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    const Pixels show = circle_frame(mode, zel::HiddenLines::show);
    const Pixels remove = circle_frame(mode, zel::HiddenLines::remove);
    const Pixels dashed = circle_frame(mode, zel::HiddenLines::dashed);
    Pixels circle, dashes;
    for (const auto& p : show) {
      if (!remove.contains(p)) circle.insert(p);
    }
    for (const auto& p : dashed) {
      if (circle.contains(p)) dashes.insert(p);
    }
    ASSERT_GT(circle.size(), 200u);
    // About half of the circle is drawn, in runs of at most a dash and a corner pixel each.
    EXPECT_GT(dashes.size(), circle.size() * 4 / 10);
    EXPECT_LT(dashes.size(), circle.size() * 6 / 10);
    const std::vector<std::size_t> runs = runs_of(dashes);
    EXPECT_GT(runs.size(), circle.size() / 8 * 8 / 10);
    // Where the stroke closes, its last dash may meet its first.
    EXPECT_LE(std::count_if(runs.begin(), runs.end(), [](std::size_t run) { return run > 6; }), 1);
  }
}

}  // namespace
