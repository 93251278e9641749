#pragma once

// The import library's error messages as sentences of ours: what follows "NAME: " in a refusal.
#include <string>
#include <string_view>

namespace zel::import {

// "Validation failed: aiMesh::mFaces[11]::mIndices[0] is out of range" becomes "has a face with a
// point it does not have"; "OBJ: Invalid face index." becomes "cannot be read as OBJ: invalid
// face index". Spaces are single, the library's own names of its structures become words, and the
// file's own name (path), which the refusal names already, is left out.
std::string library_sentence(std::string_view message, std::string_view path);

}  // namespace zel::import
