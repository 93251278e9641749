#pragma once

// The import library's reader in a module of its own, zel_assimp.so beside zel_mesh.so, so that
// the mesh module maps assimp only for a file that our own readers do not take: mapping it costs
// some 5 MiB and its relocations.
#include <string>
#include <string_view>

#include "import/assimp_reader.h"

namespace zel::import {

// The module's entries: read_mesh_file and reads_extension of import/assimp_reader.h.
using ReadMeshFileEntry = void (*)(const std::string& path, Result<MeshRead>& read);
using ReadsExtensionEntry = bool (*)(std::string_view extension);
inline constexpr const char* kReadMeshFileEntry = "zel_assimp_read_mesh_file";
inline constexpr const char* kReadsExtensionEntry = "zel_assimp_reads_extension";
inline constexpr const char* kAssimpModuleName = "zel_assimp.so";

}  // namespace zel::import
