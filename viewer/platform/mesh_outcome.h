#pragma once

#include <string>

namespace zel {

// Meshes: a file the program imports into a model file's text before the viewer reads it. The
// program's mesh reader tells a mesh by its path; an imported mesh gives `text` and, when `faces`
// is given, the faces its lines are of (hidden::bytes_of), a refused one a `reason` in code page
// 437 (what is wrong, as a model file's fault says it, without the file's name).
enum class MeshOutcome { not_a_mesh, imported, refused };
using MeshReader = MeshOutcome (*)(const std::string& path, std::string& text, std::string& reason,
                                   std::string* faces);

}  // namespace zel
