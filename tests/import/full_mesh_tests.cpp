// A mesh at its full resolution for a page: read in this process (the page's import worker) it is
// the same drawing, notes and refusals as read in the bounded child (the desktop's), and it keeps
// every point, face and face colour of the file.
#include "import/full_mesh.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "drawing/model_bytes.h"
#include "meshes.h"

namespace {

using zel::import::full_mesh_file;
using zel::import::full_mesh_here;
using zel::import::FullMeshResult;
using zel::import::ImportOptions;

struct Case {
  const char* file;
  double angle;
  bool lines_optional;
  const char* up;  // "": the format's
};

class FullMeshHere : public ::testing::TestWithParam<Case> {};

TEST_P(FullMeshHere, IsWhatTheChildGives) {
  const Case& c = GetParam();
  ImportOptions options;
  options.angle = c.angle;
  options.lines_optional = c.lines_optional;
  options.up = zel::import::up_named(c.up);
  const std::string path = zel_test::import_fixture(c.file);
  const FullMeshResult here = full_mesh_here(path, options);
  const FullMeshResult child = full_mesh_file(path, options);
  EXPECT_EQ(here.problem, child.problem);
  EXPECT_EQ(here.notes, child.notes);
  EXPECT_EQ(here.files, child.files);
  // The same bytes, the records' two spare bytes included (they are zero), and the same model.
  EXPECT_EQ(here.model, child.model);
  zel::drawing::Model mine, theirs;
  ASSERT_EQ(zel::drawing::model_of(here.model, mine), zel::drawing::model_of(child.model, theirs));
  EXPECT_EQ(mine.points, theirs.points);
  EXPECT_EQ(mine.records, theirs.records);
  EXPECT_EQ(mine.indices, theirs.indices);
  EXPECT_EQ(mine.starts, theirs.starts);
  EXPECT_EQ(mine.face_colours, theirs.face_colours);
  // Each case is either drawn or refused, never both or neither.
  EXPECT_NE(here.model.empty(), here.problem.empty()) << here.problem;
}

INSTANTIATE_TEST_SUITE_P(
    Files, FullMeshHere,
    ::testing::Values(
        Case{"cube_triangles.stl", 1.0, false, ""}, Case{"cube_triangles.ply", 1.0, false, "-z"},
        Case{"coloured_cube.off", 1.0, false, ""}, Case{"colours.obj", 30.0, false, "+x"},
        // A missing material file: drawn, with a note.
        Case{"boat.obj", 1.0, false, ""},
        // No edge at 100 degrees: refused, unless hidden lines draw the outline.
        Case{"cube_quads.obj", 100.0, false, ""}, Case{"cube_quads.obj", 100.0, true, ""},
        Case{"garbage.stl", 1.0, false, ""}, Case{"nan.off", 1.0, false, ""},
        Case{"points_only.obj", 1.0, false, ""}, Case{"not_there.stl", 1.0, false, ""}));

TEST(FullMeshHere, SaysTheNoteOfAMissingMaterialFile) {
  const FullMeshResult r = full_mesh_here(zel_test::import_fixture("boat.obj"));
  ASSERT_EQ(r.notes.size(), 1u);
  EXPECT_NE(r.notes[0].find("boat.mtl"), std::string::npos) << r.notes[0];
}

// The drawn segments of a drawing's model: its records that draw a line.
std::size_t segments_of(const zel::drawing::Model& model) {
  std::size_t segments = 0;
  for (const zel::drawing::Record& record : model.records) segments += record.colour != 0;
  return segments;
}

TEST(FullMeshHere, KeepsEveryPointFaceAndFaceColour) {
  const FullMeshResult r = full_mesh_here(zel_test::import_fixture("coloured_cube.off"));
  ASSERT_EQ(r.problem, "");
  zel::drawing::Model model;
  ASSERT_TRUE(zel::drawing::model_of(r.model, model));
  EXPECT_EQ(model.point_count(), 8u);
  ASSERT_EQ(model.starts.size(), 7u);
  EXPECT_EQ(model.indices.size(), 24u);
  // The top red, the bottom blue, the sides green: three colours among the six faces.
  const std::set<int16_t> colours(model.face_colours.begin(), model.face_colours.end());
  EXPECT_EQ(colours.size(), 3u);
  // The cube's twelve edges.
  EXPECT_EQ(segments_of(model), 12u);
}

TEST(FullMeshHere, WeldsTheCornersOfAnStl) {
  // Twelve triangles of three corners each, 36 corners on the cube's 8 points; the diagonals
  // between flat triangles are no edges at 1 degree.
  const FullMeshResult r = full_mesh_here(zel_test::import_fixture("cube_triangles.stl"));
  ASSERT_EQ(r.problem, "");
  zel::drawing::Model model;
  ASSERT_TRUE(zel::drawing::model_of(r.model, model));
  EXPECT_EQ(model.point_count(), 8u);
  EXPECT_EQ(model.starts.size(), 13u);
  EXPECT_EQ(segments_of(model), 12u);
}

}  // namespace
