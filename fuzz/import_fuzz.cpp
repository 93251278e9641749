// The mesh import from bytes: a first byte below 128 picks the format, the rest is the file; one
// of 128 or more makes the rest a mesh for the stages alone, which runs much faster. Each file
// goes through the declared-count checks, the import library's reader and every stage after it;
// a model that comes out must be one the viewer's loader takes.
//
// The library's reader runs in a child process, as it does in use: a fault of the library ends
// the child, which counts as a refusal. The mesh comes back through a pipe and our stages run
// here, where the fuzzer sees what they cover.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>

#include "import/assimp_reader.h"
#include "import/guards.h"
#include "import/import.h"
#include "import/mesh.h"
#include "import/obj_reader.h"
#include "import/off_reader.h"
#include "import/ply_reader.h"
#include "import/stl_reader.h"
#include "import/weld.h"
#include "picture/write_all.h"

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

template <typename T>
void put(std::string& out, const std::vector<T>& values) {
  const uint64_t n = values.size();
  out.append(reinterpret_cast<const char*>(&n), sizeof n);
  if (n != 0) out.append(reinterpret_cast<const char*>(values.data()), n * sizeof(T));
}

template <typename T>
bool take(std::string_view& in, std::vector<T>& values) {
  uint64_t n = 0;
  if (in.size() < sizeof n) return false;
  std::memcpy(&n, in.data(), sizeof n);
  in.remove_prefix(sizeof n);
  if (n > in.size() / sizeof(T)) return false;
  values.resize(n);
  if (n != 0) std::memcpy(values.data(), in.data(), n * sizeof(T));
  in.remove_prefix(n * sizeof(T));
  return true;
}

std::string packed(const zel::import::Mesh& mesh) {
  std::string out;
  put(out, mesh.points);
  for (const auto* lists : {&mesh.polygons, &mesh.polylines}) {
    put(out, lists->indices);
    put(out, lists->starts);
    put(out, lists->materials);
  }
  std::vector<double> colours;  // r, g, b, or -1 for a material without a colour
  for (const auto& m : mesh.materials) {
    colours.insert(colours.end(), {m.diffuse ? m.diffuse->r : -1.0, m.diffuse ? m.diffuse->g : 0.0,
                                   m.diffuse ? m.diffuse->b : 0.0});
  }
  put(out, colours);
  return out;
}

bool unpacked(std::string_view in, zel::import::Mesh& mesh) {
  std::vector<double> colours;
  const bool whole = take(in, mesh.points) && take(in, mesh.polygons.indices) &&
                     take(in, mesh.polygons.starts) && take(in, mesh.polygons.materials) &&
                     take(in, mesh.polylines.indices) && take(in, mesh.polylines.starts) &&
                     take(in, mesh.polylines.materials) && take(in, colours) && in.empty();
  check(whole, "the child's mesh did not come through whole");
  for (std::size_t k = 0; k + 2 < colours.size(); k += 3) {
    zel::import::Material m;
    if (colours[k] >= 0) m.diffuse = zel::import::Rgb{colours[k], colours[k + 1], colours[k + 2]};
    mesh.materials.push_back(m);
  }
  return whole;
}

extern "C" void __sanitizer_set_death_callback(void (*callback)());

void no_report() {}

// Reads exactly size bytes, by the deadline when there is one.
bool read_all(int fd, char* data, std::size_t size,
              std::optional<std::chrono::steady_clock::time_point> end) {
  for (std::size_t done = 0; done < size;) {
    int wait = -1;
    if (end) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          *end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      wait = static_cast<int>(left.count());
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, wait) <= 0) continue;
    const ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string framed(const std::string& payload) {
  const uint64_t n = payload.size();
  return std::string(reinterpret_cast<const char*>(&n), sizeof n) + payload;
}

// The library's reader in a child process that serves one file after another; made again when a
// file ends it. Forking for every input would cost more than the reading.
class Reader {
 public:
  Reader() { std::signal(SIGPIPE, SIG_IGN); }

  // The mesh the library reads from the bytes, or nothing when it refuses them or fails.
  std::optional<zel::import::Mesh> read(std::span<const unsigned char> bytes,
                                        const char* extension) {
    if (child_ <= 0) start();
    const std::string request =
        framed(std::string(extension) + '\n' +
               std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    uint64_t size = 0;
    std::string answer;
    bool answered = zel::picture::write_all(to_child_, request) &&
                    read_all(from_child_, reinterpret_cast<char*>(&size), sizeof size, end);
    if (answered) {
      answer.resize(size);
      answered = read_all(from_child_, answer.data(), size, end);
    }
    if (!answered) {
      stop();
      return std::nullopt;
    }
    if (!answer.starts_with("M")) return std::nullopt;
    zel::import::Mesh mesh;
    if (!unpacked(std::string_view(answer).substr(1), mesh)) return std::nullopt;
    return mesh;
  }

 private:
  void start() {
    int requests[2], answers[2];
    check(::pipe(requests) == 0 && ::pipe(answers) == 0, "no pipes");
    child_ = ::fork();
    check(child_ >= 0, "no fork");
    if (child_ == 0) {
      ::close(requests[1]);
      ::close(answers[0]);
      serve(requests[0], answers[1]);
    }
    ::close(requests[0]);
    ::close(answers[1]);
    to_child_ = requests[1];
    from_child_ = answers[0];
  }

  // The child killed and reaped: the wait is taken again when a signal (libFuzzer's timer among
  // them) breaks it, else each killed child would stay a zombie.
  void stop() {
    ::kill(child_, SIGKILL);
    while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
    }
    ::close(to_child_);
    ::close(from_child_);
    child_ = 0;
  }

  // The child: a fault of the library ends it quietly, for the parent to see as a refusal.
  [[noreturn]] static void serve(int in, int out) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    __sanitizer_set_death_callback(no_report);
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
      std::signal(signal, SIG_DFL);
    const std::nullopt_t forever = std::nullopt;
    for (;;) {
      uint64_t size = 0;
      if (!read_all(in, reinterpret_cast<char*>(&size), sizeof size, forever)) ::_exit(0);
      std::string request(size, '\0');
      if (!read_all(in, request.data(), size, forever)) ::_exit(0);
      const std::size_t line = request.find('\n');
      const std::string extension = request.substr(0, line);
      const std::span<const unsigned char> bytes(
          reinterpret_cast<const unsigned char*>(request.data()) + line + 1,
          request.size() - line - 1);
      const auto read = zel::import::read_mesh_bytes(bytes, extension);
      if (!zel::picture::write_all(out, framed(read.ok() ? "M" + packed(read->mesh) : "R"))) {
        ::_exit(0);
      }
    }
  }

  pid_t child_ = 0;
  int to_child_ = -1;
  int from_child_ = -1;
};

// A mesh straight from the bytes, for the stages alone: a point count (two bytes), the points as
// 32-bit reals (any that is not finite as 0), then lists: a length byte (its top bit makes a
// polyline), that many 16-bit point numbers (taken modulo the count), a material byte.
zel::import::Mesh mesh_of(std::span<const unsigned char> bytes) {
  zel::import::Mesh mesh;
  if (bytes.size() < 2) return mesh;
  const std::size_t n =
      std::min<std::size_t>(bytes[0] | (bytes[1] & 0x1F) << 8, (bytes.size() - 2) / 12);
  bytes = bytes.subspan(2);
  for (std::size_t k = 0; k < n; ++k) {
    float xyz[3];
    std::memcpy(xyz, bytes.data() + 12 * k, sizeof xyz);
    for (float& v : xyz) v = std::isfinite(v) ? v : 0.0f;
    mesh.points.push_back({xyz[0], xyz[1], xyz[2]});
  }
  bytes = bytes.subspan(12 * n);
  std::vector<uint32_t> list;
  while (n > 0 && !bytes.empty()) {
    const bool polyline = (bytes[0] & 0x80) != 0;
    const std::size_t length = std::min<std::size_t>(bytes[0] & 0x7F, (bytes.size() - 1) / 2);
    list.clear();
    for (std::size_t i = 0; i < length; ++i) {
      list.push_back((bytes[1 + 2 * i] | bytes[2 + 2 * i] << 8) % n);
    }
    bytes = bytes.subspan(1 + 2 * length);
    const uint32_t material = bytes.empty() ? 0 : bytes[0] % 4;
    if (!bytes.empty()) bytes = bytes.subspan(1);
    if (polyline && list.size() >= 2) mesh.polylines.add(list, material);
    if (!polyline && list.size() >= 3) mesh.polygons.add(list, material);
  }
  mesh.materials.resize(3);
  mesh.materials[1].diffuse = zel::import::Rgb{1, 0, 0};
  return mesh;
}

// A binary STL that our own reader takes: read from a file in memory, it must give what the
// library's reading welded gives, when the library read it too.
void check_stl_reader(std::span<const unsigned char> bytes,
                      const std::optional<zel::import::Mesh>& library) {
  if (!zel::import::is_plain_binary_stl(bytes, bytes.size())) return;
  const int fd = ::memfd_create("fuzz.stl", MFD_CLOEXEC);
  check(fd >= 0, "no file in memory");
  check(zel::picture::write_all(fd, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}),
        "file in memory not written");
  const auto ours = zel::import::read_binary_stl("/proc/self/fd/" + std::to_string(fd));
  ::close(fd);
  if (!library) return;
  check(ours.ok(), "STL reader refused what the library read");
  const zel::import::Mesh welded = zel::import::weld_points(*library);
  check(ours->mesh.points == welded.points, "STL reader's points differ from the weld's");
  check(ours->mesh.polygons.indices == welded.polygons.indices &&
            ours->mesh.polygons.starts == welded.polygons.starts,
        "STL reader's triangles differ from the weld's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (data[0] >= 0x80) {
    zel::import::ImportOptions options;
    options.up = static_cast<zel::import::Up>(data[0] % 6);
    options.angle = static_cast<double>(data[0] % 11) * 18;
    const zel::import::ImportResult result =
        zel::import::import_mesh(mesh_of({data + 1, size - 1}), options);
    if (result.ok()) check_model(result->model);
    return 0;
  }
  const char* extension = kExtensions[data[0] % std::size(kExtensions)];
  const std::span<const unsigned char> bytes(data + 1, size - 1);
  const std::size_t head = std::min(bytes.size(), zel::import::kHeadBytes);
  if (!zel::import::declared_counts_problem(extension, bytes.first(head), bytes.size()).empty()) {
    return 0;
  }
  // OBJ, OFF and PLY are read by readers of our own, here in this process: they must never fault.
  static Reader reader;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string_view kind = extension;
  std::optional<zel::import::Mesh> mesh;
  if (kind == "off" || kind == "ply" || kind == "obj") {
    auto read = kind == "off"   ? zel::import::read_off_text(text)
                : kind == "ply" ? zel::import::read_ply_bytes(text)
                                : zel::import::read_obj_text(text, "/nowhere/fuzz.obj");
    check(read.ok() || !read.sentence().empty(), "a refusal without reason");
    if (read.ok()) mesh = std::move(read->mesh);
  } else {
    mesh = reader.read(bytes, extension);
  }
  if (std::string_view(extension) == "stl") check_stl_reader(bytes, mesh);
  if (!mesh) return 0;
  zel::import::ImportOptions options;
  options.up = static_cast<zel::import::Up>(size % 6);
  options.angle = static_cast<double>(size % 7);
  const zel::import::ImportResult result = zel::import::import_mesh(*mesh, options);
  if (result.ok()) {
    check_model(result->model);
  } else {
    check(!result.sentence().empty(), "refusal without reason");
  }
  return 0;
}
