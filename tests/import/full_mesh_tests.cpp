// A mesh at its full resolution for a page: read in this process (the page's import worker) it is
// the same drawing, notes and refusals as read in the bounded child (the desktop's), and it keeps
// every point, face and face colour of the file.
#include "import/full_mesh.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "drawing/model_bytes.h"
#include "meshes.h"

namespace {

using zel::import::answer_of;
using zel::import::full_mesh_file;
using zel::import::full_mesh_here;
using zel::import::FullMeshResult;
using zel::import::ImportOptions;
using zel::import::result_of_answer;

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
  // The same model, and the same bytes for the page's worker, the records' two spare bytes
  // included (they are zero).
  EXPECT_EQ(here.model.points, child.model.points);
  EXPECT_EQ(here.model.records, child.model.records);
  EXPECT_EQ(here.model.indices, child.model.indices);
  EXPECT_EQ(here.model.starts, child.model.starts);
  EXPECT_EQ(here.model.face_colours, child.model.face_colours);
  EXPECT_EQ(zel::drawing::bytes_of(here.model), zel::drawing::bytes_of(child.model));
  // Each case is either drawn or refused, never both or neither.
  EXPECT_NE(here.model.records.empty() && !here.model.has_faces(), here.problem.empty())
      << here.problem;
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
  const zel::drawing::Model& model = r.model;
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
  const zel::drawing::Model& model = r.model;
  EXPECT_EQ(model.point_count(), 8u);
  EXPECT_EQ(model.starts.size(), 13u);
  EXPECT_EQ(segments_of(model), 12u);
}

// The segments a drawing's records draw, each with its colour, whichever way round.
std::multiset<std::tuple<uint32_t, uint32_t, int16_t>> drawn_segments(
    const zel::drawing::Model& m) {
  std::multiset<std::tuple<uint32_t, uint32_t, int16_t>> drawn;
  for (std::size_t i = 1; i < m.records.size(); ++i) {
    const uint32_t a = m.records[i - 1].point, b = m.records[i].point;
    if (m.records[i].colour != 0)
      drawn.emplace(std::min(a, b), std::max(a, b), m.records[i].colour);
  }
  return drawn;
}

// A page without dashes takes the lines in chains: the same segments in the same colours as the
// fewest strokes, each once, the rest of the drawing the same.
TEST(FullMeshHere, ChainsDrawWhatTheFewestStrokesDraw) {
  for (const char* file : {"boat.obj", "polylines.obj", "colours.obj", "cube_triangles.stl"}) {
    const std::string path = zel_test::import_fixture(file);
    ImportOptions chained;
    chained.fewest_strokes = false;
    const FullMeshResult fewest = full_mesh_here(path), chains = full_mesh_here(path, chained);
    ASSERT_EQ(fewest.problem, "") << file;
    ASSERT_EQ(chains.problem, "") << file;
    const auto drawn = drawn_segments(chains.model);
    EXPECT_EQ(drawn, drawn_segments(fewest.model)) << file;
    EXPECT_EQ(std::set(drawn.begin(), drawn.end()).size(), drawn.size()) << file;
    EXPECT_EQ(chains.model.points, fewest.model.points) << file;
    EXPECT_EQ(chains.model.indices, fewest.model.indices) << file;
    EXPECT_EQ(chains.model.face_colours, fewest.model.face_colours) << file;
    EXPECT_EQ(full_mesh_file(path, chained).model.records, chains.model.records) << file;
  }
}

void expect_same(const FullMeshResult& r, const FullMeshResult& s, const std::string& what) {
  EXPECT_EQ(r.problem, s.problem) << what;
  EXPECT_EQ(r.notes, s.notes) << what;
  EXPECT_EQ(r.files, s.files) << what;
  EXPECT_EQ(zel::drawing::bytes_of(r.model), zel::drawing::bytes_of(s.model)) << what;
}

// The child's answer, read from the pipe in whatever pieces it comes, is the result it was made of:
// a drawing with its notes (boat.obj) and the files it read (colours.obj), or a refusal.
TEST(FullMeshAnswer, IsTheResultInAnyPieces) {
  FullMeshResult refusal;
  refusal.problem = "has no faces or lines to draw";
  const FullMeshResult results[] = {full_mesh_here(zel_test::import_fixture("boat.obj")),
                                    full_mesh_here(zel_test::import_fixture("colours.obj")),
                                    refusal};
  ASSERT_FALSE(results[0].notes.empty());
  ASSERT_FALSE(results[1].files.empty());
  for (const FullMeshResult& r : results) {
    const std::string answer = answer_of(FullMeshResult(r));
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{3}, std::size_t{8}, answer.size()}) {
      expect_same(result_of_answer(answer, piece), r, "in pieces of " + std::to_string(piece));
    }
  }
}

// An answer cut short anywhere, with a byte too many, of another kind or with an array larger than
// the child could have had is no drawing.
// The bytes of an answer's first part: "M" and the faces' four arrays, each after its count.
std::size_t faces_part(const zel::drawing::Model& m) {
  return 1 + 4 * sizeof(uint64_t) + m.points.size() * sizeof(float) +
         (m.indices.size() + m.starts.size()) * sizeof(uint32_t) +
         m.face_colours.size() * sizeof(int16_t);
}

TEST(FullMeshAnswer, RefusesAnAnswerNotWhole) {
  FullMeshResult cube = full_mesh_here(zel_test::import_fixture("cube_triangles.stl"));
  const std::size_t faces = faces_part(cube.model);
  const std::string answer = answer_of(std::move(cube));
  ASSERT_EQ(result_of_answer(answer, 5).problem, "");
  const auto refused = [](std::string_view text, std::size_t most = std::size_t{1} << 30) {
    return result_of_answer(text, 7, most).problem == "could not be imported";
  };
  for (std::size_t size = 0; size < answer.size(); ++size) {
    EXPECT_TRUE(refused(answer.substr(0, size))) << size;
  }
  EXPECT_TRUE(refused(answer + "Y"));
  EXPECT_TRUE(refused("X" + answer.substr(1)));
  EXPECT_TRUE(refused("Y" + answer.substr(1)));
  EXPECT_TRUE(refused("N"));
  EXPECT_TRUE(refused(answer, 16));
  // The faces' part twice.
  ASSERT_EQ(answer[faces], 'Y');
  EXPECT_TRUE(refused(answer.substr(0, faces) + "M" + answer.substr(faces + 1)));
}

// The child sends the faces first and may refuse the mesh after them (no edge at the angle): the
// answer is then the refusal alone.
TEST(FullMeshAnswer, IsTheRefusalAfterTheFaces) {
  FullMeshResult cube = full_mesh_here(zel_test::import_fixture("cube_triangles.stl"));
  const std::size_t faces = faces_part(cube.model);
  const std::string answer = answer_of(std::move(cube));
  const FullMeshResult r = result_of_answer(answer.substr(0, faces) + "Nhas no edges to draw", 4);
  EXPECT_EQ(r.problem, "has no edges to draw");
  EXPECT_TRUE(r.model.points.empty());
  EXPECT_TRUE(r.model.indices.empty());
}

// This process's children (any state, zombies too), from the process table.
std::vector<int> children_of_this_process() {
  std::vector<int> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    if (!stat || !std::getline(stat, text)) continue;
    // pid (name) state ppid ...: the name may hold spaces, so read after its last ")".
    std::istringstream rest(text.substr(text.rfind(')') + 1));
    char state = 0;
    int parent = 0;
    if (rest >> state >> parent && parent == ::getpid()) children.push_back(std::stoi(text));
  }
  return children;
}

// The child's answer is taken as soon as it is whole, before the child has ended: the child is
// reaped all the same and leaves no zombie behind, and its drawing is the one read here.
TEST(FullMeshFile, LeavesNoChildBehind) {
  const std::string path = zel_test::import_fixture("cube_triangles.stl");
  for (int k = 0; k < 5; ++k) {
    const FullMeshResult r = full_mesh_file(path);
    ASSERT_EQ(r.problem, "");
    EXPECT_EQ(zel::drawing::bytes_of(r.model), zel::drawing::bytes_of(full_mesh_here(path).model));
  }
  for (int wait = 0; wait < 200 && !children_of_this_process().empty(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(children_of_this_process().empty());
}

}  // namespace
