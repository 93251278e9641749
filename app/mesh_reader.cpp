#include "app/mesh_reader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <set>
#include <string_view>
#include <vector>

#include "host/module_loader.h"
#include "import/mesh_module.h"
#include "machine/cp437.h"
#include "machine/machine.h"
#include "message/shown_text.h"

namespace zel::app {

namespace {

constexpr const char* kModuleName = "zel_mesh.so";

// Named through an alias: a line that begins with the word "import" is a module import to
// clang-format, which then misplaces the braces and namespace comments that follow.
using MeshEntry = import::ImportMeshEntry;

// The module, loaded at the first call; null with the reason when it cannot be had.
void* mesh_module(std::string& why) {
  static std::string failure;
  static void* const module = host::load_module(kModuleName, failure);
  why = failure;
  return module;
}

// An entry of the module, looked up by name; null with the reason when it cannot be had.
template <typename Entry>
Entry entry_named(const char* name, std::string& why) {
  void* module = mesh_module(why);
  if (module == nullptr) return nullptr;
  const auto symbol = reinterpret_cast<Entry>(::dlsym(module, name));
  if (symbol == nullptr) why = ::dlerror();
  return symbol;
}

MeshEntry entry(std::string& why) {
  return entry_named<MeshEntry>(import::kImportMeshEntry, why);
}

// UTF-8 text as the screen shows it: shown_text's rule, then each character as its code-page-437
// code, "?" where there is none.
std::string screen_text(std::string_view utf8) {
  return machine::utf8_to_cp437(message::shown_text(utf8), '?');
}

import::MeshRequest request;
machine::Machine* waiting_machine = nullptr;
std::vector<std::string> files_read;
bool angle_given = false;
bool up_given = false;

// Each note once a run, after the mesh's name: a mesh read again at SHOW or on a change says it
// once.
void say_once(const std::string& path, const std::vector<std::string>& notes) {
  static std::set<std::string> said;
  for (const std::string& note : notes) {
    const std::string line = path + ": " + note;
    if (said.insert(line).second) {
      std::fprintf(stderr, "zel: %s\n", message::shown_text(line).c_str());
    }
  }
}

// The end of the line that starts at `at`, and where the next one starts.
std::string_view line_at(std::string_view text, std::size_t& at) {
  const std::size_t end = std::min(text.find('\n', at), text.size());
  std::string_view line = text.substr(at, end - at);
  at = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool is_whole_number(std::string_view word) {
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.remove_prefix(1);
  return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether the first bytes of a file are surely a model file's: a point count alone on the first
// line, then a line that begins with a coordinate. No mesh format the import reads begins so (an
// OFF file without its keyword has three counts on its first line), so a model file under another
// name ("globe.txt") is told without loading the mesh module or asking the import library.
bool begins_as_a_model_file(std::string_view head) {
  std::size_t at = 0;
  std::string_view first = line_at(head, at);
  while (!first.empty() && (first.front() == ' ' || first.front() == '\t')) first.remove_prefix(1);
  while (!first.empty() && (first.back() == ' ' || first.back() == '\t')) first.remove_suffix(1);
  if (!is_whole_number(first) || at >= head.size()) return false;
  const std::string_view second = line_at(head, at);
  const std::size_t start = second.find_first_not_of(" \t");
  return start != std::string_view::npos && std::strchr("+-.0123456789", second[start]) != nullptr;
}

// The first bytes of the regular file at path, read without waiting on it; none for anything
// else (which the import refuses in its own words).
std::string head_of(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return "";
  std::string head(512, '\0');
  struct stat info {};
  ssize_t n = -1;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) n = ::read(fd, head.data(), head.size());
  ::close(fd);
  head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return head;
}

bool is_folder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether the file at path is a model file, known without the mesh module: by its name, or by its
// first lines under any name but .stl, .off and .ply, whose own readers tell their files.
bool is_model_file(const std::string& path) {
  if (import::is_model_file_name(path)) return true;
  const bool ours = import::ends_in_extension(path, "stl") ||
                    import::ends_in_extension(path, "off") ||
                    import::ends_in_extension(path, "ply");
  return !ours && begins_as_a_model_file(head_of(path));
}

// The request of every import, with the host going on while it runs: a closed window or a stop
// signal ends the run at once, by what the host throws, which must not cross the module: it is
// kept in `stop` and thrown by the caller.
import::MeshRequest request_waiting(std::exception_ptr& stop){import::MeshRequest asked = request;
asked.keep_waiting = [&stop] {
  if (waiting_machine == nullptr || waiting_machine->host == nullptr) return true;
  try {
    waiting_machine->host->between_file_reads(*waiting_machine);
  } catch (...) {
    stop = std::current_exception();
    return false;
  }
  return true;
};
return asked;
}  // namespace

}  // namespace zel::app

void set_mesh_angle(double degrees) {
  request.angle = degrees;
  angle_given = true;
}

void set_mesh_up(std::string_view axis) {
  request.up = axis;
  up_given = !axis.empty();
}

void note_model_file(const std::string& name) {
  if (!angle_given && !up_given) return;
  const std::string options = angle_given && up_given ? "--angle and --up do"
                              : angle_given           ? "--angle does"
                                                      : "--up does";
  say_once(name, {"a model file is no mesh, so " + options + " not apply: drawn as it is"});
}

void set_mesh_outline(bool alone) {
  request.outline_alone = alone;
}

void set_mesh_dashed(bool dashed) {
  request.dashed = dashed;
}

void set_mesh_machine(machine::Machine* machine) {
  waiting_machine = machine;
}

const std::vector<std::string>& files_the_last_import_read() {
  return files_read;
}

MeshOutcome read_mesh(const std::string& path, std::string& text, std::string& reason,
                      std::string* faces) {
  return read_mesh_as(path, path, text, reason, faces);
}

MeshOutcome read_mesh_as(const std::string& path, const std::string& shown_as, std::string& text,
                         std::string& reason, std::string* faces) {
  files_read.clear();
  const auto model_file = [&] {
    note_model_file(shown_as);
    return MeshOutcome::not_a_mesh;
  };
  if (is_folder(path)) {
    // A folder is no model of any name; the viewer names what it refuses.
    reason = screen_text(std::strerror(EISDIR));
    return MeshOutcome::refused;
  }
  if (is_model_file(path)) return model_file();
  std::string why;
  const MeshEntry import_mesh = entry(why);
  if (import_mesh == nullptr) {
    reason = screen_text("cannot be imported: " + why);
    return MeshOutcome::refused;
  }
  // While the mesh is imported the host goes on.
  std::exception_ptr stop;
  const import::MeshRequest asked = request_waiting(stop);
  std::string said;
  import::MeshImported imported;
  const import::MeshAnswer answer = import_mesh(path, asked, imported, said);
  if (stop) std::rethrow_exception(stop);
  switch (answer) {
    case import::MeshAnswer::not_a_mesh:
      return model_file();
    case import::MeshAnswer::imported:
      text = std::move(imported.text);
      if (faces != nullptr) *faces = std::move(imported.faces);
      say_once(shown_as, imported.notes);
      files_read = std::move(imported.files);
      return MeshOutcome::imported;
    case import::MeshAnswer::refused:
      break;
  }
  // The viewer names the file itself, as it knows it.
  reason = screen_text(said);
  return MeshOutcome::refused;
}

MeshOutcome read_full_mesh(const std::string& path, drawing::Model& model, std::string& reason,
                           const std::string& shown_as) {
  files_read.clear();
  if (is_folder(path)) {
    reason = std::strerror(EISDIR);
    return MeshOutcome::refused;
  }
  if (is_model_file(path)) return MeshOutcome::not_a_mesh;
  std::string why;
  const auto full_mesh = entry_named<import::FullMeshEntry>(import::kFullMeshEntry, why);
  if (full_mesh == nullptr) {
    reason = "cannot be imported: " + why;
    return MeshOutcome::refused;
  }
  std::exception_ptr stop;
  const import::MeshRequest asked = request_waiting(stop);
  std::vector<std::string> notes;
  std::vector<std::string> files;
  const import::MeshAnswer answer = full_mesh(path, asked, model, notes, files, reason);
  if (stop) std::rethrow_exception(stop);
  switch (answer) {
    case import::MeshAnswer::not_a_mesh:
      return MeshOutcome::not_a_mesh;
    case import::MeshAnswer::imported:
      say_once(shown_as.empty() ? path : shown_as, notes);
      files_read = std::move(files);
      return MeshOutcome::imported;
    case import::MeshAnswer::refused:
      break;
  }
  return MeshOutcome::refused;
}

}  // namespace zel::app
