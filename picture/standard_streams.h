#pragma once

// The standard streams of a program that writes files or standard output: the names that mean
// standard output, and descriptors 0 to 2 made safe to use when the caller left them closed.
#include <string_view>

namespace zel::picture {

// "-", and the names the system gives standard output (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1): each means the descriptor itself, a pipe or a file, never a file to replace
// by that name (which would follow the link to pipe:[...], or to a file's old name).
inline bool is_standard_output_name(std::string_view name) {
  return name == "-" || name == "/dev/stdout" || name == "/dev/fd/1" || name == "/proc/self/fd/1";
}

// Which of descriptors 0 to 2 the caller left closed.
struct ClosedStreams {
  bool input = false;
  bool output = false;
  bool error = false;
};

// Each of descriptors 0 to 2 that is closed becomes /dev/null, so that no file or pipe opened
// later takes its number (where messages or a picture would go into it); says which were closed,
// for a program to refuse a write to a stream that goes nowhere.
ClosedStreams fill_standard_descriptors();

}  // namespace zel::picture
