#include "app/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "message/shown_text.h"

namespace zel::app {

namespace {

constexpr double kMostDegrees = 3600.0;
constexpr int kLargestSide = 8192;
constexpr int kHighestSide = 6144;
constexpr int kMostFrames = 1000;

bool whole_number(std::string_view text, int low, int high, int& out) {
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, out);
  return error == std::errc() && at == end && out >= low && out <= high;
}

bool real_number(std::string_view text, double& out) {
  // One sign: "+-10" is not -10.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-') || text.starts_with('+')) return false;
  }
#if defined(__cpp_lib_to_chars)
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, out);
  return error == std::errc() && at == end && std::isfinite(out);
#else
  // The browser build's C++ library reads no floating point with from_chars: strtod (the "C"
  // locale, as nothing here sets one) reads the same decimal numbers; what from_chars would not
  // take (leading space, a sign after '+', hexadecimal) is refused first.
  const std::string copy(text);
  if (copy.empty() || std::isspace(static_cast<unsigned char>(copy[0])) || copy[0] == '+' ||
      copy.find_first_of("xX") != std::string::npos) {
    return false;
  }
  char* stop = nullptr;
  out = std::strtod(copy.c_str(), &stop);
  return stop == copy.c_str() + copy.size() && std::isfinite(out);
#endif
}

// Case does not matter in the ending: x.PNG is a PNG file as well.
bool ends_with(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  const std::string_view tail = text.substr(text.size() - ending.size());
  for (size_t i = 0; i < ending.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(tail[i])) != ending[i]) return false;
  }
  return true;
}

// A length as people write it: 10, 12.5, 215.9.
std::string number_text(double mm) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", mm);
  return text;
}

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

bool set_view(CommandLine& line, std::string_view value) {
  for (const NamedView& v : kNamedViews) {
    if (value == v.name) {
      line.latitude = v.latitude;
      line.longitude = v.longitude;
      return true;
    }
  }
  const size_t comma = value.find(',');
  double lat = 0, lon = 0;
  if (comma == std::string_view::npos || !real_number(value.substr(0, comma), lat) ||
      !real_number(value.substr(comma + 1), lon) || std::fabs(lat) > kMostDegrees ||
      std::fabs(lon) > kMostDegrees) {
    return false;
  }
  line.latitude = lat;
  line.longitude = lon;
  return true;
}

bool set_size(CommandLine& line, std::string_view value) {
  const size_t x = value.find('x');
  int w = 0, h = 0;
  if (x == std::string_view::npos || !whole_number(value.substr(0, x), 1, kLargestSide, w) ||
      !whole_number(value.substr(x + 1), 1, kHighestSide, h)) {
    return false;
  }
  line.width = w;
  line.height = h;
  return true;
}

bool set_phosphor(CommandLine& line, std::string_view value) {
  line.phosphor = machine::phosphor_named(value);
  return line.phosphor.has_value();
}

bool set_frames(CommandLine& line, std::string_view value) {
  int n = 0;
  if (!whole_number(value, 1, kMostFrames, n)) return false;
  line.frames = n;
  return true;
}

struct NamedFormat {
  std::string_view name;
  OutputFormat format;
};
constexpr NamedFormat kFormats[] = {
    {"png", OutputFormat::png},
    {"gif", OutputFormat::gif},
    {"svg", OutputFormat::svg},
    {"hpgl", OutputFormat::hpgl},
};

// The kind of picture a file name's ending says; .plt is HPGL too, as plotter software names it.
std::optional<OutputFormat> format_of_name(std::string_view name) {
  for (const NamedFormat& f : kFormats) {
    std::string ending = ".";
    ending += f.name;
    if (ends_with(name, ending)) return f.format;
  }
  if (ends_with(name, ".plt")) return OutputFormat::hpgl;
  return std::nullopt;
}

// The picture to write, "-" for standard output: its kind comes from --output-format or its
// ending, which parse_command_line checks once every option is read.
bool set_hidden(CommandLine& line, std::string_view value) {
  if (value != "show" && value != "remove" && value != "dashed") return false;
  line.hidden = value;
  return true;
}

bool set_angle(CommandLine& line, std::string_view value) {
  double degrees = 0;
  if (!real_number(value, degrees) || degrees < 0 || degrees > 180) return false;
  line.angle = degrees;
  return true;
}

// As zelimport takes it: "+z", "-Y", "x" (meaning +x).
bool set_up(CommandLine& line, std::string_view value) {
  static constexpr std::string_view kAxes[] = {"+x", "-x", "+y", "-y", "+z", "-z"};
  std::string word;
  for (const char c : value) word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (word.size() == 1) word = "+" + word;
  for (const std::string_view axis : kAxes) {
    if (word == axis) {
      line.up = std::string(axis);
      return true;
    }
  }
  return false;
}

bool set_output(CommandLine& line, std::string_view value) {
  if (value.empty()) return false;
  // The name many programs take for standard output is standard output here too, not a file to
  // replace (nor a pipe to refuse).
  line.output = value == "/dev/stdout" ? "-" : value;
  return true;
}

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
  line.page = plotter::page_named(value);
  return line.page.has_value();
}

// The most margin taken: half a roll plotter's 10 m is no page left anyway.
constexpr double kMostMargin = 5000;

bool set_margin(CommandLine& line, std::string_view value) {
  double mm = 0;
  if (!real_number(value, mm) || mm < 0 || mm > kMostMargin) return false;
  line.margin = mm;
  return true;
}

// Millimetres of a page's pen: the dashes, the shortest stroke and the line's width.
constexpr double kMostPenMillimetres = 1000;

template <auto field, bool zero_taken>
bool set_millimetres(CommandLine& line, std::string_view value) {
  double mm = 0;
  if (!real_number(value, mm) || mm < 0 || (mm == 0 && !zero_taken) || mm > kMostPenMillimetres) {
    return false;
  }
  line.*field = mm;
  return true;
}

// A mesh's extension, with or without its dot: what the import library reads it as.
bool set_input_format(CommandLine& line, std::string_view value) {
  if (value.starts_with('.')) value.remove_prefix(1);
  if (value.empty() || value.size() > 16) return false;
  for (const char c : value) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '.') return false;
  }
  line.input_format = value;
  return true;
}

// An option without a value: it sets one field.
template <auto field, bool value = true>
bool set_flag(CommandLine& line, std::string_view) {
  line.*field = value;
  return true;
}

constexpr Option kOptions[] = {
    {"--adapter", 0, "NAME", "ega, cga-high, cga-low or hercules, or 1 to 4",
     "ega cga-high cga-low hercules", set_adapter},
    {"--perspective", 0, nullptr, "perspective projection (the default)", nullptr,
     set_flag<&CommandLine::perspective>},
    {"--ortho", 0, nullptr, "orthogonal projection", nullptr,
     set_flag<&CommandLine::perspective, false>},
    {"--output", 0, "FILE", "write FILE, no window: .png, .gif turntable, .svg lines, .hpgl plot",
     "", set_output},
    {"--output-format", 0, "KIND",
     "png, gif, svg or hpgl: the kind of --output (- is standard output)", "png gif svg hpgl",
     set_output_format},
    {"--view", 0, "LAT,LON", "-3600 to 3600 degrees, or front, back, left, right, top, bottom",
     "front back left right top bottom", set_view},
    {"--native", 0, nullptr, "the picture at the adapter's own size, with --output", nullptr,
     set_flag<&CommandLine::native>},
    {"--size", 0, "WxH", "the 4:3 picture's size, up to 8192x6144; 1280x960 unless given", nullptr,
     set_size},
    {"--crop", 0, nullptr, "the picture holds the drawing, centred, with a 4% margin", nullptr,
     set_flag<&CommandLine::crop>},
    {"--page", 0, "SIZE", "an SVG on paper for a plotter: a4, a3, a5, letter, WxHmm, WxHin",
     "a4 a3 a5 letter a4-landscape a3-landscape a5-landscape letter-landscape", set_page},
    {"--margin", 0, "MM", "the page's margin in millimetres, 10 unless given", nullptr, set_margin},
    {"--dash", 0, "MM", "a page's dashes of hidden lines and their gaps, mm; 2 unless given",
     nullptr, set_millimetres<&CommandLine::dash, false>},
    {"--min-length", 0, "MM", "a page leaves out strokes shorter than MM mm; 0 unless given",
     nullptr, set_millimetres<&CommandLine::min_length, true>},
    {"--pen-width", 0, "MM", "the lines' width on an SVG page, mm; 0.3 unless given", nullptr,
     set_millimetres<&CommandLine::pen_width, false>},
    {"--frames", 0, "N", "pictures in a turntable, 1 to 1000; 36 unless given", nullptr,
     set_frames},
    {"--input-format", 0, "EXT", "the kind of mesh a MODEL - reads (stl, obj, ...)", nullptr,
     set_input_format},
    {"--no-readout", 0, nullptr, "pictures without the latitude and longitude", nullptr,
     set_flag<&CommandLine::no_readout>},
    {"--phosphor", 0, "NAME", "CGA 640x200 and Hercules: white, paperwhite, green, amber",
     "white paperwhite green amber", set_phosphor},
    {"--watch", 0, nullptr, "in the window, read the model again when its file changes", nullptr,
     set_flag<&CommandLine::watch>},
    {"--show", 0, nullptr, "the window opens in the view, as if SHOW had been clicked", nullptr,
     set_flag<&CommandLine::show>},
    {"--hidden", 0, "MODE", "meshes: show, remove or dashed lines behind faces (F10 cycles)",
     "show remove dashed", set_hidden},
    {"--angle", 0, "DEG", "meshes: drop edges of faces meeting at less, 0 to 180; 1 unless given",
     nullptr, set_angle},
    {"--up", 0, "AXIS", "meshes: their up axis, +x -x +y -y +z -z (STL, 3MF +z; others +y)",
     "+x -x +y -y +z -z", set_up},
    {"--help", 'h', nullptr, "this text", nullptr, set_flag<&CommandLine::help>},
    {"--version", 'V', nullptr, "the version", nullptr, set_flag<&CommandLine::version>},
};

const Option* find_option(std::string_view name) {
  for (const Option& o : kOptions) {
    if (name == o.name ||
        (o.letter != 0 && name.size() == 2 && name[0] == '-' && name[1] == o.letter)) {
      return &o;
    }
  }
  return nullptr;
}

// What to say of an option that only makes sense with --output (--view also with --show), the
// first of the table.
std::optional<std::string> needs_output(const CommandLine& line) {
  if (line.output_format) return "--output-format needs --output";
  if (line.latitude && !line.show) return "--view needs --output or --show";
  if (line.native) return "--native needs --output";
  if (line.width) return "--size needs --output";
  if (line.crop) return "--crop needs --output";
  if (line.page) return "--page needs --output";
  if (line.margin) return "--margin needs --output";
  if (line.dash) return "--dash needs --output";
  if (line.min_length) return "--min-length needs --output";
  if (line.pen_width) return "--pen-width needs --output";
  if (line.frames) return "--frames needs --output";
  if (line.no_readout) return "--no-readout needs --output";
  return std::nullopt;
}

// The options of the window, which --output does not open.
std::optional<std::string> needs_window(const CommandLine& line) {
  if (line.watch) return "--watch";
  if (line.show) return "--show";
  return std::nullopt;
}

}  // namespace

std::span<const Option> options() {
  return kOptions;
}

std::optional<CommandLine> parse_command_line(std::span<const std::string_view> arguments,
                                              UsageError& error) {
  CommandLine line;
  bool have_model = false;
  bool options_end = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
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
    const size_t equals = argument.starts_with("--") ? argument.find('=') : std::string_view::npos;
    const std::string_view name = argument.substr(0, equals);
    const Option* option = find_option(name);
    if (option == nullptr) {
      error.message = "unknown option " + message::shown_word(name);
      return std::nullopt;
    }
    std::string_view value;
    if (option->value != nullptr) {
      if (equals != std::string_view::npos) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      } else {
        error.message = std::string(option->name) + " needs a value: " + option->value;
        return std::nullopt;
      }
    } else if (equals != std::string_view::npos) {
      error.message = std::string(option->name) + " takes no value";
      return std::nullopt;
    }
    if (!option->apply(line, value)) {
      error.message = std::string(option->name) + ": bad value " + message::shown_word(value) +
                      " (" + option->help + ")";
      return std::nullopt;
    }
  }
  if (line.help || line.version) return line;
  if (!line.input_format.empty() && line.model != "-") {
    error.message = "--input-format is for a MODEL - read from standard input";
    return std::nullopt;
  }
  if (line.output.empty()) {
    if (const auto message = needs_output(line)) {
      error.message = *message;
      return std::nullopt;
    }
  } else {
    if (line.output == "-" && !line.output_format) line.output_format = OutputFormat::png;
    if (!line.output_format && !format_of_name(line.output)) {
      error.message = "--output: " + message::shown_word(line.output) +
                      " does not end in .png, .gif, .svg, .hpgl or .plt; --output-format names "
                      "the kind";
      return std::nullopt;
    }
    if (const auto option = needs_window(line)) {
      error.message = *option + " is for the window, not --output";
      return std::nullopt;
    }
    if (line.native && (is_vector(line) || is_plot(line))) {
      error.message = std::string("--native is for .png and .gif outputs, not ") +
                      (output_format(line) == OutputFormat::hpgl ? ".hpgl" : ".svg");
      return std::nullopt;
    }
    if (line.page && !is_plot(line)) {
      error.message = "--page is for .svg and .hpgl outputs";
      return std::nullopt;
    }
    if (line.margin && !is_plot(line)) {
      error.message = "--margin is for a page: an .svg output with --page, or .hpgl";
      return std::nullopt;
    }
    if (is_plot(line) && line.width) {
      error.message = "--size and --page exclude each other: the page gives the size";
      return std::nullopt;
    }
    if (is_plot(line) && line.crop) {
      error.message = "--crop and --page exclude each other: a page holds the drawing already";
      return std::nullopt;
    }
    for (const auto& [given, name] : {std::pair{line.dash.has_value(), "--dash"},
                                      std::pair{line.min_length.has_value(), "--min-length"}}) {
      if (given && !is_plot(line)) {
        error.message = std::string(name) + " is for a page: an .svg output with --page, or .hpgl";
        return std::nullopt;
      }
    }
    if (line.pen_width && !(is_plot(line) && output_format(line) == OutputFormat::svg)) {
      error.message = "--pen-width is for an .svg output with --page";
      return std::nullopt;
    }
    if (is_plot(line) &&
        2 * plot_margin(line) >= std::min(plot_page(line).width, plot_page(line).height)) {
      error.message = "--margin " + message::shown_word(number_text(plot_margin(line))) +
                      " leaves no room on a page of " + number_text(plot_page(line).width) + "x" +
                      number_text(plot_page(line).height) + " mm";
      return std::nullopt;
    }
    if (line.native && line.width) {
      error.message = "--size and --native exclude each other";
      return std::nullopt;
    }
    if (line.frames && !is_turntable(line)) {
      error.message = "--frames needs a .gif output";
      return std::nullopt;
    }
    if (line.model.empty()) {
      error.message = "--output needs a MODEL";
      return std::nullopt;
    }
  }
  return line;
}

OutputFormat output_format(const CommandLine& line) {
  return line.output_format.value_or(format_of_name(line.output).value_or(OutputFormat::png));
}

bool is_turntable(const CommandLine& line) {
  return output_format(line) == OutputFormat::gif;
}

bool is_vector(const CommandLine& line) {
  return output_format(line) == OutputFormat::svg && !line.page;
}

bool is_plot(const CommandLine& line) {
  const OutputFormat f = output_format(line);
  return f == OutputFormat::hpgl || (f == OutputFormat::svg && line.page);
}

plotter::PageSize plot_page(const CommandLine& line) {
  return line.page.value_or(plotter::kA4Landscape);
}

double plot_margin(const CommandLine& line) {
  return line.margin.value_or(plotter::kDefaultMargin);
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
    std::string names = o.letter != 0 ? std::string("-") + o.letter + ", " : "    ";
    names += o.name;
    if (o.value != nullptr) names = names + " " + o.value;
    // A name too long for its column has its help on the next line, in the column.
    if (names.size() > 19) names += "\n" + std::string(21, ' ');
    char line[200];
    std::snprintf(line, sizeof line, "  %-19s  %s\n", names.c_str(), o.help);
    text += line;
  }
  text +=
      "\n"
      "Environment:\n"
      "  ZEL_SCRIPT=FILE      run without a window, driven by the commands in FILE\n";
  return text;
}

std::optional<CommandLine> read_command_line(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  UsageError usage;
  std::optional<CommandLine> line = parse_command_line(arguments, usage);
  if (!line) std::fprintf(stderr, "zel: %s (see zel --help)\n", usage.message.c_str());
  return line;
}

ProgramSettings settings_of(const CommandLine& line, int16_t default_mode) {
  ProgramSettings settings;
  settings.mode = line.adapter ? static_cast<int16_t>(*line.adapter) : default_mode;
  settings.perspective = line.perspective.value_or(true);
  settings.readout = !line.no_readout;
  settings.watch = line.watch;
  settings.show_at_start = line.show;
  if (line.show && line.latitude) {
    settings.open_at_angles = true;
    settings.open_latitude = *line.latitude;
    settings.open_longitude = *line.longitude;
  }
  if (line.hidden == "remove") settings.hidden_lines = HiddenLines::remove;
  if (line.hidden == "dashed") settings.hidden_lines = HiddenLines::dashed;
  return settings;
}

}  // namespace zel::app
