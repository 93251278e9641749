// zel_make_model [--obj] [POINTS [RECORDS]]: writes a globe model file to standard output, at the
// viewer's limits (5461 points, 16383 line records) unless smaller counts are given; --obj writes
// the same globe as an OBJ of line elements.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/model_generator.h"
#include "tools/model_obj.h"

namespace {

bool read_count(const char* text, int low, int high, int& count) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) return false;
  count = static_cast<int>(value);
  return true;
}

void usage(std::FILE* to) {
  std::fprintf(to,
               "usage: zel_make_model [--obj] [POINTS (%d to %d) [RECORDS (1 to %d)]]\n"
               "Writes a globe model file to standard output, or with --obj the same globe as\n"
               "a Wavefront OBJ of line elements.\n",
               zel_tools::kFewestPoints, zel_tools::kMostPoints, zel_tools::kMostRecords);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    usage(stdout);
    return 0;
  }
  const bool obj = argc > 1 && std::strcmp(argv[1], "--obj") == 0;
  if (obj) {
    --argc;
    ++argv;
  }
  int points = zel_tools::kMostPoints;
  int records = zel_tools::kMostRecords;
  if (argc > 3 ||
      (argc > 1 &&
       !read_count(argv[1], zel_tools::kFewestPoints, zel_tools::kMostPoints, points)) ||
      (argc > 2 && !read_count(argv[2], 1, zel_tools::kMostRecords, records))) {
    usage(stderr);
    return 2;
  }
  std::string text = zel_tools::globe_model(points, records);
  if (obj) text = zel_tools::obj_of_model(text);
  // The stream is flushed here, not at exit, so that a failed write (a full disk) is told.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "zel_make_model: cannot write the model: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
