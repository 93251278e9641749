#pragma once

// A mesh at its full resolution, for a drawing in real numbers (a plotter's page): read and welded
// as the import reads it, its lines by the --angle rule as the fewest strokes, its faces with
// their colours, and nothing simplified: the viewer's limits are the screen's, not the page's.
#include <string>
#include <string_view>
#include <vector>

#include "drawing/model_bytes.h"
#include "import/bounded_run.h"
#include "import/import.h"
#include "import/mesh.h"

namespace zel::import {

// Imported when problem is empty.
struct FullMeshResult {
  drawing::Model model;            // the drawing's model, its colours the file colours
  std::string problem;             // why not, after the file's name
  std::vector<std::string> notes;  // what the user should know, each after the file's name
  // The files other than the mesh that were read ("models/k.mtl"): no output may replace one.
  std::vector<std::string> files;
};

// The drawing's model of a welded mesh in zel's axes: its points as they are; a line record with
// colour 0 where each stroke of its feature edges starts (the fewest strokes, or chains without
// options.fewest_strokes) and one per edge in the colour of the
// edge's material (colours[material], kPlainColour past the end; every colour options.colour when
// given); each face in its material's colour. A mesh without an edge at the angle is refused
// unless options.lines_optional (then its outline alone is the drawing). The problem does not name
// the file.
FullMeshResult full_mesh_model(Mesh&& mesh, const ImportOptions& options);

// The same of the mesh file at path, read and welded as the import reads it, in this process (the
// page's import worker, which the page bounds). Out of memory it
// throws std::bad_alloc.
FullMeshResult full_mesh_here(const std::string& path, const ImportOptions& options = {});

// The same, read in a child process within the bounds.
FullMeshResult full_mesh_file(const std::string& path, const ImportOptions& options = {},
                              const Bounds& bounds = {});

// The child's answer of a result, as full_mesh_file has it sent on the pipe; the result is used up.
std::string answer_of(FullMeshResult&& r);

// The result of an answer as full_mesh_file reads it from the pipe, given `piece` bytes at a time
// (at least 1): "could not be imported" unless it is an answer_of whole, with no array larger than
// most_bytes.
FullMeshResult result_of_answer(std::string_view answer, std::size_t piece,
                                std::size_t most_bytes = Bounds{}.memory);

}  // namespace zel::import
