#include "viewer/error.h"

#include <string>
#include <string_view>

#include "viewer/platform/dos.h"
#include "viewer/platform/stdio.h"

namespace zel {

namespace {

// The report names the source file without its folders, as it stands in the source tree.
std::string_view base_name(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

void error(const char* message) {
  zel::puts(message);
  zel::exit(1);
}

void assertion_failed(const char* condition, const char* file, int line) {
  std::string report = "Assertion failed: ";
  report += condition;
  report += ", file ";
  report += base_name(file);
  report += ", line " + std::to_string(line) + "\n";
  write_stream(2, report);
  write_stream(2, "Abnormal program termination\n");
  zel::exit(3);
}

}  // namespace zel
