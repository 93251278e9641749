#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zel::machine {

// The screen of the monitor on a two-colour mode (CGA 640x200 and Hercules): what colour a pixel
// that is on glows in. The other modes have colour monitors and do not change.
enum class Phosphor { white, paperwhite, green, amber };

inline constexpr std::array<Phosphor, 4> kPhosphors = {Phosphor::white, Phosphor::paperwhite,
                                                       Phosphor::green, Phosphor::amber};

// 0xRRGGBB of a pixel that is on.
uint32_t phosphor_colour(Phosphor phosphor);

// The lower-case name, as the command line takes it: white, paperwhite, green, amber.
std::string_view phosphor_name(Phosphor phosphor);
std::optional<Phosphor> phosphor_named(std::string_view name);

// The next one in the order above, the last followed by the first.
Phosphor next_phosphor(Phosphor phosphor);

}  // namespace zel::machine
