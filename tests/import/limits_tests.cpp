// The import's limits at their value and one past it: the points and line records a model may
// have, and the angle zelimport takes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "import/fit.h"
#include "tests/child_process.h"
#include "tests/scratch_dir.h"

namespace {

using zel::import::fit_limits;
using zel::import::Fitted;
using zel::import::Limits;
using zel::import::Mesh;

// Separate triangles, and a quad or two where the count of points asks for them: every edge is the
// rim of its face, so every edge and every point is used.
Mesh separate_faces(uint32_t points) {
  Mesh mesh;
  uint32_t next = 0;
  const auto face = [&](uint32_t corners) {
    std::vector<uint32_t> list;
    for (uint32_t c = 0; c < corners; ++c) {
      const float angle = static_cast<float>(c) * 2.0f;
      mesh.points.push_back({static_cast<float>(next % 97) * 3 + angle,
                             static_cast<float>(next / 97) * 3, static_cast<float>(c)});
      list.push_back(next++);
    }
    mesh.polygons.add(list, 0);
  };
  const uint32_t quads = points % 3;  // 4 quads' points leave a multiple of 3 for the triangles
  for (uint32_t q = 0; q < quads; ++q) face(4);
  while (next < points) face(3);
  return mesh;
}

TEST(Limits, AMeshOfExactlyTheMostPointsIsDrawnAsItIs) {
  struct Case {
    uint32_t points;
    bool as_it_is;
  };
  const Case cases[] = {{5461, true}, {5462, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    const Mesh mesh = separate_faces(c.points);
    ASSERT_EQ(mesh.points.size(), c.points);
    const Fitted f = fit_limits(mesh, 1.0);
    if (c.as_it_is) {
      EXPECT_TRUE(f.problem.empty()) << f.problem;
      EXPECT_TRUE(f.simplified.empty()) << f.simplified;
      EXPECT_EQ(f.points, c.points);
    } else {
      EXPECT_TRUE(!f.simplified.empty() || !f.problem.empty());
      EXPECT_LE(f.points, 5461u);
    }
  }
}

TEST(Limits, LineRecordsAtTheLimitAndOnePast) {
  const Mesh mesh = separate_faces(300);
  const Fitted whole = fit_limits(mesh, 1.0);
  ASSERT_TRUE(whole.simplified.empty());
  const Fitted at = fit_limits(mesh, 1.0, Limits{5461, whole.records});
  EXPECT_TRUE(at.simplified.empty()) << at.simplified;
  EXPECT_EQ(at.records, whole.records);
  const Fitted past = fit_limits(mesh, 1.0, Limits{5461, whole.records - 1});
  EXPECT_TRUE(!past.simplified.empty() || !past.problem.empty());
  EXPECT_LT(past.records, whole.records);
}

// zelimport's --angle: 0 and 180 are taken, what lies past either is a usage error.
TEST(Limits, TheAngleFromZeroTo180Degrees) {
  zel_test::ScratchDir dir("zel-limits");
  std::ofstream(dir / "quad.obj") << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";
  struct Case {
    const char* angle;
    int status;
  };
  const Case cases[] = {{"0", 0}, {"180", 0}, {"-0.001", 2}, {"180.001", 2}};
  for (const Case& c : cases) {
    const auto r = zel_test::run_child(std::string(ZEL_BIN_DIR) + "/zelimport",
                                       {"--angle", c.angle, "quad.obj"}, {.dir = dir.path()});
    EXPECT_EQ(r.status, c.status) << c.angle << ": " << r.err;
    if (c.status == 0) {
      EXPECT_TRUE(r.out.starts_with("4\n")) << c.angle << ": " << r.out;
    }
  }
}

}  // namespace
