/*
 * Checks a mesh extension and returns a copy without its leading dot.
 */
#include "cli/extension.h"

#include <cctype>

namespace zel::cli {

std::optional<std::string> mesh_extension(std::string_view text) {
  if (text.starts_with('.')) text.remove_prefix(1);
  // Tested after the dot is gone, so "." alone is refused.
  if (text.empty() || text.size() > 16) return std::nullopt;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '.') return std::nullopt;
  }
  return std::string(text);
}

}  // namespace zel::cli
