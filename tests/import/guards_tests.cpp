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
  const Case cases[] = {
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

}  // namespace
