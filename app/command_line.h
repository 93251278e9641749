#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
  std::optional<plotter::PageSize> page;      // --page: the lines on a sheet, for a plotter
  std::optional<double> margin;               // --margin, in millimetres
  std::optional<double> dash;                 // --dash, a page's dashes in millimetres
  std::optional<double> min_length;           // --min-length, a page's shortest stroke, mm
  std::optional<double> pen_width;            // --pen-width, an SVG page's lines, mm
  bool no_readout = false;                    // pictures without the readout
  std::optional<machine::Phosphor> phosphor;  // of the two-colour modes
  bool watch = false;                         // the window follows the model file
  bool show = false;                          // the window opens in the view
  std::string hidden;                         // --hidden: "show", "remove" or "dashed"; "": show
  std::optional<double> angle;                // --angle, in degrees, for meshes
  std::optional<std::string> up;              // --up, the meshes' up axis: "+z" and the like
  bool help = false;
  bool version = false;
};

// One option: its names, the value it takes (nullptr for none), its help line, the words a shell
// completes its value from ("" for a file name, nullptr for none), and what it does to the
// command line. A false result is a bad value.
struct Option {
  const char* name;  // "--adapter"
  char letter;       // 'h' for -h, or 0
  const char* value;
  const char* help;
  const char* completion;
  bool (*apply)(CommandLine& line, std::string_view value);
};

std::span<const Option> options();

// A command line that cannot be used: one line naming what is wrong (the caller adds where help
// is), for exit status 2.
struct UsageError {
  std::string message;
};

// Options may come before or after MODEL; `--` ends them; `--name=value` and `--name value` are
// the same. A second MODEL is a usage error.
std::optional<CommandLine> parse_command_line(std::span<const std::string_view> arguments,
                                              UsageError& error);

// The command line of main's arguments. One that cannot be used is said on stderr, as
// "zel: WHAT (see zel --help)", and nothing is returned: the caller ends with status 2.
std::optional<CommandLine> read_command_line(int argc, char** argv);

// The text of --help, made from the table.
std::string usage_text();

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
plotter::PageSize plot_page(const CommandLine& line);
double plot_margin(const CommandLine& line);

}  // namespace zel::app
