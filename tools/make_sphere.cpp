// zel_make_sphere: a geodesic sphere as a binary STL, the meshes the import is measured on.
//   zel_make_sphere [--noise FRACTION] TRIANGLES OUT.stl
// TRIANGLES is rounded to the nearest 20 * f^2; the noise (default 0.01) moves each point along its
// radius by up to that fraction, the same every run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/geodesic_sphere.h"

namespace {

int usage() {
  std::fputs("usage: zel_make_sphere [--noise FRACTION] TRIANGLES OUT.stl\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double noise = 0.01;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--noise" && i + 1 < argc) {
      noise = std::strtod(argv[++i], nullptr);
    } else {
      words.push_back(word);
    }
  }
  if (words.size() != 2) return usage();
  char* end = nullptr;
  const unsigned long long wanted = std::strtoull(words[0].c_str(), &end, 10);
  if (*end != '\0' || wanted == 0 || wanted > 100000000) return usage();
  const auto sphere = zel::tools::geodesic_sphere(zel::tools::frequency_for(wanted), noise);

  std::FILE* file = std::fopen(words[1].c_str(), "wb");
  if (file == nullptr) {
    std::perror(words[1].c_str());
    return 1;
  }
  const std::string out = zel::tools::binary_stl_of(sphere, "zel_make_sphere geodesic sphere");
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(words[1].c_str());
    return 1;
  }
  return 0;
}
