#pragma once

#include <optional>
#include <string>
#include <string_view>

// The kind of mesh on standard input, named as a file's extension: --input-format.
namespace zel::cli {

// "stl", ".STL", "mesh.xml": the extension without its dot, as given (the import ignores case);
// letters, digits and inner dots, at most 16 characters. Nothing for anything else.
std::optional<std::string> mesh_extension(std::string_view text);

inline constexpr char kExtensionExpected[] = "a mesh file's extension, such as stl or obj";

}  // namespace zel::cli
