#pragma once

// What a mesh reader gives: the mesh as the file has it and what the user should know of it, or
// the problem that refuses the file (import/result.h).
#include <string>
#include <utility>
#include <vector>

#include "import/mesh.h"
#include "import/result.h"
#include "import/whole_file.h"

namespace zel::import {

struct MeshRead {
  Mesh mesh;                // the points in the file's own axes (after the scene's transforms)
  std::vector<Note> notes;  // a missing material file
  // The files other than the mesh that were read, named from the mesh's folder as its name gives
  // it ("models/k.mtl"), each once.
  std::vector<std::string> files;
};

// The problem of a reader that ran out of memory: the import then says the bound it met.
inline constexpr const char* kNeedsMoreMemory = "needs more memory than it may have";

// The note of a material file that was not read, with the confinement's reason (a name of
// import/confined_open.h, or the system's).
Note material_note(const std::string& reference, const std::string& why);

// The mesh of the whole file at path as read_text reads its text, or why the file could not be
// read.
template <typename ReadText>
Result<MeshRead> read_whole_file(const std::string& path, ReadText read_text) {
  const Result<std::string> file = whole_file(path);
  if (!file.ok()) return file.problem();
  return read_text(file.value());
}

}  // namespace zel::import
