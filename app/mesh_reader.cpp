#include "app/mesh_reader.h"

#include <dlfcn.h>

#include <cstdio>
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

// Each note once a run: a mesh read again at SHOW or on a change says it once.
void say_once(const std::vector<std::string>& notes) {
  static std::set<std::string> said;
  for (const std::string& note : notes) {
    if (said.insert(note).second) {
      std::fprintf(stderr, "zel: %s\n", message::shown_text(note).c_str());
    }
  }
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

MeshRead read_full_mesh(const std::string& path, std::string& model, std::string& reason) {
  if (import::is_model_file_name(path)) return MeshRead::not_a_mesh;
  std::string why;
  const auto full_mesh = entry_named<import::FullMeshEntry>(import::kFullMeshEntry, why);
  if (full_mesh == nullptr) {
    reason = path + ": cannot be imported: " + why;
    return MeshRead::refused;
  }
  std::exception_ptr stop;
  const import::MeshRequest asked = request_waiting(stop);
  std::vector<std::string> notes;
  const import::MeshAnswer answer = full_mesh(path, asked, model, notes, reason);
  if (stop) std::rethrow_exception(stop);
  switch (answer) {
    case import::MeshAnswer::not_a_mesh:
      return MeshRead::not_a_mesh;
    case import::MeshAnswer::imported:
      say_once(notes);
      return MeshRead::imported;
    case import::MeshAnswer::refused:
      break;
  }
  return MeshRead::refused;
}

void set_mesh_angle(double degrees) {
  request.angle = degrees;
}

void set_mesh_up(std::string_view axis) {
  request.up = axis;
}

void set_mesh_outline(bool alone) {
  request.outline_alone = alone;
}

void set_mesh_machine(machine::Machine* machine) {
  waiting_machine = machine;
}

MeshRead read_mesh(const std::string& path, std::string& text, std::string& reason,
                   std::string* faces) {
  if (import::is_model_file_name(path)) return MeshRead::not_a_mesh;
  std::string why;
  const MeshEntry import_mesh = entry(why);
  if (import_mesh == nullptr) {
    reason = screen_text("cannot be imported: " + why);
    return MeshRead::refused;
  }
  // While the mesh is imported the host goes on.
  std::exception_ptr stop;
  const import::MeshRequest asked = request_waiting(stop);
  std::string said;
  std::string faces_read;
  std::vector<std::string> notes;
  const import::MeshAnswer answer = import_mesh(path, asked, text, faces_read, notes, said);
  if (stop) std::rethrow_exception(stop);
  switch (answer) {
    case import::MeshAnswer::not_a_mesh:
      return MeshRead::not_a_mesh;
    case import::MeshAnswer::imported:
      if (faces != nullptr) *faces = std::move(faces_read);
      say_once(notes);
      return MeshRead::imported;
    case import::MeshAnswer::refused:
      break;
  }
  // The viewer names the file itself, as it knows it.
  const std::string named = path + ": ";
  reason =
      screen_text(said.starts_with(named) ? std::string_view(said).substr(named.size()) : said);
  return MeshRead::refused;
}

}  // namespace zel::app
