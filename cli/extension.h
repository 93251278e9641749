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

// What --input-format given with a file says after the option's name.
inline constexpr char kForStandardInput[] = "is for a mesh read from standard input, given as '-'";

}  // namespace zel::cli
