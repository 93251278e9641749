// The whole loader on a virtual PC: the input is written to a model file, loaded in one of the four
// modes and both projections, and the model it leaves is checked against the loader's promises.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "machine/font.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "machine/program_exit.h"
#include "viewer/display_modes.h"
#include "viewer/loader.h"
#include "viewer/model.h"
#include "viewer/number_reader.h"
#include "viewer/options_screen.h"
#include "viewer/platform/pc.h"

namespace {

using namespace zel::machine;

// Every key the loader waits for is there at once.
class AnyKeyHost : public Host {
 public:
  void wait_for_key(Machine& m) override { m.keyboard.push(' '); }
};

struct Bench {
  Bench() : machine(fonts) {
    machine.host = &host;
    zel::attach_machine(&machine);
    hotspots[7] = {17, 17, 3};
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/zel_fuzz_" +
           std::to_string(getpid()) + ".dat";
  }
  ~Bench() { std::remove(path.c_str()); }

  Fonts fonts;
  AnyKeyHost host;
  Machine machine;
  zel::Hotspot hotspots[10] = {};
  std::string path;
};

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "loader fuzz: %s\n", what);
  std::abort();
}

// What a loaded model must hold: counts within the limits, every integer coordinate within the
// viewport's half-width, every line record's point a point of the model.
void check_model() {
  check(zel::np >= 1 && zel::np <= 5461, "point count outside 1..5461");
  check(zel::nl >= 1 && zel::nl <= 16383, "line record count outside 1..16383");
  check(zel::points != nullptr && zel::pixel != nullptr && zel::lines != nullptr, "missing block");
  const int bound = static_cast<int>(zel::WIDTH / 2);
  for (int k = 0; k < zel::np; ++k) {
    const zel::Point3& p = zel::points[k];
    check(std::abs(p.x) <= bound && std::abs(p.y) <= bound && std::abs(p.z) <= bound,
          "coordinate beyond WIDTH / 2");
  }
  for (int k = 0; k < zel::nl; ++k) {
    check(zel::lines[k].point >= 1 && zel::lines[k].point <= zel::np, "point number outside 1..np");
  }
  check(std::isfinite(zel::scale) && zel::scale >= 0.0f, "scale not finite");
}

// The numbers of the input as the reader gives them, reals and integers in turn, one way of
// reading: a character at a time, or in blocks (as the loader reads a regular file).
struct Reading {
  zel::NumberReader::Result result;
  uint32_t bits;  // of a real, or the low half of an integer
  int line;
  std::string word;
  bool operator==(const Reading&) const = default;
};

std::vector<Reading> readings(const uint8_t* data, size_t size, bool ahead) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<Reading> out;
  std::FILE* file = ::fmemopen(text.data(), text.size(), "r");
  if (file == nullptr) return out;
  zel::NumberReader reader(file, ahead);
  for (size_t k = 0;; ++k) {
    Reading r{};
    if (k % 3 == 2) {
      int64_t value = 0;
      r.result = reader.integer(value);
      r.bits = static_cast<uint32_t>(value);
    } else {
      float value = 0.0f;
      r.result = reader.real(value);
      std::memcpy(&r.bits, &value, sizeof r.bits);
    }
    r.line = reader.line();
    r.word = std::string(reader.word());
    out.push_back(r);
    if (r.result != zel::NumberReader::Result::ok) break;
  }
  std::fclose(file);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check(readings(data, size, false) == readings(data, size, true),
        "the reader in blocks and a character at a time disagree");
  static Bench bench;
  std::FILE* file = std::fopen(bench.path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  char fname[40] = {37};
  if (bench.path.size() > 37) std::abort();
  fname[1] = static_cast<char>(bench.path.size());
  std::memcpy(fname + 2, bench.path.c_str(), bench.path.size() + 1);

  zel::gmode(static_cast<int16_t>(1 + size % 4));
  const auto persp = static_cast<int16_t>(size / 4 % 2);
  const int16_t np_before = zel::np;
  const int16_t nl_before = zel::nl;
  const zel::Point3* points_before = zel::points;
  int16_t result = 0;
  try {
    result = zel::loadfile(fname, bench.hotspots, persp);
  } catch (const ProgramExit& exit) {
    // Only a count of 0 ends the program here, with "OUT OF MEMORY".
    check(exit.status == 1, "program ended with a status other than 1");
    zel::free_model();
    return 0;
  }
  if (result == 0) {
    check_model();
  } else {
    check(result == -1, "result neither 0 nor -1");
    check(zel::np == np_before && zel::nl == nl_before && zel::points == points_before,
          "a refused file changed the model before it");
  }
  return 0;
}
