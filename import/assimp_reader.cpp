#include "import/assimp_reader.h"

#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/LogStream.hpp>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <exception>
#include <fstream>
#include <optional>
#include <set>
#include <utility>

#include "import/assimp_cleanup.h"
#include "import/colours.h"
#include "import/confined_files.h"
#include "import/library_messages.h"
#include "import/mesh_module.h"
#include "import/package_parts.h"
#include "import/point_problem.h"
#include "import/whole_file.h"

namespace zel::import {

namespace {

// What the library logged as errors during one read: the first one tells why the library gave no
// scene when it gives no reason of its own.
struct ReadLog {
  std::string first_error;
  std::set<std::string> stand_in_materials;  // named in an OBJ file but defined nowhere
  // Files of geometry a scene names that the library could not read, and drew a stand-in for.
  std::vector<std::string> unread_objects;
};

ReadLog* current_log = nullptr;

constexpr std::string_view kMissingMaterial = "OBJ: failed to locate material ";
constexpr std::string_view kMissingMaterialEnd = ", creating new material";
constexpr std::string_view kNoObject = "OBJ: No object detected to attach a new mesh instance.";
constexpr std::string_view kUnreadObject = "LWS: Failed to read external file ";

class ErrorStream : public Assimp::LogStream {
 public:
  void write(const char* message) override {
    if (current_log == nullptr) return;
    std::string_view text = message;
    // "Error, T0: what\n": the severity and thread go.
    if (const std::size_t colon = text.find(": "); colon != std::string_view::npos) {
      text.remove_prefix(colon + 2);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (text.starts_with(kMissingMaterial) && text.ends_with(kMissingMaterialEnd)) {
      text.remove_prefix(kMissingMaterial.size());
      text.remove_suffix(kMissingMaterialEnd.size());
      current_log->stand_in_materials.emplace(text);
      return;
    }
    if (text == kNoObject) return;
    if (text.starts_with(kUnreadObject)) {
      current_log->unread_objects.emplace_back(text.substr(kUnreadObject.size()));
      return;
    }
    if (current_log->first_error.empty()) current_log->first_error = text;
  }
};

void attach_log() {
  static const bool attached = [] {
    Assimp::DefaultLogger::create("", Assimp::Logger::NORMAL, 0);
    Assimp::DefaultLogger::get()->attachStream(new ErrorStream, Assimp::Logger::Err);
    return true;
  }();
  (void)attached;
}

// The library's own checks run after what zel does not draw is dropped (drop_undrawn).
constexpr unsigned kSteps = 0;

class SceneReader {
 public:
  SceneReader(const aiScene& scene, const ReadLog& log) : scene_(scene), log_(log) {}

  ReadDraft read() {
    ReadDraft out;
    read_materials(out.mesh);
    file_colours_.emplace(out.mesh.materials);
    if (scene_.mRootNode == nullptr) {
      out.problem = "holds no scene";
      return out;
    }
    // The node tree, walked without recursion so that no depth of nesting can end the stack.
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> nodes{
        {scene_.mRootNode, scene_.mRootNode->mTransformation}};
    while (!nodes.empty() && out.problem.empty()) {
      const auto [node, transform] = nodes.back();
      nodes.pop_back();
      for (unsigned k = 0; k < node->mNumMeshes && out.problem.empty(); ++k) {
        const unsigned m = node->mMeshes[k];
        if (m >= scene_.mNumMeshes || scene_.mMeshes[m] == nullptr) {
          out.problem = "names a mesh it does not have";
        } else {
          out.problem = add_mesh(*scene_.mMeshes[m], transform, out.mesh);
        }
      }
      for (unsigned k = node->mNumChildren; k-- > 0;) {
        const aiNode* child = node->mChildren[k];
        if (child != nullptr) nodes.emplace_back(child, transform * child->mTransformation);
      }
    }
    return out;
  }

 private:
  void read_materials(Mesh& mesh) const {
    for (unsigned k = 0; k < scene_.mNumMaterials; ++k) {
      const aiMaterial* material = scene_.mMaterials[k];
      Material ours;
      aiString name;
      aiColor4D diffuse;
      if (material != nullptr && material->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == AI_SUCCESS) {
        const bool named = material->Get(AI_MATKEY_NAME, name) == AI_SUCCESS && name.length > 0;
        const std::string text = named ? name.C_Str() : "";
        // The library's own stand-ins: its default material, one for each material an OBJ file
        // names but does not define, and an unnamed one of a reader's default grey (0.6 for
        // OBJ, 0.5 for X).
        const bool grey = diffuse.r == diffuse.g && diffuse.g == diffuse.b &&
                          (diffuse.r == 0.6f || diffuse.r == 0.5f);
        const bool stand_in = text == AI_DEFAULT_MATERIAL_NAME ||
                              log_.stand_in_materials.count(text) != 0 || (!named && grey);
        if (!stand_in && std::isfinite(diffuse.r) && std::isfinite(diffuse.g) &&
            std::isfinite(diffuse.b)) {
          ours.diffuse = Rgb{diffuse.r, diffuse.g, diffuse.b};
        }
      }
      mesh.materials.push_back(ours);
    }
  }

  // The face's colour from its corners' colours, times its material's diffuse colour.
  uint32_t corner_colour(const aiMesh& in, const aiFace& face, const Mesh& mesh) {
    Rgb sum;
    for (unsigned i = 0; i < face.mNumIndices; ++i) {
      const aiColor4D& c = in.mColors[0][face.mIndices[i]];
      sum.r += c.r;
      sum.g += c.g;
      sum.b += c.b;
    }
    const double n = face.mNumIndices;
    Rgb colour{sum.r / n, sum.g / n, sum.b / n};
    if (in.mMaterialIndex < mesh.materials.size()) {
      if (const auto& diffuse = mesh.materials[in.mMaterialIndex].diffuse) {
        colour = {colour.r * diffuse->r, colour.g * diffuse->g, colour.b * diffuse->b};
      }
    }
    return file_colours_->material_of(colour);
  }

  std::string add_mesh(const aiMesh& in, const aiMatrix4x4& t, Mesh& mesh) {
    if (in.mNumVertices > 0 && in.mVertices == nullptr) return "has a mesh without points";
    const std::size_t base = mesh.points.size();
    if (base + in.mNumVertices > UINT32_MAX) return "has more than 4294967295 points";
    mesh.points.reserve(base + in.mNumVertices);
    for (unsigned k = 0; k < in.mNumVertices; ++k) {
      const aiVector3D& v = in.mVertices[k];
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
        return non_finite_point_problem(v.x, v.y, v.z);
      }
      double p[3];
      for (int row = 0; row < 3; ++row) {
        p[row] = static_cast<double>(t[row][0]) * v.x + static_cast<double>(t[row][1]) * v.y +
                 static_cast<double>(t[row][2]) * v.z + t[row][3];
        if (!(std::fabs(p[row]) <= FLT_MAX)) {
          return "has a point beyond the range of 32-bit reals after its node's transform";
        }
      }
      mesh.points.push_back(
          {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
    }
    const bool coloured = in.mColors[0] != nullptr;
    std::vector<uint32_t> list;
    for (unsigned f = 0; f < in.mNumFaces && in.mFaces != nullptr; ++f) {
      const aiFace& face = in.mFaces[f];
      if (face.mNumIndices < 2) continue;
      if (face.mIndices == nullptr) return "has a face without points";
      list.clear();
      for (unsigned i = 0; i < face.mNumIndices; ++i) {
        if (face.mIndices[i] >= in.mNumVertices) return "has a face with a point it does not have";
        list.push_back(static_cast<uint32_t>(base + face.mIndices[i]));
      }
      const uint32_t material = coloured ? corner_colour(in, face, mesh) : in.mMaterialIndex;
      if (list.size() == 2) {
        mesh.polylines.add(list, material);
      } else {
        mesh.polygons.add(list, material);
      }
    }
    return "";
  }

  const aiScene& scene_;
  const ReadLog& log_;
  std::optional<ColourMaterials> file_colours_;
};

std::string quoted(const std::string& reference) {
  return "\"" + reference + "\"";
}

// The refusal of a file the library could not read because of a file it refers to.
std::string reference_problem(const RefusedFile& r) {
  if (r.why == "outside the mesh's folder")
    return "refers to " + quoted(r.reference) + ", " + r.why;
  return "refers to " + quoted(r.reference) + ", which is " + r.why;
}

// The note of an OBJ file that was read although its material file was not: one note for the
// material file and the library's second try (the mesh's own name with ".mtl"), and none when
// either was read. Other formats refer to files of what zel does not draw (animations, textures),
// which need no note.
std::vector<Note> material_notes(const ConfinedFiles& files) {
  if (files.refused().empty() || !files.opened().empty()) return {};
  const RefusedFile& r = files.refused().front();
  return {material_note(r.reference, r.why)};
}

// The refusal of a scene that names a file of its geometry the library could not read (which it
// draws as a stand-in of its own): the file's refusal by the mesh's folder, where it was refused.
std::string unread_object_problem(const std::string& reference, const ConfinedFiles& files) {
  for (const RefusedFile& r : files.refused()) {
    if (r.reference == reference) return reference_problem(r);
  }
  return "refers to " + quoted(reference) + ", which cannot be read";
}

// Why the library gave no scene: a file it refers to that was not opened (but an OBJ file's
// material file, which only loses colours), else its own message as our sentence.
std::string why_unread(std::string message, const ReadLog& log, const ConfinedFiles& files,
                       const std::string& path, bool obj) {
  if (!obj && !files.refused().empty()) return reference_problem(files.refused().front());
  if (message.empty()) message = log.first_error;
  if (message == "std::bad_alloc") return kNeedsMoreMemory;
  return library_sentence(message, path);
}

// Where a Collada document says which way is up: in its asset, which comes first.
constexpr std::size_t kColladaHead = 64 * 1024;

std::string head_of_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string head(kColladaHead, '\0');
  file.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
  return head;
}

// The scene's points put back in the file's own axes, and the up axis the file says they have.
// The library turns every 3DS file's z to its y (its root node rotated a quarter turn about x);
// it is told to leave Collada's up_axis alone (read here from the document's head), and gives
// FBX's as the scene's metadata.
std::optional<Up> to_file_axes(aiScene& scene, std::string_view extension,
                               std::string_view collada_head) {
  const auto is = [&](std::string_view name) { return ends_in_extension(extension, name); };
  if ((is("3ds") || is("prj")) && scene.mRootNode != nullptr) {
    const aiMatrix4x4 z_to_y_undone(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
    scene.mRootNode->mTransformation = z_to_y_undone * scene.mRootNode->mTransformation;
  }
  if (is("dae")) return collada_up_axis(collada_head);
  int32_t axis = 0;
  int32_t sign = 0;
  if (scene.mMetaData != nullptr && scene.mMetaData->Get("UpAxis", axis) &&
      scene.mMetaData->Get("UpAxisSign", sign)) {
    return up_of_axis(axis, sign);
  }
  return std::nullopt;
}

// Reads with a fresh importer, our file system and our log; `read` is the importer's call, of a
// file of this extension.
template <typename Read>
Result<MeshRead> read_with(const std::string& path, std::string_view extension,
                           std::string_view head, Read read, std::string mesh_text = "") {
  attach_log();
  ReadLog log;
  current_log = &log;
  ReadDraft out;
  try {
    Assimp::Importer importer;
    importer.SetPropertyBool(AI_CONFIG_IMPORT_COLLADA_IGNORE_UP_DIRECTION, true);
    auto* files = new ConfinedFiles(path, std::move(mesh_text));
    importer.SetIOHandler(files);  // the importer owns it from here
    const aiScene* scene = read(importer);
    std::optional<Up> up;
    if (scene != nullptr) {
      // The library hands the scene to its own steps to change in place, as here.
      up = to_file_axes(*const_cast<aiScene*>(scene), extension, head);
      drop_undrawn(*const_cast<aiScene*>(scene));
      if (scene->mNumMeshes == 0) {
        out.problem = "has no faces or lines to draw";
        scene = nullptr;
      } else {
        scene = importer.ApplyPostProcessing(aiProcess_ValidateDataStructure);
      }
    }
    const bool obj = ends_in_extension(path, "obj");
    if (scene != nullptr && !log.unread_objects.empty()) {
      out.problem = unread_object_problem(log.unread_objects.front(), *files);
    } else if (scene != nullptr) {
      out = SceneReader(*scene, log).read();
      out.up = up;
      if (obj) out.notes = material_notes(*files);
      out.files = files->read();
    } else if (out.problem.empty()) {
      out.problem = why_unread(importer.GetErrorString(), log, *files, path, obj);
    }
  } catch (const std::bad_alloc&) {
    out = ReadDraft{};
    out.problem = kNeedsMoreMemory;
  } catch (const std::exception& e) {
    out = ReadDraft{};
    out.problem = library_sentence(e.what(), path);
  }
  current_log = nullptr;
  if (out.problem == "std::bad_alloc") out.problem = kNeedsMoreMemory;
  return std::move(out).result();
}

}  // namespace

// The name of the material of an OBJ file's faces that come before any "usemtl": one no file
// defines, which the library makes a stand-in for.
constexpr const char* kNoMaterial = "zel-no-material";

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.remove_prefix(1);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) {
    line.remove_suffix(1);
  }
  return line;
}

// Whether an OBJ text has a face, line or point after an "mtllib" and before the next "usemtl":
// the library gives those the last material of the material file, not the one in use.
bool has_faces_after_mtllib(std::string_view text) {
  bool after_mtllib = false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimmed(text.substr(at, end - at));
    at = end + 1;
    if (line.starts_with("mtllib")) {
      after_mtllib = true;
    } else if (line.starts_with("usemtl")) {
      after_mtllib = false;
    } else if (after_mtllib && line.size() > 1 &&
               (line[0] == 'f' || line[0] == 'l' || line[0] == 'p') &&
               (line[1] == ' ' || line[1] == '\t')) {
      return true;
    }
  }
  return false;
}

// The OBJ text with a "usemtl" after each "mtllib" that names the material in use before it (none
// at first), so that the library keeps it; empty when has_faces_after_mtllib says the text needs
// none.
std::string with_material_kept(std::string_view text) {
  if (!has_faces_after_mtllib(text)) return "";
  std::string out;
  out.reserve(text.size() + 64);
  std::string in_use = kNoMaterial;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimmed(text.substr(at, end - at));
    out.append(text.substr(at, end - at)).append("\n");
    at = end + 1;
    if (line.starts_with("usemtl") && line.size() > 7) {
      in_use = trimmed(line.substr(6));
    } else if (line.starts_with("mtllib")) {
      out.append("usemtl ").append(in_use).append("\n");
    }
  }
  return out;
}

Result<MeshRead> read_mesh_file(const std::string& path) {
  const auto read = [&path](Assimp::Importer& importer) { return importer.ReadFile(path, kSteps); };
  if (ends_in_extension(path, "3mf")) {
    if (const Result<void> parts = check_package_file(path); !parts) return parts.problem();
  }
  if (ends_in_extension(path, "obj")) {
    // The mesh's name opens the text with_material_kept makes.
    const Result<std::string> whole = whole_file(path);
    std::string text = whole.ok() ? with_material_kept(whole.value()) : "";
    if (!text.empty()) return read_with(path, path, "", read, std::move(text));
  }
  return read_with(path, path, ends_in_extension(path, "dae") ? head_of_file(path) : "", read);
}

Result<MeshRead> read_mesh_bytes(std::span<const unsigned char> bytes, std::string_view extension) {
  if (extension.starts_with('.')) extension.remove_prefix(1);
  const std::string hint(extension);
  if (bytes.empty()) return Problem{"is empty"};
  if (ends_in_extension("." + hint, "3mf")) {
    if (const Result<void> parts = check_package_bytes(bytes); !parts) return parts.problem();
  }
  const std::string_view head(reinterpret_cast<const char*>(bytes.data()),
                              std::min(bytes.size(), kColladaHead));
  return read_with("", "." + hint, head, [&](Assimp::Importer& importer) {
    return importer.ReadFileFromMemory(bytes.data(), bytes.size(), kSteps, hint.c_str());
  });
}

bool reads_extension(std::string_view extension) {
  static const std::set<std::string> extensions = [] {
    Assimp::Importer importer;
    std::string list;  // "*.3ds;*.obj;..."
    importer.GetExtensionList(list);
    std::set<std::string> names;
    std::size_t start = 0;
    while (start < list.size()) {
      std::size_t end = list.find(';', start);
      if (end == std::string::npos) end = list.size();
      std::string name = list.substr(start, end - start);
      if (name.starts_with("*.")) name.erase(0, 2);
      if (!name.empty()) names.insert(lower_case(name));
      start = end + 1;
    }
    return names;
  }();
  if (extension.starts_with('.')) extension.remove_prefix(1);
  return extensions.count(lower_case(extension)) != 0;
}

}  // namespace zel::import
