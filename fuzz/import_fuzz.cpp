// The mesh import from bytes: the first byte picks the format, the rest is the file. Each input
// goes through the declared-count checks, the import library's reader and every stage after it;
// a model that comes out must be one the viewer's loader takes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "import/assimp_reader.h"
#include "import/guards.h"
#include "import/import.h"
#include "import/mesh.h"

namespace {

constexpr const char* kExtensions[] = {"obj", "off", "ply", "stl", "glb"};

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "import fuzz: %s\n", what);
  std::abort();
}

// The model text as the loader reads it: counts within the limits, finite reals, point numbers
// of the model, a first record that moves the pen.
void check_model(const std::string& text) {
  std::istringstream in(text);
  long np = -1;
  in >> np;
  check(np >= 1 && np <= static_cast<long>(zel::import::kMaxPoints), "point count out of range");
  for (long k = 0; k < 3 * np; ++k) {
    float value = NAN;
    in >> value;
    check(!in.fail() && std::isfinite(value), "coordinate not a finite 32-bit real");
  }
  long nl = -1;
  in >> nl;
  check(nl >= 1 && nl <= static_cast<long>(zel::import::kMaxRecords), "record count out of range");
  for (long k = 0; k < nl; ++k) {
    long point = 0, colour = -1;
    in >> point >> colour;
    check(!in.fail() && point >= 1 && point <= np, "point number out of range");
    check(colour >= 0 && colour <= 15 && (k > 0 || colour == 0), "bad colour");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const char* extension = kExtensions[data[0] % std::size(kExtensions)];
  const std::span<const unsigned char> bytes(data + 1, size - 1);
  const std::size_t head = std::min(bytes.size(), zel::import::kHeadBytes);
  if (!zel::import::declared_counts_problem(extension, bytes.first(head), bytes.size()).empty()) {
    return 0;
  }
  const zel::import::MeshRead read = zel::import::read_mesh_bytes(bytes, extension);
  if (!read.problem.empty()) {
    check(read.mesh.points.empty(), "a refused file left a mesh");
    return 0;
  }
  zel::import::ImportOptions options;
  options.up = static_cast<zel::import::Up>(size % 6);
  options.angle = static_cast<double>(size % 7);
  const zel::import::ImportResult result = zel::import::import_mesh(read.mesh, options, "fuzz");
  if (result.ok) {
    check_model(result.model);
  } else {
    check(result.reason.starts_with("fuzz: ") && result.reason.size() > 6,
          "refusal without reason");
  }
  return 0;
}
