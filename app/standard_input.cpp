#include "app/standard_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "app/mesh_reader.h"

namespace zel::app {

namespace {

// More than any model file or mesh zel can show needs: a larger input is surely not one.
constexpr size_t kMostBytes = size_t{1} << 30;

struct Kept {
  MeshOutcome read = MeshOutcome::imported;
  std::string text;        // the model file's text
  std::string reason;      // why a mesh was refused
  std::string faces = {};  // a mesh's faces
  bool model_file = true;  // the text is a model file's, not an imported mesh's
  // For a page, the mesh at its full resolution instead; the read is its.
  std::optional<drawing::Model> full = {};
};
std::optional<Kept>& kept() {
  static std::optional<Kept> input;
  return input;
}

bool read_all(std::string& bytes, std::string& reason) {
  char block[65536];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, block, sizeof block);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      reason = std::strerror(errno);
      return false;
    }
    if (bytes.size() + static_cast<size_t>(n) > kMostBytes) {
      reason = "it holds more than 1 GiB";
      return false;
    }
    bytes.append(block, static_cast<size_t>(n));
  }
}

// The bytes as a file of their kind in a folder of its own, which the import may read (it
// reads nothing outside the mesh's folder), then gone.
Kept imported(const std::string& bytes, const std::string& extension, bool full) {
  Kept k;
  std::error_code ignored;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(ignored);
  std::string folder =
      (temporary.empty() ? std::filesystem::path("/tmp") : temporary) / "zel-standard-input.XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) {
    k.read = MeshOutcome::refused;
    k.reason = std::string("cannot be imported: no temporary folder: ") + std::strerror(errno);
    return k;
  }
  const std::string path = folder + "/standard-input." + extension;
  {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      k.read = MeshOutcome::refused;
      k.reason = "cannot be imported: the temporary copy could not be written";
    }
  }
  if (k.reason.empty() && full) {
    drawing::Model model;
    k.read = read_full_mesh(path, model, k.reason, "-");
    k.model_file = false;
    if (k.read != MeshOutcome::not_a_mesh) k.full = std::move(model);
    if (k.read == MeshOutcome::not_a_mesh) k = Kept{MeshOutcome::imported, bytes, {}};
  } else if (k.reason.empty()) {
    k.read = read_mesh_as(path, "-", k.text, k.reason, &k.faces);
    k.model_file = false;
    // A kind the import does not read (zel, dat, txt) is a model file, as a name of it would be.
    if (k.read == MeshOutcome::not_a_mesh) k = Kept{MeshOutcome::imported, bytes, {}};
  }
  std::filesystem::remove_all(folder, ignored);
  return k;
}

// Whether the bytes could be a model file: its first word is the point count, a whole number.
// Anything else (a mesh's "solid", "v", "ply", a binary header) cannot be one.
bool could_be_a_model_file(std::string_view bytes) {
  const std::size_t start = bytes.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return true;  // the loader says what is missing
  std::string_view word = bytes.substr(start);
  word = word.substr(0, word.find_first_of(" \t\r\n"));
  if (word.starts_with('+') || word.starts_with('-')) word.remove_prefix(1);
  return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool take_standard_input(const std::string& mesh_extension, std::string& reason, bool full) {
  std::string bytes;
  if (!read_all(bytes, reason)) return false;
  if (!mesh_extension.empty()) {
    kept() = imported(bytes, mesh_extension, full);
  } else if (could_be_a_model_file(bytes)) {
    kept() = Kept{MeshOutcome::imported, std::move(bytes), {}};
  } else {
    kept() = Kept{MeshOutcome::refused,
                  {},
                  "not a model file; a mesh on standard input needs "
                  "--input-format EXT (stl, obj, ...)",
                  {},
                  false};
  }
  return true;
}

MeshOutcome read_full_model_source(const std::string& path, drawing::Model& model,
                                   std::string& reason) {
  if (path == "-") {
    if (!kept() || !kept()->full) return MeshOutcome::not_a_mesh;
    model = *kept()->full;
    reason = kept()->reason;
    return kept()->read;
  }
  return read_full_mesh(path, model, reason);
}

MeshOutcome read_model_source(const std::string& path, std::string& text, std::string& reason,
                              std::string* faces) {
  if (path == "-" && kept()) {
    if (kept()->model_file) note_model_file("-");
    text = kept()->text;
    reason = kept()->reason;
    if (faces != nullptr) *faces = kept()->faces;
    return kept()->read;
  }
  return read_mesh(path, text, reason, faces);
}

}  // namespace zel::app
