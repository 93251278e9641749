#pragma once

#include <string_view>

namespace zel::picture {

// Writes every byte to the descriptor, going on after a short write or an interrupted one. On
// failure returns false with errno set (EIO where write returned 0).
bool write_all(int fd, std::string_view bytes);

}  // namespace zel::picture
