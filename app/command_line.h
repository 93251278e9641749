#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/usage_error.h"
#include "machine/phosphor.h"
#include "plot/page.h"
#include "viewer/program.h"

// The viewer's command line, `zel [OPTIONS] [MODEL]`: one table of options, read in one place, so
// that the usage text, the manual page and the shell completion are all made from it.
namespace zel::app {

// The kinds of picture: by --output-format, else by the output's ending.
enum class OutputFormat { png, gif, svg, hpgl };

struct CommandLine {
  std::string model;                // the first argument that is not an option; empty: none;
                                    // "-": standard input
  std::optional<int> adapter;       // the mode number, 1 EGA to 4 Hercules
  std::optional<bool> perspective;  // --perspective or --ortho
  std::optional<double> latitude;   // --view, in degrees
  std::optional<double> longitude;
  std::string output;  // --output FILE: a picture instead of a window; "-": standard output
  std::optional<OutputFormat> output_format;
  std::string input_format;  // --input-format EXT: the kind of mesh on standard input, "stl"
  bool native = false;
  bool crop = false;         // the picture holds the drawing, not the whole screen
  std::optional<int> width;  // --size
  std::optional<int> height;
  std::optional<int> frames;
  std::optional<plot::PageSize> page;         // --page: the lines on a sheet, for a plotter
  std::optional<double> margin;               // --margin, in millimetres
  bool no_readout = false;                    // pictures without the readout
  std::optional<machine::Phosphor> phosphor;  // of the two-colour modes
  bool watch = false;                         // the window follows the model file
  bool show = false;                          // the window opens in the view
  std::string hidden;                         // --hidden: "show", "remove" or "dashed"; "": show
  std::optional<double> angle;                // --angle, in degrees, for meshes
  std::optional<std::string> up;              // --up, the meshes' up axis: "+z" and the like
  double zoom = 1.0;           // --zoom: the drawing's scale in pictures and the window
  double dash_mm = 2.0;        // --dash: a page's hidden dashes and their gaps, in millimetres
  double min_length_mm = 0.0;  // --min-length: a page leaves out shorter strokes; 0: none
  double pen_width_mm = 0.3;   // --pen-width: the line width an SVG page gives its strokes
  bool help = false;
  bool version = false;
};

// The kinds of run an option may apply to: the window (with --show, opening in the view), or a
// picture to write (the screen's pixels, a turntable, the screen's lines), or a page for a plotter.
enum Run : unsigned {
  kWindow = 1,
  kShownWindow = 2,
  kPng = 4,
  kGif = 8,
  kSvg = 16,
  kSvgPage = 32,
  kHpgl = 64,
};
constexpr unsigned kWindows = kWindow | kShownWindow;
constexpr unsigned kPictures = kPng | kGif | kSvg;
constexpr unsigned kPages = kSvgPage | kHpgl;
constexpr unsigned kOutputs = kPictures | kPages;
constexpr unsigned kEveryRun = kWindows | kOutputs;

// What MODEL an option needs.
enum class ModelNeed { any, one, standard_input };

// What an option needs to make sense, checked once every option is read. Given in a run it does
// not apply to, it is a usage error: "--crop needs --output" in the window, "--watch is for the
// window, not --output" with --output, else the option's name and `elsewhere` ("%s" there is the
// output's kind: ".svg"). `with` and `excludes` name other options; `when` limits these needs to
// one value of the option (--hidden dashed). `mesh` marks the options that apply to meshes only.
struct Needs {
  unsigned runs = kEveryRun;
  const char* elsewhere = nullptr;
  const char* when = nullptr;
  const char* with = nullptr;  // an option it needs, and the value, if one: "--hidden", "dashed"
  const char* with_value = nullptr;
  const char* excludes = nullptr;
  ModelNeed model = ModelNeed::any;
  bool mesh = false;
};

// One option: its names, the value it takes (nullptr for none), its help line, the words a shell
// completes its value from ("" for a file name, nullptr for none), what it does to the command
// line (a false result is a bad value), what it needs, and what a bad value's sentence says the
// value should be (nullptr: the help line).
struct Option {
  const char* name;  // "--adapter"
  char letter;       // 'h' for -h, or 0
  const char* value;
  const char* help;
  const char* completion;
  bool (*apply)(CommandLine& line, std::string_view value);
  Needs needs = {};
  const char* expected = nullptr;
};

std::span<const Option> options();

// A command line that cannot be used: one line naming what is wrong (the caller adds where help
// is), for exit status 2.
using UsageError = cli::UsageError;

// Options may come before or after MODEL; `--` ends them; `--name=value` and `--name value` are
// the same. A second MODEL is a usage error.
std::optional<CommandLine> parse_command_line(std::span<const std::string_view> arguments,
                                              UsageError& error);

// The command line of main's arguments. One that cannot be used is said on stderr, as
// "zel: WHAT (see zel --help)", and nothing is returned: the caller ends with status 2.
std::optional<CommandLine> read_command_line(int argc, char** argv);

// The text of --help, made from the table.
std::string usage_text();

// An option's line in --help: "meshes: " before the help of an option for meshes only.
std::string help_line(const Option& option);

// The kind of picture to write: --output-format, else the output's ending.
OutputFormat output_format(const CommandLine& line);

// The viewer's settings the command line gives: the adapter (else default_mode, the mode byte's),
// the projection, the readout, --watch and --show (at --view, when given). The mesh reader is the
// entry's to set.
ProgramSettings settings_of(const CommandLine& line, int16_t default_mode);

// Whether the picture to write is a turntable.
bool is_turntable(const CommandLine& line);
// Whether it is the frame's lines as SVG.
bool is_vector(const CommandLine& line);
// Whether it is the frame's lines on a page for a plotter: an SVG with --page, or HPGL.
bool is_plot(const CommandLine& line);
// The page of a plot: --page, else A4 landscape; and its margin: --margin, else 10 mm.
plot::PageSize plot_page(const CommandLine& line);
double plot_margin(const CommandLine& line);

}  // namespace zel::app
