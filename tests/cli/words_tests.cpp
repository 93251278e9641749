/*
 * Checks the small helpers that turn command-line words into an axis or a mesh extension, and the
 * one that words the refusal of a bad value. The first two return an empty optional for a word
 * they do not take.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "cli/axis.h"
#include "cli/extension.h"
#include "cli/usage_error.h"

namespace {

// The six axes by either case, a lone letter meaning its + axis; nothing else.
TEST(Words, UpAxes) {
  struct Case {
    std::string_view word;
    std::optional<std::string_view> axis;
  };
  const Case cases[] = {
      {"+z", "+z"},         {"-X", "-x"},         {"y", "+y"},         {"Z", "+z"},
      {"-y", "-y"},         {"+w", std::nullopt}, {"", std::nullopt},  {"+zz", std::nullopt},
      {"x+", std::nullopt}, {"++", std::nullopt}, {"-", std::nullopt}, {" x", std::nullopt},
      {"+", std::nullopt},  {"*x", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zel::cli::axis_named(c.word), c.axis) << '"' << c.word << '"';
  }
}

TEST(Words, MeshExtensions) {
  struct Case {
    std::string_view text;
    std::optional<std::string> extension;
  };
  // One leading dot is dropped and the case is kept, so ".STL" gives "STL". Sixteen characters are
  // accepted and seventeen refused; "." is refused, as nothing follows its dot.
  const Case cases[] = {
      {"stl", "stl"},
      {".STL", "STL"},
      {"mesh.xml", "mesh.xml"},
      {"abcdefghijklmnop", "abcdefghijklmnop"},
      {"abcdefghijklmnopq", std::nullopt},
      {"s/l", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {"st l", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zel::cli::mesh_extension(c.text), c.extension) << '"' << c.text << '"';
  }
}

// The value in quotes, so that white space shows; a control code as "?", a long word cut.
TEST(Words, ABadValueIsQuotedAsGiven) {
  using zel::cli::bad_value;
  EXPECT_EQ(bad_value("--up", " +x", zel::cli::kAxisExpected),
            "--up ' +x': the axis is one of +x, -x, +y, -y, +z, -z");
  EXPECT_EQ(bad_value("--angle", "", "degrees from 0 to 180"), "--angle '': degrees from 0 to 180");
  // Only the escape byte becomes '?'; the printable "[2J" after it stays.
  EXPECT_EQ(bad_value("--up", "\x1b[2J", "x"), "--up '?[2J': x");
  // Of 30 letters the first 24 are kept, and the dots come on top of them.
  EXPECT_EQ(bad_value("--up", std::string(30, 'a'), "x"),
            "--up '" + std::string(24, 'a') + "...': x");
}

}  // namespace
