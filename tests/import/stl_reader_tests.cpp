/*
 * Builds binary STL files byte by byte in a scratch folder and reads them back through the
 * project's own reader. The reference is the import library's reading, which has to be welded
 * before the two meshes can be compared; a second test compares the finished models instead. The
 * remaining tests settle which files the reader takes and which sentence it gives for those it
 * refuses.
 */
#include "import/stl_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "import/assimp_reader.h"
#include "import/import.h"
#include "import/weld.h"
#include "tests/import/meshes.h"
#include "tests/scratch_dir.h"
#include "tools/geodesic_sphere.h"

namespace {

using zel::import::is_plain_binary_stl;
using zel::import::Mesh;
using zel::import::read_binary_stl;

// Copies the bit pattern, so -0 and infinity reach the file intact. The bytes are in the host's
// order, which matches STL's on a little-endian machine.
std::string float_bytes(float v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}

// A binary STL of the triangles, each three corners of its own, header given.
std::string stl_of(const std::vector<std::array<zel::tools::SpherePoint, 3>>& triangles,
                   const std::string& header = "made by a test") {
  std::string out = header;
  // The header must fill exactly 80 bytes, because the count is read from offset 80: the default
  // text of 14 characters gets 66 zeros, and a longer one would be cut.
  out.resize(80, '\0');
  const auto count = static_cast<uint32_t>(triangles.size());
  out.append(reinterpret_cast<const char*>(&count), 4);
  for (const auto& t : triangles) {
    // A triangle takes 50 bytes: a normal of 12, left at zero here, three corners of 12 each and 2
    // attribute bytes. One triangle therefore makes a file of 80 + 4 + 50 = 134 bytes.
    for (int k = 0; k < 3; ++k) out += float_bytes(0.0f);
    for (const auto& p : t) out += float_bytes(p.x) + float_bytes(p.y) + float_bytes(p.z);
    out.append(2, '\0');
  }
  return out;
}

void write(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // reader opens it.
  std::ofstream(path, std::ios::binary) << bytes;
}

void expect_same_mesh(const Mesh& ours, const Mesh& theirs) {
  // Sizes are asserted first, since the loop indexes both meshes by the length of one.
  ASSERT_EQ(ours.points.size(), theirs.points.size());
  for (std::size_t k = 0; k < ours.points.size(); ++k) {
    ASSERT_EQ(ours.points[k], theirs.points[k]) << "point " << k;
  }
  EXPECT_EQ(ours.polygons.indices, theirs.polygons.indices);
  EXPECT_EQ(ours.polygons.starts, theirs.polygons.starts);
  EXPECT_EQ(ours.polygons.materials, theirs.polygons.materials);
  EXPECT_EQ(ours.polylines.size(), 0u);
}

// The sphere's triangles with a few that have a corner twice, and corners at -0 and +0; at
// frequency 25, 12,500 triangles, more than one of the reader's batches (8,192).
std::vector<std::array<zel::tools::SpherePoint, 3>> awkward_triangles(int frequency = 6) {
  const auto sphere = zel::tools::geodesic_sphere(frequency, 0.01);
  std::vector<std::array<zel::tools::SpherePoint, 3>> triangles;
  for (const auto& t : sphere.triangles) {
    triangles.push_back({sphere.points[t[0]], sphere.points[t[1]], sphere.points[t[2]]});
  }
  // One triangle repeats its first corner and the other its second, so two different pairs of
  // equal corners are covered.
  triangles[5][1] = triangles[5][0];
  triangles[9][2] = triangles[9][1];
  // These two triangles have six corners but four distinct points: (0, 0, 2) and (1, 0, 2) each
  // occur with both signs of zero. Being last, they fall in the second batch at frequency 25.
  triangles.push_back({{{0.0f, 0.0f, 2.0f}, {-0.0f, 1.0f, 2.0f}, {1.0f, -0.0f, 2.0f}}});
  triangles.push_back({{{-0.0f, -0.0f, 2.0f}, {1.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 2.0f}}});
  return triangles;
}

// The reader's mesh is the one the import library's reading and the weld give, to the bit:
// points in the same order, degenerate triangles dropped, -0 and +0 one point.
TEST(StlReader, GivesTheWeldedMeshOfTheLibrarysReading) {
  zel_test::ScratchDir dir;
  write(dir / "awkward.stl", stl_of(awkward_triangles()));
  write(dir / "batches.stl", stl_of(awkward_triangles(25)));
  const std::string files[] = {(dir / "awkward.stl").string(), (dir / "batches.stl").string(),
                               zel_test::test_model("STL/Wuson.stl")};
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const auto theirs = zel::import::read_mesh_file(file);
    ASSERT_TRUE(theirs.sentence().empty()) << theirs.sentence();
    const auto ours = read_binary_stl(file);
    ASSERT_TRUE(ours.sentence().empty()) << ours.sentence();
    // Only the library's mesh is welded here; the reader's own must already come out that way.
    const Mesh welded = zel::import::weld_points(theirs->mesh);
    expect_same_mesh(ours->mesh, welded);
    ASSERT_EQ(ours->mesh.materials.size(), 1u);
    EXPECT_FALSE(ours->mesh.materials[0].diffuse.has_value());
  }
}

// zelimport writes the same model through this reader as through the library's.
TEST(StlReader, ModelIsTheOneTheLibrarysReadingGives) {
  zel_test::ScratchDir dir;
  write(dir / "awkward.stl", stl_of(awkward_triangles()));
  write(dir / "batches.stl", stl_of(awkward_triangles(25)));
  const std::string files[] = {(dir / "awkward.stl").string(), (dir / "batches.stl").string(),
                               zel_test::test_model("STL/Wuson.stl")};
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const auto direct = zel::import::import_mesh_file_here(file);
    ASSERT_TRUE(direct.ok()) << direct.sentence();
    const auto read = zel::import::read_mesh_file(file);
    zel::import::ImportOptions options;
    // import_mesh gets a mesh and no path, so the up direction that depends on the file has to be
    // worked out beforehand.
    options.up = zel::import::up_of(file, options);
    const auto through_library = zel::import::import_mesh(read->mesh, options);
    EXPECT_EQ(direct->model, through_library->model);
    EXPECT_EQ(direct->summary, through_library->summary);
  }
}

TEST(StlReader, TakesOnlyPlainBinaryFiles) {
  const auto triangle =
      std::vector<std::array<zel::tools::SpherePoint, 3>>{{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}};
  struct Case {
    const char* what;
    std::string bytes;
    int size_change;
    bool taken;
  };
  // The size has to agree with the count: one triangle needs 134 bytes, so 135 is refused. A
  // header starting with "solid" does not matter when the size fits, while a count of zero is
  // refused even though its 84 bytes agree.
  const Case cases[] = {
      {"one triangle", stl_of(triangle), 0, true},
      {"a header that starts as text does", stl_of(triangle, "solid but binary"), 0, true},
      {"a byte more than its count", stl_of(triangle), 1, false},
      {"no triangles", stl_of({}), 0, false},
      {"colours, which the library reads", stl_of(triangle, "COLOR=\x10\x20\x30\xff"), 0, false},
      {"shorter than the header", "solid x\n", 0, false},
  };
  for (const Case& c : cases) {
    const auto* head = reinterpret_cast<const unsigned char*>(c.bytes.data());
    // The file's size is passed apart from its bytes, so a size of 135 can be tried with only 134
    // bytes in memory.
    EXPECT_EQ(is_plain_binary_stl({head, c.bytes.size()}, c.bytes.size() + c.size_change), c.taken)
        << c.what;
  }
}

TEST(StlReader, FileItDoesNotTakeIsRefusedUnread) {
  // Called directly, the reader answers with its own general sentence, not the one about declared
  // triangles that a whole import gives for this file.
  const auto read = read_binary_stl(zel_test::import_fixture("truncated.stl"));
  EXPECT_EQ(read.sentence(), "is not a binary STL file of triangles");
}

TEST(StlReader, PointThatIsNotFiniteIsRefused) {
  zel_test::ScratchDir dir;
  auto triangles = awkward_triangles();
  triangles[20][2].y = -INFINITY;
  write(dir / "inf.stl", stl_of(triangles));
  const auto read = read_binary_stl((dir / "inf.stl").string());
  char expected[96];
  // The other two coordinates come from the sphere, so the expected text is formatted from them.
  std::snprintf(expected, sizeof expected,
                "has a point at (%g, -inf, %g): coordinates must be finite", triangles[20][2].x,
                triangles[20][2].z);
  EXPECT_EQ(read.sentence(), expected);
}

}  // namespace
