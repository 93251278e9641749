#pragma once

// The file system the import library reads through: the files of the mesh's folder as MeshFolder
// (import/mesh_folder.h) opens them. Each name refused is kept, so that the reader can say which
// reference kept the file from being read.
#include <assimp/IOSystem.hpp>

#include "import/mesh_folder.h"

#include <string>
#include <vector>

namespace zel::import {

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
  void note_refusal(const RefusedFile& refusal) const;

  MeshFolder folder_;
  std::string mesh_text_;
  // Exists is const in the library's interface, and a name it refuses is kept all the same.
  mutable std::vector<RefusedFile> refused_;
  std::vector<std::string> opened_;
};

}  // namespace zel::import
