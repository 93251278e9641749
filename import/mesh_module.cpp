// The entry of the mesh module, zel_mesh.so: the one name the program looks up in it.
#include "import/mesh_module.h"
#include "import/full_mesh.h"
#include "import/import.h"

#include <type_traits>

// C linkage keeps the symbol's name unmangled, so that looking up kImportMeshEntry finds it, and
// default visibility exports it from the module. Only a successful import writes to imported, and
// only a refusal writes to reason.
extern "C" __attribute__((visibility("default"))) zel::import::MeshAnswer zel_import_mesh(
    const std::string& path, const zel::import::MeshRequest& request,
    zel::import::MeshImported& imported, std::string& reason) {
  using zel::import::MeshAnswer;
  // Decided from the name before any import starts; neither output is touched.
  if (!zel::import::is_mesh_name(path)) return MeshAnswer::not_a_mesh;
  zel::import::ImportOptions options;
  options.angle = request.angle;
  options.up = zel::import::up_named(request.up);
  zel::import::Bounds bounds;
  bounds.keep_waiting = request.keep_waiting;
  // Asks for the faces that are handed over below beside the model's text.
  options.faces = true;
  options.lines_optional = request.outline_alone;
  zel::import::ImportResult result = zel::import::import_mesh_file(path, options, bounds);
  if (!result.ok()) {
    reason = result.problem().sentence;
    return MeshAnswer::refused;
  }
  imported.text = std::move(result->model);
  imported.faces = std::move(result->faces);
  imported.notes = std::move(result->notes);
  imported.files = std::move(result->files);
  return MeshAnswer::imported;
}

// An unmangled symbol carries no parameter types, so a signature that drifted from the pointer
// type callers use would still be found by name. This makes such a change fail the build instead.
static_assert(std::is_same_v<decltype(&zel_import_mesh), zel::import::ImportMeshEntry>);

// Gives a drawing::Model rather than a model file's text, and passes on request.dashed, which the
// other entry does not read.
extern "C" __attribute__((visibility("default"))) zel::import::MeshAnswer zel_import_full_mesh(
    const std::string& path, const zel::import::MeshRequest& request, zel::drawing::Model& model,
    std::vector<std::string>& notes, std::vector<std::string>& files, std::string& reason) {
  using zel::import::MeshAnswer;
  if (!zel::import::is_mesh_name(path)) return MeshAnswer::not_a_mesh;
  zel::import::ImportOptions options;
  options.angle = request.angle;
  options.up = zel::import::up_named(request.up);
  options.lines_optional = request.outline_alone;
  options.fewest_strokes = request.dashed;
  zel::import::Bounds bounds;
  bounds.keep_waiting = request.keep_waiting;
  zel::import::FullMeshResult result = zel::import::full_mesh_file(path, options, bounds);
  // Here a refusal is a non-empty problem; model, notes and files are left as the caller passed
  // them.
  if (!result.problem.empty()) {
    reason = std::move(result.problem);
    return MeshAnswer::refused;
  }
  model = std::move(result.model);
  notes = std::move(result.notes);
  files = std::move(result.files);
  return MeshAnswer::imported;
}

static_assert(std::is_same_v<decltype(&zel_import_full_mesh), zel::import::FullMeshEntry>);
