#pragma once

// The mesh import in a module of its own, zel_mesh.so, so that zel loads it only for a name that
// could be a mesh; the import library's reader is in another, zel_assimp.so, which this one loads
// only for a file our own readers do not take: linking assimp costs every process start some 5 ms.
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/model_bytes.h"

namespace zel::import {

// The text with its ASCII capitals in lower case: names and extensions are compared case-blind.
inline std::string lower_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Whether the text is word (given in lower case), case ignored.
inline bool is_word_ignoring_case(std::string_view text, std::string_view word) {
  return text.size() == word.size() && lower_case(text) == word;
}

// Whether the name ends in a dot and extension (given in lower case), case ignored: the readers of
// our own are chosen by it.
inline bool ends_in_extension(std::string_view path, std::string_view extension) {
  if (path.size() <= extension.size() || path[path.size() - extension.size() - 1] != '.') {
    return false;
  }
  return is_word_ignoring_case(path.substr(path.size() - extension.size()), extension);
}

// A name that is a model file's, never a mesh's: no extension, or .zel or .dat (case ignored).
// Told from the name alone, so that zel loads the module for no model file.
inline bool is_model_file_name(std::string_view path) {
  return std::filesystem::path(path).extension().empty() || ends_in_extension(path, "zel") ||
         ends_in_extension(path, "dat");
}

enum class MeshAnswer { not_a_mesh, imported, refused };

// What the program asks of the import.
struct MeshRequest {
  double angle = 1.0;  // of the feature edges, in degrees
  std::string up;      // the mesh's up axis ("+z", as zelimport's --up); empty: its format's
  // Hidden lines are on: a mesh with no edge at the angle is drawn as its outline alone.
  bool outline_alone = false;
  // A page's hidden lines are dashed: its dashes run along the mesh's strokes, so a full mesh's
  // lines come as the fewest strokes; any other page joins them again itself and takes cheaper
  // ones.
  bool dashed = false;
  // Asked about ten times a second while the mesh is imported: false stops the import at once.
  std::function<bool()> keep_waiting;
};

// What the module gives of a mesh it imported.
struct MeshImported {
  std::string text;                // the model file's
  std::string faces;               // hidden::bytes_of
  std::vector<std::string> notes;  // each after the file's name: a missing material file
  std::vector<std::string> files;  // the other files it read ("models/k.mtl")
};

// The module's entry: whether the file at path is a mesh by its name, and if so what its import
// gives, or why it is refused; the notes and the reason follow the file's name, which the caller
// puts before them as it names the file. Imported with the default options and bounds but the
// request's.
using ImportMeshEntry = MeshAnswer (*)(const std::string& path, const MeshRequest& request,
                                       MeshImported& imported, std::string& reason);
inline constexpr const char* kImportMeshEntry = "zel_import_mesh";

// The module's entry for a drawing (a plotter's page): the mesh at path at its full resolution,
// its drawing's model (colours the file colours), with the notes of its import
// and the other files it read, or why it is refused (after the file's name). not_a_mesh for a
// name that is no mesh's.
using FullMeshEntry = MeshAnswer (*)(const std::string& path, const MeshRequest& request,
                                     drawing::Model& model, std::vector<std::string>& notes,
                                     std::vector<std::string>& files, std::string& reason);
inline constexpr const char* kFullMeshEntry = "zel_import_full_mesh";

}  // namespace zel::import
