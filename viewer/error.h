#pragma once

#include <source_location>

namespace zel {

// The fatal exit: writes the message and a line end to standard output, ends with status 1.
[[noreturn]] void error(const char* message);

// The report of a failed check: "Assertion failed: CONDITION, file FILE, line LINE" and then
// "Abnormal program termination" on the error stream, and exit status 3. The place is the caller's.
[[noreturn]] void assertion_failed(const char* condition,
                                   std::source_location where = std::source_location::current());

}  // namespace zel
