#include "host/script/script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace zel::host;

using Kind = ScriptCommand::Kind;

Script parse_ok(const std::string& text) {
  std::string error;
  const auto script = parse_script(text, error);
  EXPECT_TRUE(script.has_value()) << error;
  return script.value_or(Script{});
}

TEST(ScriptReader, ReadsEveryCommandWithItsArgumentsAndLine) {
  const Script s = parse_ok(
      "nomouse\n"
      "click\n"
      "click 17 17\n"
      "press 80 25\n"
      "release\n"
      "move -5 +12\n"
      "type models/cube.zel\n"
      "key\n"
      "wait\n"
      "snap out/first screen.png  \n");
  EXPECT_TRUE(s.no_mouse);
  ASSERT_EQ(s.commands.size(), 9u);
  const auto& c = s.commands;
  EXPECT_EQ(c[0].kind, Kind::click);
  EXPECT_EQ(c[0].column, 0);
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].kind, Kind::click);
  EXPECT_EQ(c[1].column, 17);
  EXPECT_EQ(c[1].row, 17);
  EXPECT_EQ(c[2].kind, Kind::press);
  EXPECT_EQ(c[2].column, 80);
  EXPECT_EQ(c[2].row, 25);
  EXPECT_EQ(c[3].kind, Kind::release);
  EXPECT_EQ(c[4].kind, Kind::move);
  EXPECT_EQ(c[4].dx, -5);
  EXPECT_EQ(c[4].dy, 12);
  EXPECT_EQ(c[5].kind, Kind::type);
  EXPECT_EQ(s.argument(c[5]), "models/cube.zel");
  EXPECT_EQ(c[6].kind, Kind::key);
  EXPECT_EQ(c[7].kind, Kind::wait);
  EXPECT_EQ(c[8].kind, Kind::snap);
  EXPECT_EQ(s.argument(c[8]), "out/first screen.png");
  EXPECT_EQ(c[8].line, 10);
  EXPECT_EQ(s.text(c[8]), "snap out/first screen.png");
}

TEST(ScriptReader, SkipsBlankAndCommentLinesButCountsThem) {
  const Script s = parse_ok("# a script\n\n   \n  # indented comment\r\nkey\r\n\nwait");
  EXPECT_FALSE(s.no_mouse);
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[0].line, 5);
  EXPECT_EQ(s.text(s.commands[0]), "key");
  EXPECT_EQ(s.commands[1].line, 7);
}

TEST(ScriptReader, NomouseMayFollowComments) {
  EXPECT_TRUE(parse_ok("# no driver\n\nnomouse\nkey\n").no_mouse);
}

TEST(ScriptReader, TypeKeepsItsTextExactlyAndMapsToCodePage437) {
  struct Case {
    std::string line;
    std::string keys;
  };
  const Case cases[] = {
      {"type a b ", "a b "},
      {"type  lead", " lead"},
      {"type", ""},
      {"type\r", ""},
      {"type caf\xC3\xA9", "caf\x82"},  // e acute is code 130
      {"type \xE2\x96\xA0", "\xFE"},    // the small square is code 254
      {"type #not a comment", "#not a comment"},
  };
  for (const Case& c : cases) {
    const Script s = parse_ok(c.line + "\n");
    ASSERT_EQ(s.commands.size(), 1u) << c.line;
    EXPECT_EQ(s.commands[0].kind, Kind::type) << c.line;
    EXPECT_EQ(s.argument(s.commands[0]), c.keys) << c.line;
  }
}

TEST(ScriptReader, ReportsEachMalformedLineWithItsNumber) {
  struct Case {
    std::string script;
    std::string error;
  };
  const Case cases[] = {
      {"jump\n", "script: line 1: unknown command \"jump\""},
      {"# c\nClick\n", "script: line 2: unknown command \"Click\""},
      {"key\nnomouse\n", "script: line 2: nomouse must be the first command"},
      {"nomouse now\n", "script: line 1: nomouse takes no arguments"},
      {"click 5\n", "script: line 1: click takes no arguments or COL ROW"},
      {"press 5 6 7\n", "script: line 1: press takes no arguments or COL ROW"},
      {"click 0 1\n", "script: line 1: column 0 outside 1..80"},
      {"click 81 1\n", "script: line 1: column 81 outside 1..80"},
      {"press 1 26\n", "script: line 1: row 26 outside 1..25"},
      {"click 1 0\n", "script: line 1: row 0 outside 1..25"},
      {"click x 1\n", "script: line 1: bad number \"x\""},
      {"click 1 2y\n", "script: line 1: bad number \"2y\""},
      {"click 99999999999 1\n", "script: line 1: column 99999999999 outside 1..80"},
      {"release now\n", "script: line 1: release takes no arguments"},
      {"key 2\n", "script: line 1: key takes no arguments"},
      {"wait 5\n", "script: line 1: wait takes no arguments"},
      {"move 1\n", "script: line 1: move needs DX and DY"},
      {"move\n", "script: line 1: move needs DX and DY"},
      {"move 1 2 3\n", "script: line 1: move needs DX and DY"},
      {"move 1.5 2\n", "script: line 1: bad number \"1.5\""},
      {"move - 2\n", "script: line 1: bad number \"-\""},
      {"move 32768 0\n", "script: line 1: motion 32768 outside -32768..32767"},
      {"move 0 -32769\n", "script: line 1: motion -32769 outside -32768..32767"},
      {"snap\n", "script: line 1: snap needs a file name"},
      {"snap   \n", "script: line 1: snap needs a file name"},
      {"type \xE2\x82\xAC\n", "script: line 1: type: no key gives the character U+20AC"},
      {"type \xC3\n", "script: line 1: type: text is not UTF-8"},
      // Valid UTF-8 of four bytes is a character no key gives; overlong forms and surrogates are
      // not UTF-8 (C1 81 would be "A").
      {"type \xF0\x9F\x98\x80\n", "script: line 1: type: no key gives the character U+1F600"},
      {"type \xC1\x81\n", "script: line 1: type: text is not UTF-8"},
      {"type \xE0\x81\x81\n", "script: line 1: type: text is not UTF-8"},
      {"type \xED\xA0\x80\n", "script: line 1: type: text is not UTF-8"},
      {"type \xF4\x90\x80\x80\n", "script: line 1: type: text is not UTF-8"},
      {"type \tx\n", "script: line 1: type: no key gives the character U+0009"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_script(c.script, error).has_value()) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

TEST(ScriptReader, StopsAtTheFirstBadLine) {
  std::string error;
  EXPECT_FALSE(parse_script("key\nmove 1\njump\n", error).has_value());
  EXPECT_EQ(error, "script: line 2: move needs DX and DY");
}

TEST(ScriptReader, AcceptsTheLimitsOfEveryRange) {
  const Script s = parse_ok("click 1 1\nclick 80 25\nmove -32768 32767\n");
  ASSERT_EQ(s.commands.size(), 3u);
  EXPECT_EQ(s.commands[1].column, 80);
  EXPECT_EQ(s.commands[1].row, 25);
  EXPECT_EQ(s.commands[2].dx, -32768);
  EXPECT_EQ(s.commands[2].dy, 32767);
}

TEST(ScriptReader, AnEmptyScriptHasNoCommands) {
  const Script s = parse_ok("");
  EXPECT_TRUE(s.commands.empty());
  EXPECT_FALSE(s.no_mouse);
}

}  // namespace
