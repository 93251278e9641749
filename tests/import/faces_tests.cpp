// The faces that travel with a mesh's model for hidden lines: all the fitted mesh's points and
// faces, each model point named, the same from the bounded child as from this process.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "hidden/mesh_faces.h"
#include "import/import.h"
#include "tests/import/meshes.h"

namespace {

using zel_test::import_fixture;

// The points of a model file's text, x, y, z each.
std::vector<float> model_points_of(const std::string& model) {
  std::istringstream in(model);
  int n = 0;
  in >> n;
  std::vector<float> points(static_cast<std::size_t>(n) * 3);
  for (float& v : points) in >> v;
  return points;
}

TEST(MeshFaces, EveryModelPointIsAPointOfTheFaces) {
  zel::import::ImportOptions options;
  options.faces = true;
  const auto r = zel::import::import_mesh_file_here(import_fixture("cube_quads.obj"), options);
  ASSERT_TRUE(r.ok()) << r.sentence();
  zel::hidden::MeshFaces faces;
  ASSERT_TRUE(zel::hidden::faces_of(r->faces, faces));
  EXPECT_EQ(faces.point_count(), 8u);
  EXPECT_EQ(faces.faces().size(), 6u);
  EXPECT_EQ(faces.indices.size(), 24u);
  EXPECT_EQ(faces.colours, std::vector<int16_t>(6, 15));
  const std::vector<float> model = model_points_of(r->model);
  ASSERT_EQ(faces.model_points.size() * 3, model.size());
  for (std::size_t k = 0; k < faces.model_points.size(); ++k) {
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(faces.points[3 * faces.model_points[k] + axis], model[3 * k + axis]);
    }
  }
  // The same through the bounded child; none without asking.
  const auto child = zel::import::import_mesh_file(import_fixture("cube_quads.obj"), options);
  ASSERT_TRUE(child.ok()) << child.sentence();
  EXPECT_EQ(child->faces, r->faces);
  EXPECT_EQ(child->model, r->model);
  EXPECT_TRUE(zel::import::import_mesh_file_here(import_fixture("cube_quads.obj"))->faces.empty());
}

TEST(MeshFaces, BytesThatAreNotFacesAreRefused) {
  zel::hidden::MeshFaces cube;
  cube.points = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  cube.indices = {0, 1, 2, 0, 2, 3};
  cube.starts = {0, 3, 6};
  cube.colours = {4, 5};
  cube.model_points = {3, 1};
  const std::string bytes = zel::hidden::bytes_of(cube);
  zel::hidden::MeshFaces back;
  ASSERT_TRUE(zel::hidden::faces_of(bytes, back));
  EXPECT_EQ(back.indices, cube.indices);
  EXPECT_EQ(back.model_points, cube.model_points);
  EXPECT_FALSE(zel::hidden::faces_of(bytes.substr(0, bytes.size() - 1), back));
  EXPECT_FALSE(zel::hidden::faces_of(bytes + "x", back));
  auto bad = cube;
  bad.indices[4] = 4;  // beyond the points
  EXPECT_FALSE(zel::hidden::faces_of(zel::hidden::bytes_of(bad), back));
  bad = cube;
  bad.starts = {0, 2, 6};  // a face of two points
  EXPECT_FALSE(zel::hidden::faces_of(zel::hidden::bytes_of(bad), back));
  bad = cube;
  bad.colours.pop_back();
  EXPECT_FALSE(zel::hidden::faces_of(zel::hidden::bytes_of(bad), back));
}

}  // namespace
