// zelimport: the zel model file of a mesh file, to a file or to standard output.

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/import.h"
#include "message/shown_text.h"
#include "picture/atomic_file.h"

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

[[noreturn]] void usage_error(const std::string& message) {
  say("zelimport: " + message);
  say("Try 'zelimport --help' for more.");
  std::exit(kUsage);
}

std::optional<double> parse_real(std::string_view text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> parse_int(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A mesh's extension, with or without its dot: letters, digits and dots.
std::optional<std::string> parse_extension(std::string_view text) {
  if (text.starts_with('.')) text.remove_prefix(1);
  if (text.empty() || text.size() > 16) return std::nullopt;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '.') return std::nullopt;
  }
  return std::string(text);
}

void set_option(std::string_view name, std::string_view value, ImportOptions& options,
                std::string& input_format) {
  const std::string shown = std::string(name) + " '" + std::string(value) + "'";
  if (name == "--up") {
    const auto up = zel::import::up_named(value);
    if (!up) usage_error(shown + ": the axis is one of +x, -x, +y, -y, +z, -z");
    options.up = *up;
  } else if (name == "--angle") {
    const auto angle = parse_real(value);
    if (!angle || *angle < 0 || *angle > 180) usage_error(shown + ": degrees from 0 to 180");
    options.angle = *angle;
  } else if (name == "--colour") {
    const auto colour = parse_int(value);
    if (!colour || *colour < 1 || *colour > 15) usage_error(shown + ": a colour from 1 to 15");
    options.colour = *colour;
  } else if (name == "--input-format") {
    const auto extension = parse_extension(value);
    if (!extension) usage_error(shown + ": a mesh file's extension, such as stl or obj");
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

// Whether the two names are one file (the same device and inode, links followed).
bool same_file(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

int main(int argc, char** argv) {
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
    if (option == nullptr) usage_error("unknown option '" + std::string(word) + "'");
    if (option->value.empty()) {
      if (equals != std::string_view::npos) {
        usage_error(std::string(name) + " takes no value");
      }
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
      usage_error(std::string(name) + " needs " + std::string(option->value));
    }
    set_option(name, value, options, input_format);
  }
  if (files.empty()) usage_error("no mesh file given");
  if (files.size() > 2) usage_error("one mesh file and one output, not '" + files[2] + "'");

  if (files[0] == "-" && input_format.empty()) {
    usage_error("IN - needs --input-format: a mesh is known by its extension");
  }
  if (files[0] != "-" && !input_format.empty()) usage_error("--input-format is for an IN of -");
  // An OUT of - is standard output, as no OUT is; ./- names a file called "-".
  if (files.size() == 2 && files[1] == "-") files.pop_back();
  if (files.size() == 2 && same_file(files[0], files[1])) {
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
