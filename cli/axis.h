#pragma once

#include <optional>
#include <string_view>

// A mesh's up axis as both programs take it: --up.
namespace zel::cli {

// "+z", "-Y", "x" (meaning +x), case ignored: the axis's own name, "+x" to "-z". Nothing for any
// other word.
std::optional<std::string_view> axis_named(std::string_view word);

inline constexpr char kAxisExpected[] = "the axis is one of +x, -x, +y, -y, +z, -z";

}  // namespace zel::cli
