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

void put_float(std::vector<char>& out, float v) {
  char bytes[4];
  std::memcpy(bytes, &v, 4);
  out.insert(out.end(), bytes, bytes + 4);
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
  std::vector<char> out(80, '\0');
  std::memcpy(out.data(), "zel_make_sphere geodesic sphere", 31);
  const auto count = static_cast<uint32_t>(sphere.triangles.size());
  out.insert(out.end(), reinterpret_cast<const char*>(&count),
             reinterpret_cast<const char*>(&count) + 4);
  out.reserve(84 + 50ull * count);
  for (const auto& t : sphere.triangles) {
    const auto& a = sphere.points[t[0]];
    const auto& b = sphere.points[t[1]];
    const auto& c = sphere.points[t[2]];
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length > 0) nx /= length, ny /= length, nz /= length;
    for (const double v : {nx, ny, nz}) put_float(out, static_cast<float>(v));
    for (const auto* p : {&a, &b, &c}) {
      put_float(out, p->x);
      put_float(out, p->y);
      put_float(out, p->z);
    }
    out.insert(out.end(), {0, 0});
  }
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(words[1].c_str());
    return 1;
  }
  return 0;
}
