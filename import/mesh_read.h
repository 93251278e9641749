#pragma once

// What a mesh reader gives: the mesh as the file has it and what the user should know of it, or
// the problem that refuses the file (import/result.h).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "import/axes.h"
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
  // The up axis the file says its points have (Collada's up_axis, FBX's UpAxis and its sign);
  // nothing where it says none, for its format's rule.
  std::optional<Up> up = std::nullopt;
};

// The problem of a reader that ran out of memory: the import then says the bound it met.
inline constexpr const char* kNeedsMoreMemory = "needs more memory than it may have";

// The note of a material file that was not read, with the confinement's reason (a name of
// import/confined_open.h, or the system's).
Note material_note(const std::string& reference, const std::string& why);

// A reader's work while it reads: the mesh so far, and the problem once there is one.
struct ReadDraft {
  Mesh mesh;
  std::vector<Note> notes;
  std::vector<std::string> files;
  std::optional<Up> up = std::nullopt;
  std::string problem;

  Result<MeshRead> result() && {
    if (!problem.empty()) return Problem{std::move(problem)};
    return MeshRead{std::move(mesh), std::move(notes), std::move(files), up};
  }
};

// The mesh of the whole file at path as read_text reads its text, or why the file could not be
// read.
template <typename ReadText>
Result<MeshRead> read_whole_file(const std::string& path, ReadText read_text) {
  const Result<std::string> file = whole_file(path);
  if (!file.ok()) return file.problem();
  return read_text(file.value());
}

}  // namespace zel::import
