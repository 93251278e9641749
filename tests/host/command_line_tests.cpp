#include "host/command_line.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using zel::host::CommandLine;
using zel::host::parse_command_line;
using zel::host::UsageError;

std::optional<CommandLine> parse(std::vector<std::string_view> arguments, UsageError& error) {
  return parse_command_line(arguments, error);
}

TEST(CommandLine, OptionsBeforeAndAfterTheModel) {
  struct Case {
    std::vector<std::string_view> arguments;
  };
  const Case cases[] = {
      {{"--adapter", "cga-low", "--ortho", "--output", "a b.png", "m.dat"}},
      {{"m.dat", "--adapter=3", "--ortho", "--output=a b.png"}},
      {{"--ortho", "m.dat", "--output", "a b.png", "--adapter", "cga-low", "ignored.dat"}},
  };
  for (const Case& c : cases) {
    UsageError error;
    const auto line = parse(c.arguments, error);
    ASSERT_TRUE(line) << error.message;
    EXPECT_EQ(line->model, "m.dat");
    EXPECT_EQ(line->adapter, 3);
    EXPECT_EQ(line->perspective, false);
    EXPECT_EQ(line->output, "a b.png");
  }
}

TEST(CommandLine, EveryAdapterByNameAndNumber) {
  const char* names[] = {"ega", "cga-high", "cga-low", "hercules"};
  for (int mode = 1; mode <= 4; ++mode) {
    UsageError error;
    const std::string number = std::to_string(mode);
    EXPECT_EQ(parse({"--adapter", names[mode - 1]}, error)->adapter, mode);
    EXPECT_EQ(parse({"--adapter", number}, error)->adapter, mode);
  }
}

TEST(CommandLine, ValuesOfEachOption) {
  UsageError error;
  const auto line = parse({"--view", "-12.5,+370", "--size", "640x480", "--frames", "12",
                           "--output", "t.GIF", "globe.dat"},
                          error);
  ASSERT_TRUE(line) << error.message;
  EXPECT_EQ(line->latitude, -12.5);
  EXPECT_EQ(line->longitude, 370.0);
  EXPECT_EQ(line->width, 640);
  EXPECT_EQ(line->height, 480);
  EXPECT_EQ(line->frames, 12);
  EXPECT_TRUE(zel::host::is_turntable(*line));
  EXPECT_FALSE(line->native);
  EXPECT_FALSE(line->perspective.has_value());
}

TEST(CommandLine, AModelThatLooksLikeAnOptionAfterTheEnd) {
  UsageError error;
  const auto line = parse({"--", "--ortho"}, error);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->model, "--ortho");
  EXPECT_FALSE(line->perspective.has_value());
  EXPECT_EQ(parse({"-"}, error)->model, "-");
}

TEST(CommandLine, HelpAndVersionWhateverElse) {
  UsageError error;
  EXPECT_TRUE(parse({"-h"}, error)->help);
  EXPECT_TRUE(parse({"--view", "1,2", "--help"}, error)->help);
  EXPECT_TRUE(parse({"-V"}, error)->version);
  EXPECT_TRUE(parse({"--version"}, error)->version);
}

TEST(CommandLine, UsageErrorsNameWhatIsWrong) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"--adapter", "vga"},
       "--adapter: bad value vga (ega, cga-high, cga-low or hercules, or 1 to 4)"},
      {{"--view", "north", "--output", "x.png", "m"},
       "--view: bad value north (the viewing direction in degrees, with --output)"},
      {{"--view", "1,2,3", "--output", "x.png", "m"},
       "--view: bad value 1,2,3 (the viewing direction in degrees, with --output)"},
      {{"--view", "nan,0"},
       "--view: bad value nan,0 (the viewing direction in degrees, with --output)"},
      {{"--size", "0x10"},
       "--size: bad value 0x10 (the size of the 4:3 picture, 1280x960 unless given)"},
      {{"--frames", "12a"}, "--frames: bad value 12a (pictures in a turntable, 36 unless given)"},
      {{"--output", "x.jpg"},
       "--output: bad value x.jpg (write FILE without a window: .png one "
       "picture, .gif a turntable)"},
      {{"--colour"}, "unknown option --colour"},
      {{"-x"}, "unknown option -x"},
      {{"--adapter"}, "--adapter needs a value: NAME"},
      {{"--ortho=1"}, "--ortho takes no value"},
      {{"--view", "1,2", "m"}, "--view needs --output"},
      {{"--native", "m"}, "--native needs --output"},
      {{"--output", "x.png"}, "--output needs a MODEL"},
      {{"--output", "x.png", "--native", "--size", "64x48", "m"},
       "--size and --native exclude each other"},
      {{"--output", "x.png", "--frames", "3", "m"}, "--frames needs a .gif output"},
  };
  for (const Case& c : cases) {
    UsageError error;
    EXPECT_FALSE(parse(c.arguments, error)) << c.message;
    EXPECT_EQ(error.message, c.message);
  }
}

// The usage text holds every option of the table, each once, with its help line.
TEST(CommandLine, UsageTextFromTheTable) {
  const std::string text = zel::host::usage_text();
  std::set<std::string> names;
  for (const auto& o : zel::host::options()) {
    EXPECT_TRUE(names.insert(o.name).second) << o.name;
    EXPECT_NE(text.find(o.name), std::string::npos) << o.name;
    EXPECT_NE(text.find(o.help), std::string::npos) << o.name;
  }
  EXPECT_NE(text.find("-h, --help"), std::string::npos);
  EXPECT_NE(text.find("-V, --version"), std::string::npos);
}

}  // namespace
