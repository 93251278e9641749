#include "import/import.h"

#include <gtest/gtest.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "import/assimp_reader.h"
#include "tests/import/meshes.h"
#include "tests/import/model_reading.h"
#include "tests/scratch_dir.h"
#include "tests/test_machine.h"
#include "viewer/display_modes.h"
#include "viewer/loader.h"
#include "viewer/model.h"
#include "viewer/options_screen.h"

namespace {

using zel::import::import_mesh_file;
using zel::import::ImportOptions;
using zel::import::ImportResult;
using zel::import::Up;
using zel_test::import_fixture;
using zel_test::Line;
using zel_test::Position;
using zel_test::read_model_text;
using zel_test::test_model;

ImportResult imported(const std::string& path, const ImportOptions& options = {}) {
  EXPECT_TRUE(std::filesystem::exists(path))
      << path << " is missing: scripts/install-deps.sh test installs the test models";
  ImportResult r = import_mesh_file(path, options);
  EXPECT_TRUE(r.ok()) << r.sentence();
  return r;
}

ImportOptions up_is(std::optional<Up> up) {
  ImportOptions options;
  options.up = up;
  return options;
}

// The unit cube's twelve edges by position; every axis rule maps the cube onto itself.
std::set<Line> unit_cube_lines() {
  std::set<Line> lines;
  const auto points = zel_test::cube_points();
  for (const auto& [a, b] : zel_test::cube_edge_pairs()) {
    const Position p{points[a].x, points[a].z, points[a].y};
    const Position q{points[b].x, points[b].z, points[b].y};
    lines.insert(p < q ? Line{p, q} : Line{q, p});
  }
  return lines;
}

TEST(ImportFiles, CubesGiveTheirTwelveEdgesInFourStrokes) {
  // With +y up, the rule of every format but STL and 3MF (AxesOfTheFileBecomeZelAxes tests those).
  const std::string own[] = {"cube_quads.obj", "cube_triangles.stl", "cube_triangles.ply"};
  for (const std::string& name : own) {
    const ImportResult r = imported(import_fixture(name), up_is(Up::plus_y));
    EXPECT_EQ(r->summary, "8 points, 12 edges, 4 strokes, 16 records");
    const auto model = read_model_text(r->model);
    EXPECT_EQ(lines_of(model), unit_cube_lines()) << name;
    EXPECT_EQ(model.drawn, 12) << name << ": each edge once";
    EXPECT_EQ(model.strokes, 4) << name;
  }
  const std::string theirs[] = {
      "OBJ/box.obj",  "OBJ/testline.obj",    "OFF/Cube.off",
      "PLY/cube.ply", "PLY/cube_binary.ply", "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb"};
  for (const std::string& name : theirs) {
    const ImportResult r = imported(test_model(name));
    EXPECT_EQ(r->summary, "8 points, 12 edges, 4 strokes, 16 records");
  }
}

TEST(ImportFiles, PolylinesAreLinesToo) {
  const ImportResult r = imported(import_fixture("polylines.obj"));
  EXPECT_EQ(r->summary, "9 points, 7 edges, 3 strokes, 10 records");
  const auto model = read_model_text(r->model);
  const std::set<Line> expected = {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 0, 0}},
                                   {{2, 0, 0}, {3, 0, 1}}, {{0, 0, 2}, {1, 0, 2}},
                                   {{0, 0, 2}, {0, 0, 3}}, {{0, 0, 3}, {1, 0, 2}},
                                   {{5, 5, 5}, {6, 5, 5}}};
  EXPECT_EQ(lines_of(model), expected);
}

// The model's lines with each point moved to the nearest point of `reference`, which must lie
// within `tolerance` and be the nearest of no other point.
std::map<Line, int> lines_moved_to(const zel_test::ModelLines& model,
                                   const std::vector<Position>& reference, float tolerance) {
  std::map<Position, Position> moved;
  std::set<Position> taken;
  for (const Position& p : model.points) {
    const Position* nearest = nullptr;
    float best = INFINITY;
    for (const Position& q : reference) {
      const float d =
          std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
      if (d < best) {
        best = d;
        nearest = &q;
      }
    }
    EXPECT_LE(best, tolerance);
    EXPECT_TRUE(nearest != nullptr && taken.insert(*nearest).second) << "two points on one";
    if (nearest != nullptr) moved[p] = *nearest;
  }
  std::map<Line, int> lines;
  for (const auto& [line, colour] : model.lines) {
    Line m{moved[line.first], moved[line.second]};
    if (m.second < m.first) std::swap(m.first, m.second);
    lines[m] = colour;
  }
  return lines;
}

TEST(ImportFiles, WusonInFourFormatsGivesOneModel) {
  const auto obj = read_model_text(imported(test_model("OBJ/WusonOBJ.obj"))->model);
  EXPECT_EQ(obj.points.size(), 2117u);
  const std::set<Position> obj_points(obj.points.begin(), obj.points.end());
  EXPECT_EQ(obj_points.size(), 2117u);
  // OFF and PLY hold the same decimals as the OBJ file, but our readers of them round each to the
  // nearest 32-bit real, where the library's OBJ reader may be a unit off in the last place. The
  // binary STL file holds the 32-bit reals its exporter had, a last digit off the decimals (and is
  // read +y up here).
  for (const std::string name : {"OFF/Wuson.off", "PLY/Wuson.ply"}) {
    const auto model = read_model_text(imported(test_model(name))->model);
    EXPECT_EQ(model.points.size(), 2117u) << name;
    EXPECT_EQ(model.strokes, obj.strokes) << name;
    EXPECT_EQ(lines_moved_to(model, obj.points, 1e-6f), obj.lines) << name;
  }
  const auto stl = read_model_text(imported(test_model("STL/Wuson.stl"), up_is(Up::plus_y))->model);
  EXPECT_EQ(stl.points.size(), 2117u);
  EXPECT_EQ(stl.strokes, obj.strokes);
  EXPECT_EQ(lines_moved_to(stl, obj.points, 1e-6f), obj.lines);
}

TEST(ImportFiles, AxesOfTheFileBecomeZelAxes) {
  struct Case {
    Up up;
    std::vector<Position> points;
  };
  const Case cases[] = {
      {Up::plus_y, {{1, 3, 2}, {4, 6, 5}, {7, 10, 8}}},
      {Up::plus_z, {{1, -2, 3}, {4, -5, 6}, {7, -8, 10}}},
  };
  for (const Case& c : cases) {
    ImportOptions options;
    options.up = c.up;
    const auto model = read_model_text(imported(import_fixture("axes.obj"), options)->model);
    EXPECT_EQ(std::set<Position>(model.points.begin(), model.points.end()),
              std::set<Position>(c.points.begin(), c.points.end()))
        << zel::import::up_name(c.up);
  }
}

TEST(ImportFiles, StlAnd3mfAreZUpUnlessToldOtherwise) {
  const std::vector<Position> y_up = {{1, 3, 2}, {4, 6, 5}, {7, 10, 8}};
  const std::vector<Position> z_up = {{1, -2, 3}, {4, -5, 6}, {7, -8, 10}};
  struct Case {
    const char* name;
    std::optional<Up> up;
    const std::vector<Position>& points;
  };
  const Case cases[] = {
      {"axes.stl", std::nullopt, z_up},
      {"axes.stl", Up::plus_y, y_up},
      {"axes.obj", std::nullopt, y_up},
  };
  for (const Case& c : cases) {
    const auto model = read_model_text(imported(import_fixture(c.name), up_is(c.up))->model);
    EXPECT_EQ(std::set<Position>(model.points.begin(), model.points.end()),
              std::set<Position>(c.points.begin(), c.points.end()))
        << c.name;
  }
  EXPECT_EQ(zel::import::up_of("part.3MF", {}), Up::plus_z);
  EXPECT_EQ(zel::import::up_of("part.Stl", {}), Up::plus_z);
  EXPECT_EQ(zel::import::up_of("part.ply", {}), Up::plus_y);
  EXPECT_EQ(zel::import::up_of("part.stl", up_is(Up::minus_x)), Up::minus_x);
}

// The extents of a model's points along zel's x, y and z (z up).
Position extents_of(const zel_test::ModelLines& model) {
  Position low = model.points.at(0), high = low;
  for (const Position& p : model.points) {
    for (int k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], p[k]);
      high[k] = std::max(high[k], p[k]);
    }
  }
  return {high[0] - low[0], high[1] - low[1], high[2] - low[2]};
}

// A file that says which way is up is read upright without --up, and --up still names the
// file's own axes. glmark2's rearing horse is tallest of all its extents when upright, and its
// cat (lying, head raised: longer than it is tall, a little taller than wide) is taller than it is
// wide: upright, each one's height (zel's z extent) is more than its thinnest horizontal extent;
// on its side, the height is the thinnest of the three.
TEST(ImportFiles, FilesThatSayWhichWayIsUpAreReadUpright) {
  struct Case {
    std::string path;
    std::optional<Up> up;
    bool upright;
    bool tallest;  // upright and its height its largest extent
  };
  const std::string glmark2 = "/usr/share/glmark2/models/";
  const Case cases[] = {
      {glmark2 + "horse.3ds", std::nullopt, true, true},
      {glmark2 + "cat.3ds", std::nullopt, true, false},
      {glmark2 + "horse.3ds", Up::plus_z, false, false},  // the file's own z: on its side
      {glmark2 + "cat.3ds", Up::plus_z, false, false},
      {import_fixture("tall_box_z_up.dae"), std::nullopt, true, true},  // 1 by 2 by 4 along z
      {import_fixture("tall_box_z_up.dae"), Up::plus_x, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.up ? " --up " + std::string(zel::import::up_name(*c.up)) : ""));
    const Position e = extents_of(read_model_text(imported(c.path, up_is(c.up))->model));
    const float thinnest_across = std::min(e[0], e[1]);
    if (c.upright) {
      EXPECT_GT(e[2], thinnest_across) << e[0] << " " << e[1] << " " << e[2];
    } else {
      EXPECT_LT(e[2], thinnest_across) << e[0] << " " << e[1] << " " << e[2];
    }
    if (c.tallest) {
      EXPECT_GT(e[2], std::max(e[0], e[1])) << e[0] << " " << e[1] << " " << e[2];
    }
  }
}

// Collada's up_axis of each kind, from the same box (1 by 2 by 4 along its file's x, y, z), and
// FBX's UpAxis as the library gives it: assimp-testmodels' ASCII box says z, its spider y.
TEST(ImportFiles, TheFilesOwnUpAxisOfEachKind) {
  zel_test::ScratchDir dir("zel-up-axis");
  std::ifstream in(import_fixture("tall_box_z_up.dae"));
  const std::string z_up{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  struct Case {
    std::string axis;  // what up_axis holds; empty for none
    float height;      // zel's z extent
  };
  const Case cases[] = {{"Z_UP", 4}, {"Y_UP", 2}, {"X_UP", 1}, {" Z_UP\n", 4}, {"", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("up_axis " + c.axis);
    std::string text = z_up;
    const std::string element = "<up_axis>Z_UP</up_axis>";
    text.replace(text.find(element), element.size(),
                 c.axis.empty() ? "" : "<up_axis>" + c.axis + "</up_axis>");
    std::ofstream(dir / "box.dae") << text;
    const Position e = extents_of(read_model_text(imported((dir / "box.dae").string())->model));
    EXPECT_EQ(e[2], c.height);
  }
  const auto up_read = [](const std::string& path) {
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    const auto read = zel::import::read_mesh_file(path);
    EXPECT_TRUE(read.ok()) << read.sentence();
    return read.ok() ? read->up : std::nullopt;
  };
  EXPECT_EQ(up_read(test_model("FBX/embedded_ascii/box.FBX")), Up::plus_z);
  EXPECT_EQ(up_read(test_model("FBX/spider.fbx")), Up::plus_y);
  EXPECT_EQ(up_read(import_fixture("nested_nodes.gltf")), std::nullopt);
}

TEST(ImportFiles, NodeTransformsApplyDownTheTree) {
  // One triangle (0,0,0) (1,0,0) (0,1,0) in three nodes: the root as it is; its child moved by
  // (5,0,0) and scaled by 2; the grandchild moved by (0,0,3) within its parent.
  const auto model = read_model_text(imported(import_fixture("nested_nodes.gltf"))->model);
  const std::vector<Position> mesh_points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {7, 0, 0},
                                             {5, 2, 0}, {5, 0, 6}, {7, 0, 6}, {5, 2, 6}};
  std::set<Position> expected;
  for (const Position& p : mesh_points) expected.insert({p[0], p[2], p[1]});
  EXPECT_EQ(std::set<Position>(model.points.begin(), model.points.end()), expected);
  EXPECT_EQ(model.lines.size(), 9u);
}

TEST(ImportFiles, ColoursFromTheMaterialsOrForced) {
  // Three squares side by side along x: red, light green, and a material no file defines.
  const auto colour_of_square = [](const zel_test::ModelLines& model) {
    std::map<int, std::set<int>> colours;
    for (const auto& [line, colour] : model.lines)
      colours[static_cast<int>(line.first[0]) / 3].insert(colour);
    return colours;
  };
  const auto model = read_model_text(imported(import_fixture("colours.obj"))->model);
  EXPECT_EQ(colour_of_square(model),
            (std::map<int, std::set<int>>{{0, {4}}, {1, {10}}, {2, {15}}}));
  ImportOptions options;
  options.colour = 9;
  const auto forced = read_model_text(imported(import_fixture("colours.obj"), options)->model);
  EXPECT_EQ(colour_of_square(forced), (std::map<int, std::set<int>>{{0, {9}}, {1, {9}}, {2, {9}}}));
  const auto plain = read_model_text(imported(import_fixture("cube_triangles.stl"))->model);
  for (const auto& [line, colour] : plain.lines) EXPECT_EQ(colour, 15) << "no material";
}

// Colours at the points, as the import library reads them (here from OBJ), times the material's
// diffuse colour; the library's default material is none.
TEST(ImportFiles, ColoursOfThePointsTimesTheMaterials) {
  const auto model = read_model_text(imported(import_fixture("vertex_colours.obj"))->model);
  std::map<int, std::set<int>> colours;
  for (const auto& [line, colour] : model.lines) {
    colours[static_cast<int>(line.first[0]) / 3].insert(colour);
  }
  EXPECT_EQ(colours, (std::map<int, std::set<int>>{{0, {4}}, {1, {1}}}));
}

TEST(ImportFiles, NamesOfMeshes) {
  struct Case {
    const char* name;
    bool mesh;
  };
  const Case cases[] = {
      {"bunny.obj", true},      {"BUNNY.OBJ", true}, {"a/b.c/part.Stl", true}, {"x.ply", true},
      {"x.off", true},          {"x.gltf", true},    {"x.glb", true},          {"x.3ds", true},
      {"x.dae", true},          {"x.fbx", true},     {"cube.dat", false},      {"cube.DAT", false},
      {"model.zel", false},     {"globe", false},    {"notes.txt", false},     {".obj", false},
      {"dir.obj/model", false},
  };
  for (const Case& c : cases) EXPECT_EQ(zel::import::is_mesh_name(c.name), c.mesh) << c.name;
}

// The child's answer carries the summary and the model apart also when the name, and so the
// summary, holds a line break.
TEST(ImportFiles, NameWithALineBreakKeepsSummaryAndModelApart) {
  zel_test::ScratchDir dir{"zel-imp"};
  const std::string path = (dir / "a\nb.obj").string();
  std::filesystem::copy_file(import_fixture("cube_quads.obj"), path);
  const ImportResult here = zel::import::import_mesh_file_here(path);
  ASSERT_TRUE(here.ok()) << here.sentence();
  const ImportResult r = imported(path);
  EXPECT_EQ(r->summary, here->summary);
  EXPECT_EQ(r->summary, "8 points, 12 edges, 4 strokes, 16 records");
  EXPECT_EQ(r->model, here->model);
}

// The imported models through the viewer's own loader, as `zel bunny.obj` will read them.
class ImportedModel : public testing::Test {
 protected:
  ImportedModel() {
    hotspots[7] = {17, 17, 3};
    zel::gmode(1);
  }
  ~ImportedModel() override { zel::free_model(); }

  int16_t load(const std::string& text) {
    const std::string path = (dir / "m.dat").string();
    std::ofstream(path, std::ios::binary) << text;
    std::string record;
    record += static_cast<char>(37);
    record += static_cast<char>(path.size());
    record += path;
    record += '\0';
    return zel::loadfile(record.data(), hotspots, 0);
  }

  zel_test::TestMachine tm;
  zel::Hotspot hotspots[zel::kHotspots]{};
  zel_test::ScratchDir dir{"zel-imp"};
};

TEST_F(ImportedModel, LoadsInTheViewer) {
  const std::string paths[] = {import_fixture("cube_quads.obj"), import_fixture("polylines.obj"),
                               test_model("OBJ/spider.obj"), test_model("STL/sphereWithHole.stl"),
                               "/usr/share/glmark2/models/bunny.obj"};
  for (const std::string& path : paths) {
    const ImportResult r = imported(path);
    const auto model = read_model_text(r->model);
    ASSERT_EQ(load(r->model), 0) << path;
    EXPECT_EQ(zel::np, static_cast<int16_t>(model.points.size())) << path;
    EXPECT_EQ(zel::nl, static_cast<int16_t>(model.records.size())) << path;
  }
}

}  // namespace

namespace {

// The shell completion offers, for zel's model, the names zel opens: its list of endings must be
// the import library's, so that a mesh zel reads is offered and nothing else is.
TEST(ImportFiles, CompletionOffersTheEndingsTheLibraryReads) {
  std::ifstream completion(std::string(ZEL_SOURCE_DIR) + "/packaging/completion/zel.bash");
  ASSERT_TRUE(completion) << "packaging/completion/zel.bash";
  const std::string text{std::istreambuf_iterator<char>(completion), {}};
  const std::string opening = "_zel_model_endings=\"";
  const size_t start = text.find(opening);
  ASSERT_NE(start, std::string::npos);
  const size_t end = text.find('"', start + opening.size());
  std::istringstream words(text.substr(start + opening.size(), end - start - opening.size()));
  std::set<std::string> offered;
  for (std::string word; words >> word;) offered.insert(word);
  EXPECT_TRUE(offered.erase("zel") == 1 && offered.erase("dat") == 1) << "model files are offered";

  Assimp::Importer importer;
  std::string list;  // "*.3ds;*.obj;..."
  importer.GetExtensionList(list);
  std::set<std::string> read;
  std::istringstream entries(list);
  for (std::string entry; std::getline(entries, entry, ';');) {
    std::string ending = entry.substr(entry.find('.') + 1);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    read.insert(ending);
  }
  EXPECT_EQ(offered, read);
  for (const std::string& ending : offered) {
    EXPECT_TRUE(zel::import::is_mesh_name("model." + ending)) << ending;
  }
}

}  // namespace
