// The entries of the import library's module, zel_assimp.so: the names the mesh module looks up.
#include "import/assimp_module.h"

#include <exception>
#include <type_traits>

extern "C" __attribute__((visibility("default"))) void zel_assimp_read_mesh_file(
    const std::string& path, zel::import::Result<zel::import::MeshRead>& read) {
  try {
    read = zel::import::read_mesh_file(path);
  } catch (const std::exception& e) {
    // Nothing may cross the module's edge but its answer.
    read = zel::import::Problem{std::string("could not be imported: ") + e.what()};
  }
}

extern "C" __attribute__((visibility("default"))) bool zel_assimp_reads_extension(
    std::string_view extension) {
  try {
    return zel::import::reads_extension(extension);
  } catch (const std::exception&) {
    return false;
  }
}

static_assert(std::is_same_v<decltype(&zel_assimp_read_mesh_file), zel::import::ReadMeshFileEntry>);
static_assert(
    std::is_same_v<decltype(&zel_assimp_reads_extension), zel::import::ReadsExtensionEntry>);
