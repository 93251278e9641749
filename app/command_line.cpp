/*
 * Turns the program's arguments into a checked CommandLine, and that into viewer settings and help
 * text, all from one constant table of options. Parsing finds each option's row, lets the row's
 * setter read the value into the line, and notes in a second array that the option was given. Only
 * when every argument is read are the options checked against the kind of run and against each
 * other, so their order on the command line does not matter. The small query functions at the end
 * apply the defaults for fields left empty and are used by the checks as well as by callers.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string>
#include <utility>

#include "cli/angle.h"
#include "cli/axis.h"
#include "cli/extension.h"
#include "cli/numbers.h"
#include "message/shown_text.h"
#include "picture/standard_streams.h"

namespace zel::app {

namespace {

// Ten full turns either way, the limit for both latitude and longitude. The help text in the table
// repeats this number and the ones below as plain words, so a change here needs one there.
constexpr double kMostDegrees = 3600.0;
// The limits for width and for height, 8192 by 6144, are themselves in the ratio 4:3.
constexpr int kLargestSide = 8192;
constexpr int kHighestSide = 6144;
constexpr int kMostFrames = 1000;
// The most margin taken: half a roll plotter's 10 m is no page left anyway.
constexpr double kMostMargin = 5000;

// Case does not matter in the ending: x.PNG is a PNG file as well.
bool ends_with(std::string_view text, std::string_view ending) {
  // Without this test the subtraction below would wrap around for a short name, and substr would
  // throw.
  if (text.size() < ending.size()) return false;
  const std::string_view tail = text.substr(text.size() - ending.size());
  for (size_t i = 0; i < ending.size(); ++i) {
    // Only the text is lowered, so the ending passed in must be lower case already. The cast is
    // needed because tolower is undefined for negative char values, which bytes above 127 can be.
    if (std::tolower(static_cast<unsigned char>(tail[i])) != ending[i]) return false;
  }
  return true;
}

// A length as people write it: 10, 12.5, 215.9.
std::string number_text(double mm) {
  // %g keeps six significant digits and drops trailing zeros, so 10.0 prints as 10; even its
  // longest result fits in 32 bytes.
  char text[32];
  std::snprintf(text, sizeof text, "%g", mm);
  return text;
}

// A real from low to high into a field of the command line; false for anything else.
template <typename Field>
bool read_real(std::string_view value, double low, double high, Field& field) {
  // A refused value leaves the field as it was. Field is a plain double for options whose default
  // is in CommandLine, and an optional for --margin.
  const std::optional<double> number = cli::real_number(value, low, high);
  if (number) field = *number;
  return number.has_value();
}

// The names stand in mode order, so mode - 1 is the index: "cga-low" and "3" both give mode 3. The
// match is exact, so "03" or "EGA" is refused.
bool set_adapter(CommandLine& line, std::string_view value) {
  constexpr std::string_view kNames[] = {"ega", "cga-high", "cga-low", "hercules"};
  for (int mode = 1; mode <= 4; ++mode) {
    if (value == kNames[mode - 1] || value == std::to_string(mode)) {
      line.adapter = mode;
      return true;
    }
  }
  return false;
}

// Views by name, in degrees of latitude and longitude: at 0,0 the view looks from +y, and
// increasing longitude carries the viewer from +y toward +x.
struct NamedView {
  std::string_view name;
  double latitude, longitude;
};
constexpr NamedView kNamedViews[] = {
    {"front", 0, 0},  {"back", 0, 180}, {"left", 0, -90},
    {"right", 0, 90}, {"top", 90, 0},   {"bottom", -90, 0},
};

// Tries the names first, then LAT,LON. Both angles are set or neither is; settings_of relies on
// that when it tests the latitude alone and then reads both.
bool set_view(CommandLine& line, std::string_view value) {
  for (const NamedView& v : kNamedViews) {
    if (value == v.name) {
      line.latitude = v.latitude;
      line.longitude = v.longitude;
      return true;
    }
  }
  const size_t comma = value.find(',');
  if (comma == std::string_view::npos) return false;
  const auto lat = cli::real_number(value.substr(0, comma), -kMostDegrees, kMostDegrees);
  const auto lon = cli::real_number(value.substr(comma + 1), -kMostDegrees, kMostDegrees);
  if (!lat || !lon) return false;
  line.latitude = lat;
  line.longitude = lon;
  return true;
}

// Splits at the first lower-case x, so 1280x960 is taken and 1280X960 is not. Both sides are read
// before either is stored, so a width never comes without its height.
bool set_size(CommandLine& line, std::string_view value) {
  const size_t x = value.find('x');
  if (x == std::string_view::npos) return false;
  const auto w = cli::whole_number(value.substr(0, x), 1, kLargestSide);
  const auto h = cli::whole_number(value.substr(x + 1), 1, kHighestSide);
  if (!w || !h) return false;
  line.width = w;
  line.height = h;
  return true;
}

// An unknown name empties the field even if an earlier --phosphor had filled it; that does not
// matter, as parsing stops at a false result.
bool set_phosphor(CommandLine& line, std::string_view value) {
  line.phosphor = machine::phosphor_named(value);
  return line.phosphor.has_value();
}

// The lower limit of 1 rules out a turntable with no pictures.
bool set_frames(CommandLine& line, std::string_view value) {
  line.frames = cli::whole_number(value, 1, kMostFrames);
  return line.frames.has_value();
}

struct NamedFormat {
  std::string_view name;
  OutputFormat format;
};
// Each name serves as the value of --output-format and, after a dot, as a file ending, so it must
// be lower case for ends_with.
constexpr NamedFormat kFormats[] = {
    {"png", OutputFormat::png},
    {"gif", OutputFormat::gif},
    {"svg", OutputFormat::svg},
    {"hpgl", OutputFormat::hpgl},
};

// The way back from a kind to its name, for messages. Every OutputFormat has a row, so the last
// line is not reached for a valid kind; a new kind needs a row too.
std::string_view format_name(OutputFormat format) {
  for (const NamedFormat& f : kFormats) {
    if (f.format == format) return f.name;
  }
  return "png";
}

// The kind of picture a file name's ending says; .plt is HPGL too, as plotter software names it.
std::optional<OutputFormat> format_of_name(std::string_view name) {
  // The dot is part of what is compared: "cube.SVG" is an SVG, while a file called just "svg" has
  // no kind.
  for (const NamedFormat& f : kFormats) {
    std::string ending = ".";
    ending += f.name;
    if (ends_with(name, ending)) return f.format;
  }
  if (ends_with(name, ".plt")) return OutputFormat::hpgl;
  return std::nullopt;
}

// The mode is kept as text, and settings_of and page_of_drawing compare it with these same words.
// A new mode must be added in all of them.
bool set_hidden(CommandLine& line, std::string_view value) {
  if (value != "show" && value != "remove" && value != "dashed") return false;
  line.hidden = value;
  return true;
}

bool set_angle(CommandLine& line, std::string_view value) {
  line.angle = cli::edge_angle(value);
  return line.angle.has_value();
}

bool set_up(CommandLine& line, std::string_view value) {
  const std::optional<std::string_view> axis = cli::axis_named(value);
  if (axis) line.up = std::string(*axis);
  return axis.has_value();
}

// The picture to write, "-" for standard output: its kind comes from --output-format or its
// ending, which parse_command_line checks once every option is read.
bool set_output(CommandLine& line, std::string_view value) {
  // An empty output stands for a window run everywhere else, so "--output=" would otherwise pass
  // as no --output at all.
  if (value.empty()) return false;
  // The name many programs take for standard output is standard output here too, not a file to
  // replace (nor a pipe to refuse).
  line.output = picture::is_standard_output_name(value) ? "-" : value;
  return true;
}

// Unlike a file's ending, the value must match in case, and "plt" is not taken here.
bool set_output_format(CommandLine& line, std::string_view value) {
  for (const NamedFormat& f : kFormats) {
    if (value == f.name) {
      line.output_format = f.format;
      return true;
    }
  }
  return false;
}

bool set_page(CommandLine& line, std::string_view value) {
  line.page = plot::page_named(value);
  return line.page.has_value();
}

// The margin stays optional so that a given 0 can be told from no margin given; plot_margin fills
// in the default.
bool set_margin(CommandLine& line, std::string_view value) {
  return read_real(value, 0, kMostMargin, line.margin);
}

bool set_zoom(CommandLine& line, std::string_view value) {
  return read_real(value, 0.1, 10, line.zoom);
}

bool set_dash(CommandLine& line, std::string_view value) {
  return read_real(value, 0.1, 100, line.dash_mm);
}

bool set_min_length(CommandLine& line, std::string_view value) {
  return read_real(value, 0, 1000, line.min_length_mm);
}

bool set_pen_width(CommandLine& line, std::string_view value) {
  return read_real(value, 0.01, 10, line.pen_width_mm);
}

// Stores the extension as cli::mesh_extension returns it, not the text as typed.
bool set_input_format(CommandLine& line, std::string_view value) {
  const std::optional<std::string> extension = cli::mesh_extension(value);
  if (extension) line.input_format = *extension;
  return extension.has_value();
}

// An option without a value: it sets one field.
template <auto field, bool value = true>
bool set_flag(CommandLine& line, std::string_view) {
  // The field is a template argument, so each flag gets a plain function that fits Option::apply.
  // --perspective and --ortho write the same field, and the last one given wins.
  line.*field = value;
  return true;
}

// What an option on a page says where a page is not made.
constexpr const char* kForAPage = "is for a page: an .svg output with --page, or .hpgl";

// The table, laid out by hand: one option a row, its needs on the row's last line.
// clang-format off
constexpr Option kOptions[] = {
    {"--adapter", 0, "NAME", "ega, cga-high, cga-low or hercules, or 1 to 4",
     "ega cga-high cga-low hercules", set_adapter},
    {"--perspective", 0, nullptr, "perspective projection (the default)", nullptr,
     set_flag<&CommandLine::perspective>},
    {"--ortho", 0, nullptr, "orthogonal projection", nullptr,
     set_flag<&CommandLine::perspective, false>},
    {"--output", 0, "FILE", "write FILE, no window: .png, .gif turntable, .svg lines, .hpgl plot",
     "", set_output,
     {.model = ModelNeed::one}},
    {"--output-format", 0, "KIND",
     "png, gif, svg or hpgl: the kind of --output (- is standard output)", "png gif svg hpgl",
     set_output_format,
     {.runs = kOutputs}},
    {"--view", 0, "LAT,LON", "-3600 to 3600 degrees, or front, back, left, right, top, bottom",
     "front back left right top bottom", set_view,
     {.runs = kOutputs | kShownWindow}},
    {"--native", 0, nullptr, "the picture at the adapter's own size, with --output", nullptr,
     set_flag<&CommandLine::native>,
     {.runs = kPng | kGif, .elsewhere = "is for .png and .gif outputs, not %s"}},
    {"--size", 0, "WxH", "the 4:3 picture's size, up to 8192x6144; 1280x960 unless given", nullptr,
     set_size,
     {.runs = kPictures, .elsewhere = "and --page exclude each other: the page gives the size",
      .excludes = "--native"}},
    {"--crop", 0, nullptr, "the picture holds the drawing, centred, with a 4% margin", nullptr,
     set_flag<&CommandLine::crop>,
     {.runs = kPictures,
      .elsewhere = "and --page exclude each other: a page holds the drawing already"}},
    {"--zoom", 0, "F", "pictures and the window: scale the drawing, 0.1 to 10; 1 unless given",
     nullptr, set_zoom,
     {.runs = kWindows | kPictures,
      .elsewhere = "is for pictures and the window: a page fits the drawing to its paper"}},
    {"--page", 0, "SIZE",
     "an SVG sheet for a plotter: a4, a3, a5, letter, WxHmm, WxHin to 10000 mm",
     "a4 a3 a5 letter a4-landscape a3-landscape a5-landscape letter-landscape", set_page,
     {.runs = kPages, .elsewhere = "is for .svg and .hpgl outputs"}},
    {"--margin", 0, "MM", "the page's margin in millimetres, 0 to 5000; 10 unless given", nullptr,
     set_margin,
     {.runs = kPages, .elsewhere = kForAPage}},
    {"--dash", 0, "MM",
     "pages, --hidden dashed: dash and gap in mm, 0.1 to 100; 2 unless given", nullptr,
     set_dash,
     {.runs = kPages, .elsewhere = kForAPage, .with = "--hidden", .with_value = "dashed"}},
    {"--min-length", 0, "MM", "pages: leave out strokes shorter than MM, 0 to 1000; 0 unless given",
     nullptr, set_min_length,
     {.runs = kPages, .elsewhere = kForAPage}},
    {"--pen-width", 0, "MM", "SVG pages: the lines' width in mm, 0.01 to 10; 0.3 unless given",
     nullptr, set_pen_width,
     {.runs = kSvgPage,
      .elsewhere = "is for an .svg output with --page: a plotter's pen has its own width"}},
    {"--frames", 0, "N", "pictures in a turntable, 1 to 1000; 36 unless given", nullptr,
     set_frames,
     {.runs = kGif, .elsewhere = "needs a .gif output"}},
    {"--input-format", 0, "EXT", "the kind of mesh a MODEL - reads (stl, obj, ...)", nullptr,
     set_input_format,
     {.model = ModelNeed::standard_input}, cli::kExtensionExpected},
    {"--no-readout", 0, nullptr, "pictures without the latitude and longitude", nullptr,
     set_flag<&CommandLine::no_readout>,
     {.runs = kOutputs}},
    {"--phosphor", 0, "NAME", "CGA 640x200 and Hercules: white, paperwhite, green, amber",
     "white paperwhite green amber", set_phosphor},
    {"--watch", 0, nullptr, "in the window, read the model again when its file changes", nullptr,
     set_flag<&CommandLine::watch>,
     {.runs = kWindows}},
    {"--show", 0, nullptr, "the window opens in the view, as if SHOW had been clicked", nullptr,
     set_flag<&CommandLine::show>,
     {.runs = kWindows}},
    {"--hidden", 0, "MODE", "show, remove or dashed lines behind faces (F10 cycles)",
     "show remove dashed", set_hidden,
     {.mesh = true}},
    {"--angle", 0, "DEG", "drop edges of faces meeting at less, 0 to 180; 1 unless given", nullptr,
     set_angle,
     {.mesh = true}, cli::kAngleExpected},
    {"--up", 0, "AXIS", "up axis, +x -x +y -y +z -z (else the file's; STL, 3MF +z; others +y)",
     "+x -x +y -y +z -z", set_up,
     {.mesh = true}, cli::kAxisExpected},
    {"--help", 'h', nullptr, "this text", nullptr, set_flag<&CommandLine::help>},
    {"--version", 'V', nullptr, "the version", nullptr, set_flag<&CommandLine::version>},
};
// clang-format on
constexpr size_t kOptionCount = std::size(kOptions);

// An option that applies to some outputs and not to others says what it is for.
constexpr bool every_option_says_where_it_applies() {
  // fault_of makes a std::string from `elsewhere`, which must not be null there. Masking with
  // kOutputs sets the window bits aside: --zoom leaves only kPictures, a part of the outputs, so
  // it needs a text; --watch leaves none and --view leaves all, so they need none.
  for (const Option& o : kOptions) {
    const unsigned outputs = o.needs.runs & kOutputs;
    if (outputs != 0 && outputs != kOutputs && o.needs.elsewhere == nullptr) return false;
  }
  return true;
}
// A new row that lacks its text stops the build instead of failing when a user meets it.
static_assert(every_option_says_where_it_applies());

// The result points into kOptions itself, and parse_command_line takes the row's index from that
// address. A short option must be exactly two characters, so -hV is not found.
const Option* find_option(std::string_view name) {
  for (const Option& o : kOptions) {
    if (name == o.name ||
        (o.letter != 0 && name.size() == 2 && name[0] == '-' && name[1] == o.letter)) {
      return &o;
    }
  }
  return nullptr;
}

// The options given, each with its last value ("" for one without), in the table's order.
using Given = std::array<std::optional<std::string_view>, kOptionCount>;

// Looks up by long name, as `with` and `excludes` in the table give it. A name that is not in the
// table reads as not given.
const std::optional<std::string_view>& given_value(const Given& given, std::string_view name) {
  // Static, because the function returns a reference that must outlive the call.
  static const std::optional<std::string_view> kNotGiven;
  for (size_t i = 0; i < kOptionCount; ++i) {
    if (name == kOptions[i].name) return given[i];
  }
  return kNotGiven;
}

// The kind of run the command line asks for, once --output's kind is known.
Run run_of(const CommandLine& line) {
  // This must come before the switch: with no output, output_format falls back to png and would
  // make a window run look like a picture.
  if (line.output.empty()) return line.show ? kShownWindow : kWindow;
  switch (output_format(line)) {
    case OutputFormat::png:
      return kPng;
    case OutputFormat::gif:
      return kGif;
    case OutputFormat::svg:
      // --page moves an SVG from the pictures to the pages, which changes the options it accepts.
      // HPGL is a page with or without --page.
      return line.page ? kSvgPage : kSvg;
    case OutputFormat::hpgl:
      return kHpgl;
  }
  return kPng;
}

// What is wrong with an option given, by what it needs; nothing when it applies.
std::optional<std::string> fault_of(const Option& option, std::string_view value,
                                    const CommandLine& line, const Given& given) {
  // The checks run in a fixed order, MODEL, kind of run, needed option, excluded option, and the
  // first that fails gives the message.
  const Needs& needs = option.needs;
  // Any other value of the option skips all the checks, not just one.
  if (needs.when != nullptr && value != needs.when) return std::nullopt;
  std::string name = option.name;
  if (needs.when != nullptr) name = name + " " + needs.when;
  if (needs.model == ModelNeed::one && line.model.empty()) return name + " needs a MODEL";
  if (needs.model == ModelNeed::standard_input && line.model != "-") {
    return name + " " + cli::kForStandardInput;
  }
  const Run run = run_of(line);
  // `runs` is a set of bits and `run` is a single one. For --crop with an SVG page, 4 + 8 + 16 =
  // 28 has no bit in common with 32, so the option does not apply.
  if ((needs.runs & run) == 0) {
    // An option that also accepts the shown window, such as --view, is told about --show too; one
    // for outputs only is pointed to --output.
    if ((run & kWindows) != 0) {
      return name +
             ((needs.runs & kShownWindow) != 0 ? " needs --output or --show" : " needs --output");
    }
    if ((needs.runs & kOutputs) == 0) return name + " is for the window, not --output";
    // Not null here: the run is an output, the option takes some outputs but not this one, and the
    // static_assert above covers that case.
    std::string elsewhere = needs.elsewhere;
    // The kind is put in by hand: --native with cube.svg ends in "not .svg". It is the kind and
    // not the file's own ending, so a .plt output is called .hpgl.
    if (const size_t at = elsewhere.find("%s"); at != std::string::npos) {
      elsewhere.replace(at, 2, "." + std::string(format_name(output_format(line))));
    }
    return name + " " + elsewhere;
  }
  if (needs.with != nullptr) {
    const auto& with = given_value(given, needs.with);
    // The last value given counts: "--dash 3 --hidden remove" gives "--dash needs --hidden
    // dashed", as does --dash alone.
    if (!with || (needs.with_value != nullptr && *with != needs.with_value)) {
      std::string wanted = needs.with;
      if (needs.with_value != nullptr) wanted = wanted + " " + needs.with_value;
      return name + " needs " + wanted;
    }
  }
  // One row of a pair is enough. --size names --native, so the two are refused in whichever order
  // they were typed.
  if (needs.excludes != nullptr && given_value(given, needs.excludes)) {
    return name + " and " + needs.excludes + " exclude each other";
  }
  return std::nullopt;
}

// The one rule between two values: the page must have room inside its margins.
std::optional<std::string> page_fault(const CommandLine& line) {
  // Other runs have no page, and fault_of has already refused a --margin given with them.
  if (!is_plot(line)) return std::nullopt;
  const plot::PageSize page = plot_page(line);
  // The comparison is strict, as margins that just meet leave nothing between them. On a 297x210
  // page a margin of 104 passes, since 208 is less than 210, and 105 does not.
  if (2 * plot_margin(line) < std::min(page.width, page.height)) return std::nullopt;
  // The default margin can end up here too, when a small --page is given without --margin.
  return "--margin " + message::shown_word(number_text(plot_margin(line))) +
         " leaves no room on a page of " + number_text(page.width) + "x" +
         number_text(page.height) + " mm";
}

// Options that have an `expected` text use the wording of cli::bad_value; for the others the help
// line tells what the value should be, so it must make sense there as well.
std::string bad_value(const Option& option, std::string_view value) {
  if (option.expected != nullptr) return cli::bad_value(option.name, value, option.expected);
  return std::string(option.name) + ": bad value " + message::shown_word(value) + " (" +
         help_line(option) + ")";
}

}  // namespace

// The span refers to the constant table, which lasts as long as the program.
std::span<const Option> options() {
  return kOptions;
}

// Used by bad_value as well as by usage_text, so the prefix appears in error messages too.
std::string help_line(const Option& option) {
  return std::string(option.needs.mesh ? "meshes: " : "") + option.help;
}

// Works in stages: read every argument, return early for help or version, settle the output's
// kind, check each option's needs, then check the page. Each failure sets error.message and
// returns nothing, so only one problem is reported at a time.
std::optional<CommandLine> parse_command_line(std::span<const std::string_view> arguments,
                                              UsageError& error) {
  CommandLine line;
  // Indexed like kOptions. The views refer to the caller's arguments and are used only within this
  // call.
  Given given;
  // Kept apart from line.model because an empty argument counts as a MODEL too; a second one after
  // it is still refused.
  bool have_model = false;
  bool options_end = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // The size test lets a lone "-" through as the MODEL for standard input. After "--", a name
    // that starts with a dash is a MODEL as well.
    if (options_end || argument.size() < 2 || argument[0] != '-') {
      if (have_model) {
        error.message = "one MODEL, not a second: " + message::shown_word(argument);
        return std::nullopt;
      }
      line.model = argument;
      have_model = true;
      continue;
    }
    if (argument == "--") {
      options_end = true;
      continue;
    }
    // Only long options are split at "=", so "-h=1" is looked up whole and is unknown. With no
    // "=", npos makes the substr below take the entire argument.
    const size_t equals = argument.starts_with("--") ? argument.find('=') : std::string_view::npos;
    const std::string_view name = argument.substr(0, equals);
    const Option* option = find_option(name);
    if (option == nullptr) {
      error.message = cli::unknown_option(argument);
      return std::nullopt;
    }
    std::string_view value;
    if (option->value != nullptr) {
      if (equals != std::string_view::npos) {
        // Only the first "=" separates: "--output=a=b.png" names the file a=b.png.
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        // The next argument is taken even if it starts with a dash, which "--view -10,20" and
        // "--output -" need. Advancing i keeps it from being read again as an option or MODEL.
        value = arguments[++i];
      } else {
        error.message = cli::needs_value(option->name, option->value);
        return std::nullopt;
      }
    } else if (equals != std::string_view::npos) {
      error.message = cli::takes_no_value(option->name);
      return std::nullopt;
    }
    // Values are applied as they are read, so a repeated option keeps its last value, but an
    // earlier bad one is still an error.
    if (!option->apply(line, value)) {
      error.message = bad_value(*option, value);
      return std::nullopt;
    }
    // Subtracting the table's start gives the row's index. A flag stores an empty view, which
    // still counts as given, since the optional itself is filled.
    given[static_cast<size_t>(option - kOptions)] = value;
  }
  // Placed before the checks below so that "--crop --help" prints the help and does not complain
  // about --crop. Unknown options and bad values have already been refused.
  if (line.help || line.version) return line;
  // "-" has no ending to tell the kind, so without this default the next check would refuse it.
  if (line.output == "-" && !line.output_format) line.output_format = OutputFormat::png;
  // After this check output_format falls back to png only when there is no output.
  if (!line.output.empty() && !line.output_format && !format_of_name(line.output)) {
    error.message = "--output: " + message::shown_word(line.output) +
                    " does not end in .png, .gif, .svg, .hpgl or .plt; --output-format names "
                    "the kind";
    return std::nullopt;
  }
  // Faults are looked for in the table's order, so of several the one whose row comes first is
  // reported.
  for (size_t i = 0; i < kOptionCount; ++i) {
    if (!given[i]) continue;
    if (auto fault = fault_of(kOptions[i], *given[i], line, given)) {
      error.message = std::move(*fault);
      return std::nullopt;
    }
  }
  if (auto fault = page_fault(line)) {
    error.message = std::move(*fault);
    return std::nullopt;
  }
  return line;
}

// An explicit --output-format wins over the ending: cube.png with "--output-format svg" is written
// as SVG. With no output the answer is png, so callers must test line.output to tell a window run.
OutputFormat output_format(const CommandLine& line) {
  return line.output_format.value_or(format_of_name(line.output).value_or(OutputFormat::png));
}

bool is_turntable(const CommandLine& line) {
  return output_format(line) == OutputFormat::gif;
}

// An SVG with --page is left to is_plot, so no command line is both.
bool is_vector(const CommandLine& line) {
  return output_format(line) == OutputFormat::svg && !line.page;
}

bool is_plot(const CommandLine& line) {
  const OutputFormat f = output_format(line);
  return f == OutputFormat::hpgl || (f == OutputFormat::svg && line.page);
}

plot::PageSize plot_page(const CommandLine& line) {
  return line.page.value_or(plot::kA4Landscape);
}

// A given margin of 0 is kept, as value_or replaces only an empty field.
double plot_margin(const CommandLine& line) {
  return line.margin.value_or(plot::kDefaultMargin);
}

std::string usage_text() {
  std::string text =
      "usage: zel [OPTIONS] [MODEL]\n"
      "Views a wireframe model. Choose the adapter, the projection and the model file on the\n"
      "options screen with the mouse, then SHOW; move the mouse to turn the model, click to\n"
      "return. With --output, writes a picture of MODEL instead, with no window.\n"
      "\n"
      "  MODEL                the model file to show; - reads it from standard input\n";
  for (const Option& o : kOptions) {
    // Four spaces stand in for "-h, ", so that the long names line up.
    std::string names = o.letter != 0 ? std::string("-") + o.letter + ", " : "    ";
    names += o.name;
    if (o.value != nullptr) names = names + " " + o.value;
    // A name too long for its column has its help on the next line, in the column.
    if (names.size() > 19) names += "\n" + std::string(21, ' ');
    // A row of more than 199 characters would be cut, its newline included, so help texts have to
    // stay short.
    char line[200];
    // The help starts after 2 + 19 + 2 = 23 characters. For a long name such as "--output-format
    // KIND", the 21 spaces added above and the two in this format reach the same column.
    std::snprintf(line, sizeof line, "  %-19s  %s\n", names.c_str(), help_line(o).c_str());
    text += line;
  }
  text +=
      "\n"
      "Environment:\n"
      "  ZEL_SCRIPT=FILE      run without a window, driven by the commands in FILE\n";
  return text;
}

std::optional<CommandLine> read_command_line(int argc, char** argv) {
  // Leaves out the program's name. The views point into argv, and CommandLine keeps its own
  // strings.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  UsageError usage;
  std::optional<CommandLine> line = parse_command_line(arguments, usage);
  if (!line) std::fprintf(stderr, "%s\n", cli::usage_line("zel", usage.message).c_str());
  return line;
}

// Carries over only what ProgramSettings holds. The phosphor and the meshes' angle and up axis are
// not among it; run in the entry hands them on itself.
ProgramSettings settings_of(const CommandLine& line, int16_t default_mode) {
  ProgramSettings settings;
  // The cast loses nothing, as set_adapter stores only 1 to 4.
  settings.mode = line.adapter ? static_cast<int16_t>(*line.adapter) : default_mode;
  settings.perspective = line.perspective.value_or(true);
  settings.readout = !line.no_readout;
  settings.watch = line.watch;
  settings.show_at_start = line.show;
  // The view goes into the settings only when the window opens in it; for a picture the angles
  // stay in the command line.
  if (line.show && line.latitude) {
    settings.open_at_angles = true;
    settings.open_latitude = *line.latitude;
    settings.open_longitude = *line.longitude;
  }
  // "show" and an empty mode both leave the field as ProgramSettings starts it.
  if (line.hidden == "remove") settings.hidden_lines = HiddenLines::remove;
  if (line.hidden == "dashed") settings.hidden_lines = HiddenLines::dashed;
  settings.zoom = line.zoom;
  return settings;
}

}  // namespace zel::app
