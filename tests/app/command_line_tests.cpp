#include "app/command_line.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using zel::app::CommandLine;
using zel::app::parse_command_line;
using zel::app::UsageError;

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
      {{"--ortho", "m.dat", "--output", "a b.png", "--adapter", "cga-low"}},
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
  EXPECT_TRUE(zel::app::is_turntable(*line));
  EXPECT_FALSE(line->native);
  EXPECT_FALSE(line->perspective.has_value());
}

// The meshes' up axis as zelimport takes it; an axis it has no name for is a usage error, in the
// sentence zelimport says.
TEST(CommandLine, TheMeshesUpAxis) {
  struct Case {
    std::string_view value;
    std::optional<std::string> up;
  };
  const Case cases[] = {
      {"+z", "+z"},         {"-X", "-x"},       {"y", "+y"},           {"-z", "-z"},
      {"+w", std::nullopt}, {"", std::nullopt}, {"+zz", std::nullopt},
  };
  for (const Case& c : cases) {
    UsageError error;
    const auto line = parse({"--up", c.value, "m.obj"}, error);
    EXPECT_EQ(line.has_value(), c.up.has_value()) << c.value;
    if (line) {
      EXPECT_EQ(line->up, c.up);
    } else {
      EXPECT_EQ(error.message,
                "--up '" + std::string(c.value) + "': the axis is one of +x, -x, +y, -y, +z, -z");
    }
  }
  UsageError error;
  EXPECT_FALSE(parse({"m.obj"}, error)->up.has_value()) << "each format's own";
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
       "--view: bad value north (-3600 to 3600 degrees, or front, back, left, right, top, bottom)"},
      {{"--view", "1,2,3", "--output", "x.png", "m"},
       "--view: bad value 1,2,3 (-3600 to 3600 degrees, or front, back, left, right, top, bottom)"},
      {{"--view", "nan,0"},
       "--view: bad value nan,0 (-3600 to 3600 degrees, or front, back, left, right, top, bottom)"},
      {{"--size", "0x10"},
       "--size: bad value 0x10 (the 4:3 picture's size, up to 8192x6144; 1280x960 unless given)"},
      {{"--size", "640x6145"},
       "--size: bad value 640x6145 (the 4:3 picture's size, up to 8192x6144; 1280x960 unless "
       "given)"},
      {{"--frames", "12a"},
       "--frames: bad value 12a (pictures in a turntable, 1 to 1000; 36 unless given)"},
      {{"--frames", "1001"},
       "--frames: bad value 1001 (pictures in a turntable, 1 to 1000; 36 unless given)"},
      {{"--view", "3600.5,0"},
       "--view: bad value 3600.5,0 (-3600 to 3600 degrees, or front, back, left, right, top, "
       "bottom)"},
      {{"--output", "x.jpg", "m"},
       "--output: x.jpg does not end in .png, .gif, .svg, .hpgl or .plt; --output-format names "
       "the kind"},
      {{"--output-format", "jpg"},
       "--output-format: bad value jpg (png, gif, svg or hpgl: the kind of --output (- is "
       "standard output))"},
      {{"--output-format", "png", "m"}, "--output-format needs --output"},
      {{"--crop", "m"}, "--crop needs --output"},
      {{"--input-format", "stl", "m.stl"},
       "--input-format is for a mesh read from standard input, given as '-'"},
      {{"--input-format", "s/l", "-"},
       "--input-format 's/l': a mesh file's extension, such as stl or obj"},
      {{"--output", "-", "--output-format", "svg", "--native", "m"},
       "--native is for .png and .gif outputs, not .svg"},
      {{"--phosphor", "blue"},
       "--phosphor: bad value blue (CGA 640x200 and Hercules: white, paperwhite, green, amber)"},
      {{"--view", "Top", "--output", "x.png", "m"},
       "--view: bad value Top (-3600 to 3600 degrees, or front, back, left, right, top, bottom)"},
      {{"--no-readout", "m"}, "--no-readout needs --output"},
      {{"--output", "x.png", "--watch", "m"}, "--watch is for the window, not --output"},
      {{"--show", "--output", "x.svg", "m"}, "--show is for the window, not --output"},
      {{"--output", "x.svg", "--native", "m"}, "--native is for .png and .gif outputs, not .svg"},
      {{"--colour"}, "unknown option '--colour'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--bogus=1", "m"}, "unknown option '--bogus'"},
      {{"-x=1", "m"}, "unknown option '-x=1'"},
      {{"--adapter"}, "--adapter needs a value: NAME"},
      {{"--ortho=1"}, "--ortho takes no value"},
      {{"--view", "1,2", "m"}, "--view needs --output or --show"},
      {{"--native", "m"}, "--native needs --output"},
      {{"--output", "x.png"}, "--output needs a MODEL"},
      {{"--output", "x.png", "--native", "--size", "64x48", "m"},
       "--size and --native exclude each other"},
      {{"--output", "x.png", "--frames", "3", "m"}, "--frames needs a .gif output"},
      {{"--frames", "3", "m"}, "--frames needs --output"},
      {{"--output", "a.png", "house.zel", "cube.zel"}, "one MODEL, not a second: cube.zel"},
      {{"house.zel", "--", "cube.zel"}, "one MODEL, not a second: cube.zel"},
      {{"--view", "+-10,0", "--output", "x.png", "m"},
       "--view: bad value +-10,0 (-3600 to 3600 degrees, or front, back, left, right, top, "
       "bottom)"},
      {{"--view", "0,++10", "--output", "x.png", "m"},
       "--view: bad value 0,++10 (-3600 to 3600 degrees, or front, back, left, right, top, "
       "bottom)"},
      {{"--page", "a4", "m"}, "--page needs --output"},
      {{"--margin", "5", "m"}, "--margin needs --output"},
      {{"--output", "x.png", "--page", "a4", "m"}, "--page is for .svg and .hpgl outputs"},
      {{"--output", "x.gif", "--page", "a4", "m"}, "--page is for .svg and .hpgl outputs"},
      {{"--output", "x.svg", "--margin", "5", "m"},
       "--margin is for a page: an .svg output with --page, or .hpgl"},
      {{"--output", "x.svg", "--page", "a6", "m"},
       "--page: bad value a6 (an SVG sheet for a plotter: a4, a3, a5, letter, WxHmm, WxHin to "
       "10000 mm)"},
      {{"--output", "x.hpgl", "--margin", "-1", "m"},
       "--margin: bad value -1 (the page's margin in millimetres, 0 to 5000; 10 unless "
       "given)"},
      {{"--output", "x.hpgl", "--margin", "ten", "m"},
       "--margin: bad value ten (the page's margin in millimetres, 0 to 5000; 10 unless "
       "given)"},
      {{"--output", "x.svg", "--page", "a4", "--margin", "105", "m"},
       "--margin 105 leaves no room on a page of 210x297 mm"},
      {{"--output", "x.plt", "--margin", "105", "m"},
       "--margin 105 leaves no room on a page of 297x210 mm"},
      {{"--output", "x.svg", "--page", "10000x10000mm", "--margin", "5000", "m"},
       "--margin 5000 leaves no room on a page of 10000x10000 mm"},
      {{"--output", "x.svg", "--page", "10000x10000mm", "--margin", "5000.5", "m"},
       "--margin: bad value 5000.5 (the page's margin in millimetres, 0 to 5000; 10 unless "
       "given)"},
      {{"--output", "x.svg", "--page", "a4", "--size", "100x100", "m"},
       "--size and --page exclude each other: the page gives the size"},
      {{"--output", "x.hpgl", "--crop", "m"},
       "--crop and --page exclude each other: a page holds the drawing already"},
      {{"--output", "x.plt", "--native", "m"}, "--native is for .png and .gif outputs, not .hpgl"},
      {{"--angle", "181", "m"}, "--angle '181': degrees from 0 to 180"},
      {{"--zoom", "2", "--output", "x.svg", "--page", "a4", "m"},
       "--zoom is for pictures and the window: a page fits the drawing to its paper"},
      {{"--zoom", "2", "--output", "x.hpgl", "m"},
       "--zoom is for pictures and the window: a page fits the drawing to its paper"},
      {{"--zoom", "0", "m"},
       "--zoom: bad value 0 (pictures and the window: scale the drawing, 0.1 to 10; 1 unless "
       "given)"},
      {{"--dash", "3", "m"}, "--dash needs --output"},
      {{"--dash", "3", "--output", "x.svg", "m"},
       "--dash is for a page: an .svg output with --page, or .hpgl"},
      {{"--dash", "3", "--output", "x.hpgl", "m"}, "--dash needs --hidden dashed"},
      {{"--dash", "3", "--hidden", "dashed", "--hidden", "remove", "--output", "x.hpgl", "m"},
       "--dash needs --hidden dashed"},
      {{"--dash", "0", "--output", "x.hpgl", "m"},
       "--dash: bad value 0 (pages, --hidden dashed: dash and gap in mm, 0.1 to 100; 2 unless "
       "given)"},
      {{"--min-length", "1", "--output", "x.png", "m"},
       "--min-length is for a page: an .svg output with --page, or .hpgl"},
      {{"--min-length", "-1", "--output", "x.hpgl", "m"},
       "--min-length: bad value -1 (pages: leave out strokes shorter than MM, 0 to 1000; 0 unless "
       "given)"},
      {{"--pen-width", "0.5", "--output", "x.hpgl", "m"},
       "--pen-width is for an .svg output with --page: a plotter's pen has its own width"},
      {{"--pen-width", "0.5", "--output", "x.svg", "m"},
       "--pen-width is for an .svg output with --page: a plotter's pen has its own width"},
      {{"--pen-width", "0.5", "m"}, "--pen-width needs --output"},
      {{"--output", "x.png", "--hidden", "dashed", "--hidden", "show", "--page", "a4", "m"},
       "--page is for .svg and .hpgl outputs"},
      {{"--up", " +x", "m.obj"}, "--up ' +x': the axis is one of +x, -x, +y, -y, +z, -z"},
      {{"--up", "", "m.obj"}, "--up '': the axis is one of +x, -x, +y, -y, +z, -z"},
      {{"--angle", "-0.5", "m"}, "--angle '-0.5': degrees from 0 to 180"},
  };
  for (const Case& c : cases) {
    UsageError error;
    EXPECT_FALSE(parse(c.arguments, error)) << c.message;
    EXPECT_EQ(error.message, c.message);
  }
}

// Every limit at its value and one past it: the documented maxima are taken, the next is not.
TEST(CommandLine, LimitsAtTheirValueAndOnePast) {
  struct Case {
    std::string_view option, value;
    bool taken;
  };
  const Case cases[] = {
      {"--size", "8192x6144", true},    {"--size", "8192x6145", false},
      {"--size", "8193x6144", false},   {"--size", "8192x8193", false},
      {"--size", "1x1", true},          {"--size", "0x1", false},
      {"--size", "1x0", false},         {"--frames", "1000", true},
      {"--frames", "1001", false},      {"--frames", "1", true},
      {"--frames", "0", false},         {"--view", "3600,-3600", true},
      {"--view", "-3600,3600", true},   {"--view", "3600.001,0", false},
      {"--view", "-3600.001,0", false}, {"--view", "0,3600.001", false},
      {"--view", "0,-3600.001", false}, {"--view", "+3600,+0", true},
      {"--zoom", "0.1", true},          {"--zoom", "0.0999", false},
      {"--zoom", "10", true},           {"--zoom", "10.001", false},
  };
  for (const Case& c : cases) {
    UsageError error;
    const auto line = parse({c.option, c.value, "--output", "t.gif", "m"}, error);
    EXPECT_EQ(line.has_value(), c.taken) << c.option << " " << c.value << ": " << error.message;
  }
}

// The options of a page at their limits, on a page: the documented ends are taken, past them not.
TEST(CommandLine, PageLimitsAtTheirValueAndOnePast) {
  struct Case {
    std::string_view option, value;
    bool taken;
  };
  const Case cases[] = {
      {"--dash", "0.1", true},        {"--dash", "0.0999", false},
      {"--dash", "100", true},        {"--dash", "100.01", false},
      {"--min-length", "0", true},    {"--min-length", "-0.01", false},
      {"--min-length", "1000", true}, {"--min-length", "1000.1", false},
      {"--pen-width", "0.01", true},  {"--pen-width", "0.0099", false},
      {"--pen-width", "10", true},    {"--pen-width", "10.01", false},
  };
  for (const Case& c : cases) {
    UsageError error;
    const auto line = parse(
        {c.option, c.value, "--hidden", "dashed", "--output", "t.svg", "--page", "a4", "m"}, error);
    // A value taken gives a page with dashed hidden lines; one past its limit stops at itself.
    EXPECT_EQ(error.message.starts_with(std::string(c.option) + ": bad value"), !c.taken)
        << c.option << " " << c.value << ": " << error.message;
  }
}

// --zoom for pictures and the window; --dash, --min-length and --pen-width for pages: their values,
// and the defaults the drawing starts from.
TEST(CommandLine, ZoomAndThePagesPen) {
  UsageError error;
  const auto plain = parse({"m"}, error);
  ASSERT_TRUE(plain) << error.message;
  EXPECT_EQ(plain->zoom, 1.0);
  EXPECT_EQ(plain->dash_mm, 2.0);
  EXPECT_EQ(plain->min_length_mm, 0.0);
  EXPECT_EQ(plain->pen_width_mm, 0.3);

  for (const std::vector<std::string_view>& arguments :
       {std::vector<std::string_view>{"--zoom", "0.5", "m"},
        {"--zoom=0.5", "--output", "x.gif", "m"},
        {"--zoom", "0.5", "--output", "x.svg", "m"},
        {"--zoom", "+0.5", "--show", "--view", "top", "m"}}) {
    const auto zoomed = parse(arguments, error);
    ASSERT_TRUE(zoomed) << error.message;
    EXPECT_EQ(zoomed->zoom, 0.5);
  }

  const auto page = parse(
      {"--output", "x.svg", "--page", "a3", "--pen-width", "0.5", "--min-length=1.5", "m"}, error);
  ASSERT_TRUE(page) << error.message;
  EXPECT_EQ(page->pen_width_mm, 0.5);
  EXPECT_EQ(page->min_length_mm, 1.5);
  EXPECT_EQ(page->dash_mm, 2.0);
  const auto plot = parse({"--min-length", "2", "--output", "x.plt", "m"}, error);
  ASSERT_TRUE(plot) << error.message;
  EXPECT_EQ(plot->min_length_mm, 2.0);
}

// The usage text holds every option of the table, each once, with its help line.
TEST(CommandLine, UsageTextFromTheTable) {
  const std::string text = zel::app::usage_text();
  std::set<std::string> names;
  for (const auto& o : zel::app::options()) {
    EXPECT_TRUE(names.insert(o.name).second) << o.name;
    EXPECT_NE(text.find(o.name), std::string::npos) << o.name;
    EXPECT_NE(text.find(zel::app::help_line(o)), std::string::npos) << o.name;
    // Options for meshes only say so, and no other does.
    EXPECT_EQ(zel::app::help_line(o).starts_with("meshes: "), o.needs.mesh) << o.name;
  }
  EXPECT_NE(text.find("-h, --help"), std::string::npos);
  EXPECT_NE(text.find("-V, --version"), std::string::npos);
}

// Each named view is its pair of angles, whatever else the command line holds.
TEST(CommandLine, NamedViewsAreTheirAngles) {
  struct Case {
    std::string_view name, angles;
    double lat, lon;
  };
  const Case cases[] = {
      {"front", "0,0", 0, 0},   {"back", "0,180", 0, 180}, {"left", "0,-90", 0, -90},
      {"right", "0,90", 0, 90}, {"top", "90,0", 90, 0},    {"bottom", "-90,0", -90, 0},
  };
  for (const Case& c : cases) {
    UsageError error;
    const auto named = parse({"--view", c.name, "--output", "x.png", "m"}, error);
    ASSERT_TRUE(named) << error.message;
    const auto angles = parse({"--view", c.angles, "--output", "x.png", "m"}, error);
    ASSERT_TRUE(angles) << error.message;
    EXPECT_EQ(named->latitude, c.lat) << c.name;
    EXPECT_EQ(named->longitude, c.lon) << c.name;
    EXPECT_EQ(named->latitude, angles->latitude) << c.name;
    EXPECT_EQ(named->longitude, angles->longitude) << c.name;
  }
}

TEST(CommandLine, PhosphorsReadoutWatchAndShow) {
  using zel::machine::Phosphor;
  UsageError error;
  const struct {
    std::string_view name;
    Phosphor phosphor;
  } phosphors[] = {{"white", Phosphor::white},
                   {"paperwhite", Phosphor::paperwhite},
                   {"green", Phosphor::green},
                   {"amber", Phosphor::amber}};
  for (const auto& p : phosphors) {
    const auto line = parse({"--phosphor", p.name}, error);
    ASSERT_TRUE(line) << error.message;
    EXPECT_EQ(line->phosphor, p.phosphor);
  }
  EXPECT_FALSE(parse({"m"}, error)->phosphor.has_value());

  const auto picture = parse({"--no-readout", "--phosphor=amber", "--output", "x.SVG", "m"}, error);
  ASSERT_TRUE(picture) << error.message;
  EXPECT_TRUE(picture->no_readout);
  EXPECT_EQ(picture->output, "x.SVG");
  EXPECT_FALSE(zel::app::is_turntable(*picture));

  const auto window = parse({"m", "--watch", "--show"}, error);
  ASSERT_TRUE(window) << error.message;
  EXPECT_TRUE(window->watch);
  EXPECT_TRUE(window->show);
  EXPECT_FALSE(window->no_readout);
  const auto plain = parse({"m"}, error);
  EXPECT_FALSE(plain->watch);
  EXPECT_FALSE(plain->show);
}

}  // namespace

namespace {

using zel::app::OutputFormat;

// The kind of picture: --output-format over the ending, png for standard output without one.
TEST(CommandLine, KindOfPictureFromTheFormatOrTheEnding) {
  struct Case {
    std::vector<std::string_view> arguments;
    OutputFormat format;
  };
  const Case cases[] = {
      {{"--output", "x.png", "m"}, OutputFormat::png},
      {{"--output", "x.Gif", "m"}, OutputFormat::gif},
      {{"--output", "x.svg", "m"}, OutputFormat::svg},
      {{"--output", "-", "m"}, OutputFormat::png},
      {{"--output", "/dev/stdout", "m"}, OutputFormat::png},
      {{"--output", "-", "--output-format", "svg", "m"}, OutputFormat::svg},
      {{"--output-format=gif", "--output", "-", "m"}, OutputFormat::gif},
      {{"--output-format", "png", "--output", "thumbnail", "m"}, OutputFormat::png},
      {{"--output", "x.svg", "--output-format", "png", "m"}, OutputFormat::png},
      {{"--output", "x.hpgl", "m"}, OutputFormat::hpgl},
      {{"--output", "x.PLT", "m"}, OutputFormat::hpgl},
      {{"--output", "-", "--output-format", "hpgl", "m"}, OutputFormat::hpgl},
  };
  for (const Case& c : cases) {
    UsageError error;
    const auto line = parse(c.arguments, error);
    ASSERT_TRUE(line) << error.message;
    EXPECT_EQ(zel::app::output_format(*line), c.format) << c.arguments[1];
    EXPECT_EQ(zel::app::is_turntable(*line), c.format == OutputFormat::gif);
    EXPECT_EQ(zel::app::is_vector(*line), c.format == OutputFormat::svg);
    EXPECT_EQ(zel::app::is_plot(*line), c.format == OutputFormat::hpgl);
  }
}

// A page: an SVG with --page is a plot, not the screen's picture; HPGL is A4 landscape unless
// --page names another; the margin is 10 mm unless given.
TEST(CommandLine, PagesAndMargins) {
  struct Case {
    std::vector<std::string_view> arguments;
    bool plot;
    double width, height, margin;
  };
  const Case cases[] = {
      {{"--output", "x.svg", "m"}, false, 297, 210, 10},
      {{"--output", "x.svg", "--page", "a4", "m"}, true, 210, 297, 10},
      {{"--output", "x.svg", "--page=a3-landscape", "--margin", "0", "m"}, true, 420, 297, 0},
      {{"--output", "x.hpgl", "m"}, true, 297, 210, 10},
      {{"--output", "x.hpgl", "--page", "8.5x11in", "--margin", "12.5", "m"},
       true,
       215.9,
       279.4,
       12.5},
      {{"--page", "100x40mm", "--margin", "19.9", "--output", "x.plt", "m"}, true, 100, 40, 19.9},
      {{"--page", "10000x10000mm", "--margin", "4999.5", "--output", "x.svg", "m"},
       true,
       10000,
       10000,
       4999.5},
  };
  for (const Case& c : cases) {
    UsageError error;
    const auto line = parse(c.arguments, error);
    ASSERT_TRUE(line) << error.message;
    EXPECT_EQ(zel::app::is_plot(*line), c.plot) << c.arguments[1];
    EXPECT_EQ(zel::app::is_vector(*line), !c.plot && !c.arguments[1].ends_with("hpgl"));
    EXPECT_NEAR(zel::app::plot_page(*line).width, c.width, 1e-9);
    EXPECT_NEAR(zel::app::plot_page(*line).height, c.height, 1e-9);
    EXPECT_EQ(zel::app::plot_margin(*line), c.margin);
  }
}

TEST(CommandLine, StandardInputCropAndAWindowThatOpensInAView) {
  UsageError error;
  const auto piped = parse({"--input-format", ".stl", "--output", "-", "--crop", "-"}, error);
  ASSERT_TRUE(piped) << error.message;
  EXPECT_EQ(piped->model, "-");
  EXPECT_EQ(piped->input_format, "stl");
  EXPECT_TRUE(piped->crop);
  EXPECT_EQ(parse({"--output", "/dev/stdout", "m"}, error)->output, "-");

  const auto window = parse({"--show", "--view", "top", "--ortho", "m"}, error);
  ASSERT_TRUE(window) << error.message;
  EXPECT_TRUE(window->show);
  EXPECT_EQ(window->latitude, 90.0);
  EXPECT_EQ(window->longitude, 0.0);
  EXPECT_EQ(window->perspective, false);
  EXPECT_TRUE(parse({"--view", "-3600,3600", "--show", "m"}, error)) << error.message;
  EXPECT_TRUE(parse({"--size", "8192x6144", "--output", "x.png", "m"}, error)) << error.message;
}

}  // namespace
