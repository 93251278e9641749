#pragma once

namespace zel {

// The fatal exit: writes the message and a line end to standard output, ends with status 1.
[[noreturn]] void error(const char* message);

// The report of a failed check: "Assertion failed: CONDITION, file FILE, line LINE" and then
// "Abnormal program termination" on the error stream, and exit status 3. The place is the caller's:
// the compiler's builtins give it as default arguments (std::source_location is not there in every
// compiler this builds with).
[[noreturn]] void assertion_failed(const char* condition, const char* file = __builtin_FILE(),
                                   int line = __builtin_LINE());

}  // namespace zel
