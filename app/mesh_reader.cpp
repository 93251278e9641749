#include "app/mesh_reader.h"

#include <dlfcn.h>

#include <string_view>

#include "host/module_loader.h"
#include "import/mesh_module.h"
#include "machine/cp437.h"
#include "message/shown_text.h"

namespace zel::host {

namespace {

constexpr const char* kModuleName = "zel_mesh.so";

// Named through an alias: a line that begins with the word "import" is a module import to
// clang-format, which then misplaces the braces and namespace comments that follow.
using MeshEntry = import::ImportMeshEntry;

// The module's entry, looked up at the first call; null with the reason when it cannot be had.
MeshEntry entry(std::string& why) {
  static std::string failure;
  static const MeshEntry found = [] {
    void* module = load_module(kModuleName, failure);
    if (module == nullptr) return MeshEntry{nullptr};
    const auto symbol = reinterpret_cast<MeshEntry>(::dlsym(module, import::kImportMeshEntry));
    if (symbol == nullptr) failure = ::dlerror();
    return symbol;
  }();
  why = failure;
  return found;
}

// UTF-8 text as the screen shows it: shown_text's rule, then each character as its code-page-437
// code, "?" where there is none.
std::string screen_text(std::string_view utf8) {
  return machine::utf8_to_cp437(message::shown_text(utf8), '?');
}

import::MeshRequest request;

}  // namespace

void set_mesh_angle(double degrees) {
  request.angle = degrees;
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
  std::string said;
  std::string faces_read;
  switch (import_mesh(path, request, text, faces_read, said)) {
    case import::MeshAnswer::not_a_mesh:
      return MeshRead::not_a_mesh;
    case import::MeshAnswer::imported:
      if (faces != nullptr) *faces = std::move(faces_read);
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

}  // namespace zel::host
