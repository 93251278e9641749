#pragma once

namespace zel {

// The fatal exit: writes the message and a line end to standard output, ends with status 1.
[[noreturn]] void error(const char* message);

}  // namespace zel
