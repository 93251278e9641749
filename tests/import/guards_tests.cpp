#include "import/guards.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using zel::import::declared_counts_problem;

std::string problem_of(const std::string& extension, const std::string& text, uint64_t size = 0) {
  const std::span<const unsigned char> head(reinterpret_cast<const unsigned char*>(text.data()),
                                            text.size());
  return declared_counts_problem(extension, head, size != 0 ? size : text.size());
}

std::string binary_stl(uint32_t count, std::size_t triangles) {
  std::string s(80, 'x');
  s.append(reinterpret_cast<const char*>(&count), 4);
  s.append(50 * triangles, '\0');
  return s;
}

TEST(Guards, DeclaredCountsAgainstTheFileSize) {
  struct Case {
    const char* name;
    std::string extension, text;
    std::string problem;  // empty: fits
  };
  const std::string cube_off =
      "OFF\n8 6 12\n" + std::string(8 * 12, ' ') + std::string(6 * 10, ' ');
  const Case cases[] = {
      {"OFF that fits", "off", cube_off, ""},
      {"OFF of too many points", ".OFF", "OFF\n3535352353 1 0\n0 0 0\n",
       "declares 3535352353 points in 25 bytes"},
      {"OFF of too many faces", "off", "OFF\n3 4000000 0\n0 0 0\n1 0 0\n0 1 0\n",
       "declares 3 points and 4000000 faces in 34 bytes"},
      {"counts on the tag's line", "off", "OFF 9999 1 0\n0 0 0\n",
       "declares 9999 points in 19 bytes"},
      {"comments before the counts", "off",
       "# made by hand\nCOFF # colours\n# next the counts\n90 0 0\n",
       "declares 90 points in 55 bytes"},
      {"nOFF puts the dimension first", "off", "nOFF\n3\n9000 0 0\n",
       "declares 9000 points in 16 bytes"},
      {"a count no 64 bits hold", "off", "OFF\n99999999999999999999999 0 0\n",
       "declares more than 10^16 points in 32 bytes"},
      {"OFF without counts is the library's", "off", "OFF\nabc\n", ""},
      {"a tag with more after OFF", "off", "OFF3\n535352353 1 0\n0 0\n",
       "declares 535352353 points in 23 bytes"},
      {"count followed by letters, read as the library reads it", "off",
       "OFF\n3535352353 1smd\n0 0 0\n", "declares 3535352353 points in 26 bytes"},
      {"face count followed by letters", "off", "OFF\n3 400x\n0 0 0\n1 0 0\n0 1 0\n",
       "declares 3 points and 400 faces in 29 bytes"},
      {"PLY text that fits", "ply",
       "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
       "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
       "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
       ""},
      {"PLY text of too many vertices", "ply",
       "ply\nformat ascii 1.0\nelement vertex 30\nproperty float x\nproperty float y\n"
       "property float z\nend_header\n0 0 0\n",
       "declares 30 vertices in 107 bytes"},
      {"PLY binary of too many faces", "ply",
       "ply\r\nformat binary_little_endian 1.0\r\nelement vertex 1\r\nproperty double x\r\n"
       "element face 100\r\nproperty list uchar int vertex_indices\r\nend_header\r\n" +
           std::string(8 + 99, '\0'),
       "declares 1 vertex and 100 faces in 252 bytes"},
      {"PLY element of no properties", "ply",
       "ply\nformat binary_big_endian 1.0\nelement nothing 4000000000\nend_header\n",
       "declares 4000000000 'nothing' elements in 71 bytes"},
      {"binary STL that fits", "stl", binary_stl(2, 2), ""},
      {"binary STL of too many triangles", "stl", binary_stl(3, 2),
       "declares 3 triangles in 184 bytes"},
      {"STL count that wraps round in 32 bits", "stl", binary_stl(2147483649u, 1),
       "declares 2147483649 triangles in 134 bytes"},
      {"STL text", "stl", "solid x\n" + std::string(100, ' ') + "\nendsolid x\n", ""},
      {"STL text after a byte-order mark", "stl",
       "\xEF\xBB\xBFsolid x\n" + std::string(100, ' ') + "\nendsolid x\n", ""},
      {"binary STL shorter than its header", "stl", std::string(60, '\0'),
       "is 60 bytes long, too short for a binary STL file (its header and count take 84)"},
      {"binary STL longer than its triangles", "stl", binary_stl(1, 2),
       "is 184 bytes long, but a binary STL file of the 1 triangle it declares is 134"},
      {"OBJ declares no counts", "obj", "v 0 0 0\nf 1 1 1\n", ""},
      {"glb of its own length", "glb", std::string("glTF\2\0\0\0\x14\0\0\0", 12) + "12345678", ""},
      {"glb longer than its file", "glb", std::string("glTF\2\0\0\0\x15\0\0\0", 12) + "12345678",
       "declares 21 bytes in 20 bytes"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(problem_of(c.extension, c.text), c.problem) << c.name;
  }
}

TEST(Guards, PlyHeaderLongerThanTheHeadIsRefused) {
  const std::string head =
      "ply\nformat ascii 1.0\ncomment " + std::string(zel::import::kHeadBytes, 'x');
  EXPECT_EQ(problem_of("ply", head.substr(0, zel::import::kHeadBytes), 1 << 20),
            "has a header that does not end within its first 65536 bytes");
  EXPECT_EQ(problem_of("ply", "ply\nformat ascii 1.0\nelement vertex 3\n"),
            "has a header without end_header");
  EXPECT_EQ(problem_of("ply", "ply\nformat ascii 1.0\nelemend_header\n0 0 0\n"),
            "has a header without end_header")
      << "end_header within a word ends nothing";
}

}  // namespace
