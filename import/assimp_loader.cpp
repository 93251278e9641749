// read_mesh_file and reads_extension in the mesh module: through zel_assimp.so, loaded from beside
// the mesh module at the first call, so that a file our own readers take never maps assimp.
#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "import/assimp_module.h"
#include "import/assimp_reader.h"

namespace zel::import {

namespace {

struct Entries {
  ReadMeshFileEntry read_mesh_file = nullptr;
  ReadsExtensionEntry reads_extension = nullptr;
  std::string failure;  // why they could not be had
};

// The folder of the file this function is in: zel_mesh.so's, wherever it was loaded from.
std::filesystem::path own_folder() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&own_folder), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  return std::filesystem::path(info.dli_fname).parent_path();
}

const Entries& entries() {
  static const Entries found = [] {
    Entries e;
    const std::string path = (own_folder() / kAssimpModuleName).string();
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      e.failure = ::dlerror();
      return e;
    }
    e.read_mesh_file = reinterpret_cast<ReadMeshFileEntry>(::dlsym(module, kReadMeshFileEntry));
    e.reads_extension =
        reinterpret_cast<ReadsExtensionEntry>(::dlsym(module, kReadsExtensionEntry));
    if (e.read_mesh_file == nullptr || e.reads_extension == nullptr) {
      e.failure = ::dlerror();
      e.read_mesh_file = nullptr;
      e.reads_extension = nullptr;
    }
    return e;
  }();
  return found;
}

}  // namespace

Result<MeshRead> read_mesh_file(const std::string& path) {
  const Entries& e = entries();
  if (e.read_mesh_file == nullptr) return Problem{"cannot be imported: " + e.failure};
  Result<MeshRead> read = Problem{"could not be imported"};
  e.read_mesh_file(path, read);
  return read;
}

bool reads_extension(std::string_view extension) {
  const Entries& e = entries();
  // Without the module any name could be a mesh: it is then refused with the module's reason.
  return e.reads_extension == nullptr || e.reads_extension(extension);
}

}  // namespace zel::import
