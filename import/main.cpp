// zelimport: the zel model file of a mesh file, to a file or to standard output.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/angle.h"
#include "cli/axis.h"
#include "cli/extension.h"
#include "cli/numbers.h"
#include "cli/usage_error.h"
#include "import/import.h"
#include "message/shown_text.h"
#include "picture/atomic_file.h"
#include "picture/standard_streams.h"

namespace {

using zel::import::ImportOptions;

constexpr int kRefused = 1;
constexpr int kUsage = 2;

struct Option {
  std::string_view name;
  std::string_view value;  // empty for an option without one
  std::string_view help;
};

// Every option, with its help line; the parser and --help both read this table.
constexpr Option kOptions[] = {
    {"--up", "AXIS",
     "the mesh's up axis: +x, -x, +y, -y, +z or -z (default: the file's; else +z for STL, 3MF, "
     "+y)"},
    {"--angle", "DEG", "drop edges between faces that meet at less than DEG degrees (default 1)"},
    {"--colour", "N", "draw every line in colour N, 1 to 15 (default: from the materials)"},
    {"--input-format", "EXT",
     "the kind of mesh an IN of - reads from standard input: stl, obj, ..."},
    {"--help", "", "show this help and exit"},
    {"--version", "", "show the version and exit"},
};

void print_help() {
  std::printf(
      "Usage: zelimport [OPTION]... IN [OUT]\n"
      "Writes the zel model file of the mesh file IN (OBJ, STL, PLY, OFF, glTF, ...) to OUT,\n"
      "or to standard output without OUT or with OUT -, and a summary line to standard error.\n"
      "IN - reads the mesh from standard input, of the kind --input-format names.\n"
      "The mesh's up axis becomes zel's +z; its front faces the view from +y.\n\n");
  for (const Option& o : kOptions) {
    std::string left(o.name);
    if (!o.value.empty()) left.append(" ").append(o.value);
    std::printf("  %-16s %s\n", left.c_str(), std::string(o.help).c_str());
  }
  std::printf("\nExit status: 0 written, 1 the file is refused (nothing is written), 2 usage.\n");
}

// A line on stderr. It quotes file names and words of the command line, so control codes show
// as "?" (message/shown_text.h), and nothing in a name acts on the terminal.
void say(const std::string& line) {
  std::fprintf(stderr, "%s\n", zel::message::shown_text(line).c_str());
}

// One line, as zel says it: "zelimport: WHAT (see zelimport --help)".
[[noreturn]] void usage_error(const std::string& message) {
  say(zel::cli::usage_line("zelimport", message));
  std::exit(kUsage);
}

// Sets the option NAME to VALUE; a value it does not take is a usage error.
void set_option(std::string_view name, std::string_view value, ImportOptions& options,
                std::string& input_format) {
  if (name == "--up") {
    const auto axis = zel::cli::axis_named(value);
    if (!axis) usage_error(zel::cli::bad_value(name, value, zel::cli::kAxisExpected));
    options.up = *zel::import::up_named(*axis);
  } else if (name == "--angle") {
    const auto angle = zel::cli::edge_angle(value);
    if (!angle) usage_error(zel::cli::bad_value(name, value, zel::cli::kAngleExpected));
    options.angle = *angle;
  } else if (name == "--colour") {
    const auto colour = zel::cli::whole_number(value, 1, 15);
    if (!colour) usage_error(zel::cli::bad_value(name, value, "a colour from 1 to 15"));
    options.colour = *colour;
  } else if (name == "--input-format") {
    const auto extension = zel::cli::mesh_extension(value);
    if (!extension) usage_error(zel::cli::bad_value(name, value, zel::cli::kExtensionExpected));
    input_format = *extension;
  }
}

// IN "-": standard input, as a file of its kind in a folder of its own (the import reads nothing
// outside the mesh's folder). Returns the folder, empty when that fails (and says why).
std::string take_standard_input(const std::string& extension, std::string& path) {
  const char* temporary = std::getenv("TMPDIR");
  std::string folder = std::string(temporary && *temporary ? temporary : "/tmp") +
                       "/zelimport-standard-input.XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) {
    say(std::string("zelimport: no temporary folder for standard input: ") + std::strerror(errno));
    return {};
  }
  path = folder + "/standard-input." + extension;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  bool copied = out != nullptr;
  char block[65536];
  while (copied) {
    const std::size_t n = std::fread(block, 1, sizeof block, stdin);
    if (n == 0) break;
    copied = std::fwrite(block, 1, n, out) == n;
  }
  copied = copied && std::ferror(stdin) == 0;
  if (out != nullptr && std::fclose(out) != 0) copied = false;
  if (!copied) {
    say(std::string("zelimport: standard input: ") + std::strerror(errno));
    std::remove(path.c_str());
    ::rmdir(folder.c_str());
    return {};
  }
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  // A descriptor 0 to 2 left closed would be the next one opened: the import's pipe, whose end
  // the child's own streams would then replace.
  const zel::picture::ClosedStreams closed = zel::picture::fill_standard_descriptors();
  ImportOptions options;
  std::string input_format;
  std::vector<std::string> files;
  bool only_files = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (only_files || word == "-" || !word.starts_with("-")) {
      files.emplace_back(word);
      continue;
    }
    if (word == "--") {
      only_files = true;
      continue;
    }
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    const Option* option = nullptr;
    for (const Option& o : kOptions) {
      if (o.name == name) option = &o;
    }
    if (option == nullptr) usage_error(zel::cli::unknown_option(word));
    if (option->value.empty()) {
      if (equals != std::string_view::npos) usage_error(zel::cli::takes_no_value(name));
      if (name == "--help") {
        print_help();
        return 0;
      }
      std::printf("zelimport %s\n", ZEL_VERSION);
      return 0;
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      usage_error(zel::cli::needs_value(name, option->value));
    }
    set_option(name, value, options, input_format);
  }
  if (files.empty()) usage_error("no mesh file given");
  if (files.size() > 2) usage_error("one mesh file and one output, not '" + files[2] + "'");

  if (files[0] == "-" && input_format.empty()) {
    usage_error("IN - needs --input-format: a mesh is known by its extension");
  }
  if (files[0] != "-" && !input_format.empty()) {
    usage_error(std::string("--input-format ") + zel::cli::kForStandardInput);
  }
  // An OUT of - (or /dev/stdout) is standard output, as no OUT is; ./- names a file called "-".
  if (files.size() == 2 && zel::picture::is_standard_output_name(files[1])) files.pop_back();
  if (files.size() == 1 && closed.output) {
    // The /dev/null in its place would take the model and say nothing: it goes nowhere.
    say(std::string("zelimport: standard output: ") + std::strerror(EBADF));
    return kRefused;
  }
  if (files.size() == 2 && zel::picture::same_file(files[0], files[1])) {
    // As cp refuses: writing the model would destroy the mesh it is made from.
    say("zelimport: '" + files[0] + "' and '" + files[1] + "' are the same file");
    return kRefused;
  }

  std::string path = files[0];
  std::string folder;
  if (files[0] == "-") {
    folder = take_standard_input(input_format, path);
    if (folder.empty()) return kRefused;
  }
  const zel::import::ImportResult result = zel::import::import_mesh_file(path, options);
  if (!folder.empty()) {
    std::remove(path.c_str());
    ::rmdir(folder.c_str());
  }
  // The import's sentences follow the file's name as the user gave it: "-" for standard input.
  const std::string& name = files[0];
  if (!result.ok()) {
    say("zelimport: " + zel::import::named(name, result.problem().sentence));
    return kRefused;
  }
  const zel::import::Imported& imported = result.value();
  for (const std::string& read : imported.files) {
    if (files.size() == 2 && zel::picture::same_file(read, files[1])) {
      // Nor a file the mesh refers to: a material file, a buffer.
      say("zelimport: '" + files[1] + "' and '" + read + "', which '" + files[0] +
          "' refers to, are the same file");
      return kRefused;
    }
  }
  for (const std::string& note : imported.notes) {
    say("zelimport: " + zel::import::named(name, note));
  }
  if (files.size() == 2) {
    // Whole or not at all, and never in place of a device, FIFO or folder of that name.
    std::string problem;
    if (!zel::picture::write_file_atomically(
            files[1],
            {reinterpret_cast<const uint8_t*>(imported.model.data()), imported.model.size()},
            problem)) {
      say("zelimport: " + files[1] + ": " + problem);
      return kRefused;
    }
  } else if (std::fwrite(imported.model.data(), 1, imported.model.size(), stdout) !=
                 imported.model.size() ||
             std::fflush(stdout) != 0) {
    say(std::string("zelimport: standard output: ") + std::strerror(errno));
    return kRefused;
  }
  say(zel::import::named(name, imported.summary));
  return 0;
}
