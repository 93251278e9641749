#pragma once

#include <optional>
#include <string_view>

// The angle between two faces under which their edge is not drawn, as both programs take it:
// --angle.
namespace zel::cli {

// Degrees from 0 to 180, a real as real_number reads it ("12.5", "+30"). Nothing for any other
// word.
std::optional<double> edge_angle(std::string_view word);

inline constexpr char kAngleExpected[] = "degrees from 0 to 180";

}  // namespace zel::cli
