/*
 * Reads the angle through real_number, with 0 and 180 both accepted.
 */
#include "cli/angle.h"

#include "cli/numbers.h"

namespace zel::cli {

std::optional<double> edge_angle(std::string_view word) {
  return real_number(word, 0, 180);
}

}  // namespace zel::cli
