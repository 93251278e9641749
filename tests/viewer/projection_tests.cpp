#include "viewer/projection.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/scratch_dir.h"
#include "tests/test_machine.h"
#include "tools/model_generator.h"
#include "viewer/arith16.h"
#include "viewer/display_modes.h"
#include "viewer/loader.h"
#include "viewer/model.h"
#include "viewer/viewing_loop.h"

namespace {

using namespace zel::machine;

using zel::LineRecord;
using zel::Point2;
using zel::Point3;

struct Segment {
  int16_t x1, y1, x2, y2, colour, page;
  bool operator==(const Segment&) const = default;
};

std::vector<Segment> drawn;
std::vector<int16_t> displayed;

void record_draw(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t page) {
  drawn.push_back({x1, y1, x2, y2, colour, page});
}
void record_display(int16_t page) {
  displayed.push_back(page);
}

// Mode parameters from gmode, with the line and presentation slots replaced by recorders.
void use_mode(int16_t mode) {
  zel::gmode(mode);
  zel::DRAW = record_draw;
  zel::DISPLAY = record_display;
  drawn.clear();
  displayed.clear();
}

void set_view(double latitude, double longitude) {
  zel::lat = latitude;
  zel::lon = longitude;
  zel::build_matrix();
}

Point2 project_one(const Point3& p, int16_t perspective) {
  std::array<Point2, 2> screen{};
  const LineRecord none{1, 0};
  zel::plot(zel::tr, 1, &p, 0, &none, screen.data(), 0, perspective);
  return screen[1];
}

TEST(Projection, MatrixOfTheViewingDirection) {
  struct Case {
    double lat, lon;
    std::array<int16_t, 9> tr;
  };
  const Case cases[] = {
      {0.0, 0.0, {128, 0, 0, 0, 128, 0, 0, 0, 128}},
      {0.0, 0.003, {127, 0, 0, 0, 127, 0, 0, 0, 128}},
      {-0.15, 0.3, {122, -37, 0, 37, 120, -19, 5, 18, 126}},
  };
  for (const Case& c : cases) {
    set_view(c.lat, c.lon);
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(zel::tr[i], c.tr[i]) << "lat " << c.lat << " lon " << c.lon << " entry " << i;
    }
  }
}

TEST(Projection, SinesAndCosinesAreKept) {
  set_view(-0.15, 0.3);
  EXPECT_NEAR(zel::slon, 0.295520, 1e-6);
  EXPECT_NEAR(zel::clon, 0.955336, 1e-6);
  EXPECT_NEAR(zel::slat, -0.149438, 1e-6);
  EXPECT_NEAR(zel::clat, 0.988771, 1e-6);
}

TEST(Projection, WorkedExampleInBothProjections) {
  use_mode(1);
  set_view(-0.15, 0.3);
  const Point2 near = project_one({100, -50, 80}, 1);
  EXPECT_EQ(near.x, 508);
  EXPECT_EQ(near.y, 123);
  const Point2 flat = project_one({100, -50, 80}, 0);
  EXPECT_EQ(flat.x, 509);
  EXPECT_EQ(flat.y, 122);
}

TEST(Projection, OrthogonalFromTheFrontIgnoresDepth) {
  use_mode(1);
  set_view(0.0, 0.0);
  const Point3 cases[] = {{0, 0, 0}, {100, 35, 10}, {-240, -90, -10}, {17, 240, -240}, {3, -7, 7}};
  for (const Point3& p : cases) {
    const Point2 s = project_one(p, 0);
    EXPECT_EQ(s.x, p.x + 400) << p.x << " " << p.y << " " << p.z;
    EXPECT_EQ(s.y, (-p.z) * 5 / 7 + 175) << p.x << " " << p.y << " " << p.z;
  }
}

TEST(Projection, PerspectiveEnlargesNearPoints) {
  use_mode(1);
  set_view(0.0, 0.0);
  const Point2 toward = project_one({200, 200, 0}, 1);
  const Point2 away = project_one({200, -200, 0}, 1);
  // d = 128 - 25600 / 1440 = 111 toward the viewer, 145 away from it.
  EXPECT_EQ(toward.x, 25600 / 111 + 400);
  EXPECT_EQ(away.x, 25600 / 145 + 400);
}

// A point at the edge of the Hercules viewport lands where the geometry puts it, not on the far
// side of the centre as a wrapped 16-bit sum would put it.
TEST(Projection, HerculesEdgesLandOnTheirOwnSide) {
  use_mode(4);
  set_view(0.0, 0.0);
  struct Case {
    Point3 p;
    Point2 s;
  };
  const Case cases[] = {
      {{270, 0, 0}, {720, 174}},
      {{-270, 0, 0}, {180, 174}},
      {{0, 0, 270}, {450, 1}},
      {{0, 0, -270}, {450, 347}},
  };
  for (const Case& c : cases) {
    const Point2 s = project_one(c.p, 0);
    EXPECT_EQ(s.x, c.s.x) << c.p.x << " " << c.p.z;
    EXPECT_EQ(s.y, c.s.y) << c.p.x << " " << c.p.z;
  }
  // Depth 128 * 263 = 33664, so d = 128 - 20 = 108.
  const Point2 near = project_one({60, 263, 0}, 1);
  EXPECT_EQ(near.x, 7680 / 108 + 450);
  EXPECT_EQ(near.y, 174);
}

TEST(Projection, PenRules) {
  struct Case {
    const char* name;
    std::vector<LineRecord> records;
    std::vector<Segment> segments;
  };
  // Point k is projected to (400 + 10k, 175) at latitude 0, longitude 0, orthogonally.
  const Case cases[] = {
      {"first record draws to itself", {{2, 5}}, {{420, 175, 420, 175, 5, 1}}},
      {"colour 0 moves", {{1, 0}, {3, 0}, {2, 4}}, {{430, 175, 420, 175, 4, 1}}},
      {"polyline",
       {{1, 0}, {2, 1}, {3, 2}, {4, 3}},
       {{410, 175, 420, 175, 1, 1}, {420, 175, 430, 175, 2, 1}, {430, 175, 440, 175, 3, 1}}},
      {"no records", {}, {}},
      {"numbers outside the points are skipped",
       {{0, 1}, {5, 1}, {1, 0}, {-3, 2}, {2, 7}, {9, 0}, {3, 7}},
       {{410, 175, 420, 175, 7, 1}, {420, 175, 430, 175, 7, 1}}},
  };
  const Point3 model[4] = {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}};
  for (const Case& c : cases) {
    use_mode(1);
    set_view(0.0, 0.0);
    std::array<Point2, 6> screen{};
    const Point2 untouched{-1234, 4321};
    screen[0] = untouched;
    screen[5] = untouched;
    zel::plot(zel::tr, 4, model, static_cast<int16_t>(c.records.size()), c.records.data(),
              screen.data(), 1, 0);
    EXPECT_EQ(drawn, c.segments) << c.name;
    EXPECT_EQ(displayed, std::vector<int16_t>{1}) << c.name;
    EXPECT_EQ(screen[0].x, untouched.x) << c.name;
    EXPECT_EQ(screen[0].y, untouched.y) << c.name;
    EXPECT_EQ(screen[5].x, untouched.x) << c.name;
    EXPECT_EQ(screen[5].y, untouched.y) << c.name;
  }
}

TEST(Projection, WritesEveryScreenPointButEntryZero) {
  use_mode(2);
  set_view(0.4, -1.1);
  const Point3 model[5] = {{1, 2, 3}, {-4, 5, -6}, {7, -8, 9}, {100, 100, 100}, {-200, 0, 50}};
  std::array<Point2, 6> screen{};
  screen.fill({-1, -1});
  zel::plot(zel::tr, 5, model, 0, nullptr, screen.data(), 0, 1);
  EXPECT_EQ(screen[0].x, -1);
  EXPECT_EQ(screen[0].y, -1);
  for (int k = 1; k <= 5; ++k) {
    const Point2 one = project_one(model[k - 1], 1);
    EXPECT_EQ(screen[k].x, one.x) << k;
    EXPECT_EQ(screen[k].y, one.y) << k;
  }
}

// The projection with every sum, product and quotient taken as a 16-bit value.
Point2 project_in_16_bits(const int16_t* m, const Point3& p, int16_t perspective) {
  using zel::add16, zel::div16, zel::mul16, zel::neg16, zel::sub16;
  const auto row = [&](int i) {
    return add16(add16(mul16(m[i], p.x), mul16(m[i + 1], p.y)), mul16(m[i + 2], p.z));
  };
  int16_t d = 128;
  if (perspective != 0) d = sub16(128, div16(row(3), zel::DIST));
  const int16_t sx = add16(div16(add16(mul16(m[0], p.x), mul16(m[1], p.y)), d), zel::XCENTRE);
  const int16_t t = mul16(div16(neg16(row(6)), d), zel::ARN);
  return {sx, add16(div16(t, zel::ARD), zel::halfht)};
}

// Loads a model file's text for the current mode through the loader, as a view would.
class LoadedModel {
 public:
  explicit LoadedModel(const std::string& text) : path_((dir_ / "model.txt").string()) {
    std::ofstream(path_) << text;
    std::memcpy(fname_ + 2, path_.c_str(), path_.size() + 1);
    fname_[0] = 37;
    fname_[1] = static_cast<char>(path_.size());
    hotspots_[7] = {17, 17, 3};
  }
  ~LoadedModel() { zel::free_model(); }
  bool load(int16_t perspective) { return zel::loadfile(fname_, hotspots_, perspective) == 0; }

 private:
  zel_test::ScratchDir dir_{"zel-model"};  // a short name: the FILE field holds 37 characters
  std::string path_;
  char fname_[zel::kFnameSize] = {};
  zel::Hotspot hotspots_[zel::kHotspots] = {};
};

// How many screen points differ from the 16-bit projection, over a sweep of viewing directions.
int differences_from_16_bits(int16_t perspective, double step) {
  std::vector<Point2> screen(static_cast<size_t>(zel::np) + 1);
  int differences = 0;
  for (double latitude = -3.2; latitude < 3.2; latitude += step) {
    for (double longitude = -3.2; longitude < 3.2; longitude += step) {
      set_view(latitude, longitude);
      zel::plot(zel::tr, zel::np, zel::points, 0, zel::lines, screen.data(), 0, perspective);
      for (int k = 1; k <= zel::np; ++k) {
        const Point2 expected = project_in_16_bits(zel::tr, zel::points[k - 1], perspective);
        if (screen[k].x != expected.x || screen[k].y != expected.y) ++differences;
      }
    }
  }
  return differences;
}

// In the EGA and CGA modes no sum leaves the 16-bit range, so the wider sums change nothing there:
// the largest model, and small ones whose points reach the full radius (the corners of their box).
TEST(Projection, SameAsSixteenBitsInTheEgaAndCgaModes) {
  zel_test::TestMachine pc;
  struct Case {
    const char* name;
    std::string text;
    double step;
  };
  const Case cases[] = {
      {"largest", zel_tools::globe_model(zel_tools::kMostPoints, zel_tools::kMostRecords), 0.5},
      {"cube corners", "8\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n1\n1 1\n", 0.05},
      {"square", "4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n1\n1 1\n", 0.05},
      {"stick", "2\n0 0 -5\n0 0 5\n1\n1 1\n", 0.05},
  };
  for (const Case& c : cases) {
    LoadedModel model(c.text);
    for (int16_t mode = 1; mode <= 3; ++mode) {
      for (int16_t perspective = 0; perspective <= 1; ++perspective) {
        use_mode(mode);
        ASSERT_TRUE(model.load(perspective)) << c.name;
        EXPECT_EQ(differences_from_16_bits(perspective, c.step), 0)
            << c.name << " mode " << mode << " perspective " << perspective;
      }
    }
  }
}

// The same sweep shows where 16-bit sums would go wrong on Hercules.
TEST(Projection, HerculesSumsLeaveSixteenBits) {
  zel_test::TestMachine pc;
  LoadedModel model("8\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n1\n1 1\n");
  use_mode(4);
  ASSERT_TRUE(model.load(0));
  EXPECT_GT(differences_from_16_bits(0, 0.05), 0);
}

// Points far beyond any the loader makes, as a direct call can give them. In the EGA and CGA modes
// each lands where 16-bit sums put it; in every mode and direction the divisor stays above zero
// (a zero one ends the process), and on Hercules a point beyond the eye does not flip to the far
// side of the centre.
TEST(Projection, PointsAtTheFarEndInEveryMode) {
  const Point3 far_points[] = {{0, 720, 0},
                               {0, 1620, 0},
                               {0, 32767, 0},
                               {32767, 32767, 32767},
                               {-32768, -32768, -32768},
                               {32767, -32768, 0},
                               {0, 0, 32767},
                               {-32768, 0, 0}};
  for (int16_t mode = 1; mode <= 4; ++mode) {
    for (int16_t perspective = 0; perspective <= 1; ++perspective) {
      use_mode(mode);
      for (double latitude = -3.2; latitude < 3.2; latitude += 0.4) {
        for (double longitude = -3.2; longitude < 3.2; longitude += 0.4) {
          set_view(latitude, longitude);
          for (const Point3& p : far_points) {
            const Point2 got = project_one(p, perspective);
            if (mode == 4) continue;
            const Point2 expected = project_in_16_bits(zel::tr, p, perspective);
            ASSERT_EQ(got.x, expected.x) << "mode " << mode << " persp " << perspective;
            ASSERT_EQ(got.y, expected.y) << "mode " << mode << " persp " << perspective;
          }
        }
      }
    }
  }
  // Hercules, perspective, from the front: (0, 1620, 0) lies at the eye and (0, 32767, 0) far
  // behind it; both stay on the vertical through the centre, (0, -32768, 0) as well.
  use_mode(4);
  set_view(0.0, 0.0);
  for (const Point3& p : {Point3{0, 1620, 0}, Point3{0, 32767, 0}, Point3{0, -32768, 0}}) {
    EXPECT_EQ(project_one(p, 1).x, zel::XCENTRE) << p.y;
  }
  // Beyond the eye a point off the axis is still on its own side.
  EXPECT_GT(project_one({100, 32767, 0}, 1).x, zel::XCENTRE);
}

}  // namespace
