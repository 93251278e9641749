#pragma once

// The geodesic spheres with 1% noise that the benchmarks import (as `make compare` measures them
// against f3d), each written once as a binary STL into the temporary folder.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tools/geodesic_sphere.h"

namespace zel_bench {

inline const std::string& sphere_file(int64_t triangles) {
  static std::map<int64_t, std::string> files;
  std::string& path = files[triangles];
  if (!path.empty()) return path;
  const auto sphere = zel::tools::geodesic_sphere(zel::tools::frequency_for(triangles), 0.01);
  path = (std::filesystem::temp_directory_path() /
          ("zel-bench-sphere-" + std::to_string(triangles) + ".stl"))
             .string();
  std::ofstream(path, std::ios::binary) << zel::tools::binary_stl_of(sphere, "zel bench sphere");
  return path;
}

}  // namespace zel_bench
