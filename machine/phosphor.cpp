#include "machine/phosphor.h"

#include <cstddef>

namespace zel::machine {

namespace {

struct Row {
  std::string_view name;
  uint32_t colour;
};

// White is the plain FFFFFF the two-colour modes always had. The three tubes are the standard
// phosphor types at their published CIE 1931 chromaticities (EIA TEP116 registrations, as listed
// in RCA's phosphor data and HP Application Note 115): P4 x 0.270 y 0.300 (the sulfide blend of
// black-and-white television), P1 x 0.218 y 0.712 (willemite), P3 x 0.523 y 0.469 (zinc beryllium
// silicate). Each chromaticity, at full brightness, in sRGB: P1 lies outside the sRGB gamut, so
// white is added in linear light until no primary is negative; the brightest primary is then
// scaled to 1 and the result encoded with the sRGB curve.
constexpr Row kRows[] = {
    {"white", 0xFFFFFF},
    {"paperwhite", 0xBAE5FF},
    {"green", 0x00FF85},
    {"amber", 0xFFAD00},
};
static_assert(std::size(kRows) == kPhosphors.size());

const Row& row_of(Phosphor phosphor) {
  return kRows[static_cast<size_t>(phosphor)];
}

}  // namespace

uint32_t phosphor_colour(Phosphor phosphor) {
  return row_of(phosphor).colour;
}

std::string_view phosphor_name(Phosphor phosphor) {
  return row_of(phosphor).name;
}

std::optional<Phosphor> phosphor_named(std::string_view name) {
  for (Phosphor p : kPhosphors) {
    if (phosphor_name(p) == name) return p;
  }
  return std::nullopt;
}

Phosphor next_phosphor(Phosphor phosphor) {
  return kPhosphors[(static_cast<size_t>(phosphor) + 1) % kPhosphors.size()];
}

}  // namespace zel::machine
