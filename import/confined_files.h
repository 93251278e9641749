#pragma once

// The file system the import library reads through: the mesh itself, and the files it refers to
// only where they lie in the mesh's folder or below it, opened through MeshFolder
// (import/confined_open.h). Each name refused is kept, so that the reader can say which reference
// kept the file from being read.
#include <assimp/IOSystem.hpp>

#include <optional>
#include <string>
#include <vector>

#include "import/confined_open.h"

namespace zel::import {

struct RefusedFile {
  std::string reference;  // as the mesh names it, relative to its folder: "../../etc/passwd"
  std::string why;        // "outside the mesh's folder", "not found", "not a regular file", ...
};

class ConfinedFiles : public Assimp::IOSystem {
 public:
  // The mesh at mesh_path and its folder; with an empty path, no file at all (a mesh in memory).
  // With mesh_text, the mesh's name opens that text in place of the file.
  explicit ConfinedFiles(std::string mesh_path, std::string mesh_text = "");

  using Assimp::IOSystem::Exists;
  using Assimp::IOSystem::Open;
  bool Exists(const char* name) const override;
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char* name, const char* mode = "rb") override;
  void Close(Assimp::IOStream* stream) override;

  // The references refused so far, each once, in the order asked for.
  const std::vector<RefusedFile>& refused() const { return refused_; }
  // The files other than the mesh that were opened.
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  struct Resolved {
    OpenedFile file;    // open when the name may be read
    bool mesh = false;  // the name is the mesh's own
    RefusedFile refusal;
  };
  // A name not found is tried once more percent-decoded, as glTF writes its URIs
  // ("a%20b.bin" for "a b.bin"); the refusal names the reference as the file has it.
  Resolved resolve(const std::string& name, bool decoded = false) const;
  void note_refusal(const RefusedFile& refusal) const;

  std::string mesh_path_;
  std::string mesh_text_;
  std::string folder_;  // the mesh's folder as its name gives it: "" for the current one
  std::optional<MeshFolder> beneath_;
  // Exists is const in the library's interface, and a name it refuses is kept all the same.
  mutable std::vector<RefusedFile> refused_;
  std::vector<std::string> opened_;
};

}  // namespace zel::import
