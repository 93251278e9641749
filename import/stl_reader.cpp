#include "import/stl_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "import/confined_open.h"
#include "import/mesh_builder.h"
#include "import/weld.h"

namespace zel::import {

namespace {

constexpr std::size_t kHeader = 84;
constexpr std::size_t kTriangle = 50;
constexpr std::size_t kTrianglesARead = 8192;

uint32_t count_of(std::span<const unsigned char> head) {
  uint32_t count = 0;
  std::memcpy(&count, head.data() + 80, sizeof count);  // little-endian, as the machine is
  return count;
}

class File {
 public:
  // Opened without waiting, and only a regular file: the name may have changed since its check.
  explicit File(const std::string& path) {
    OpenResult opened = open_regular_file(path);
    fd_ = opened.file.release();
    why_ = opened.why == kNotRegularFile ? "is " + opened.why : opened.why;
  }
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool is_open() const { return fd_ >= 0; }
  const std::string& why() const { return why_; }
  uint64_t size() const {
    struct stat info {};
    return ::fstat(fd_, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
  }

  // Fills bytes whole; false at an error or an end before it is full.
  bool read_all(unsigned char* bytes, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = ::read(fd_, bytes + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int fd_ = -1;
  std::string why_;
};

}  // namespace

bool is_plain_binary_stl(std::span<const unsigned char> head, uint64_t file_size) {
  if (head.size() < kHeader) return false;
  const uint32_t count = count_of(head);
  if (count == 0 || kHeader + uint64_t{kTriangle} * count != file_size) return false;
  const std::string_view header(reinterpret_cast<const char*>(head.data()), 80);
  return header.find("COLOR=") == std::string_view::npos;
}

Result<MeshRead> read_binary_stl(const std::string& path) {
  MeshRead out;
  File file(path);
  std::vector<unsigned char> buffer(kTrianglesARead * kTriangle);
  if (!file.is_open()) return Problem{file.why()};
  if (!file.read_all(buffer.data(), kHeader)) {
    return Problem{std::strerror(errno != 0 ? errno : EIO)};
  }
  // Counts are trusted only as far as the file's size bears them out.
  if (!is_plain_binary_stl({buffer.data(), kHeader}, file.size())) {
    return Problem{"is not a binary STL file of triangles"};
  }
  const uint32_t count = count_of(buffer);
  Mesh& mesh = out.mesh;
  mesh.materials.resize(1);
  mesh.polygons.indices.reserve(std::size_t{3} * count);
  mesh.polygons.starts.reserve(std::size_t{count} + 1);
  mesh.polygons.materials.assign(count, 0);
  // A closed surface of triangles has about half as many points as triangles.
  PointNumbering numbering(count / 2 + 3);
  std::vector<Point> corners;
  corners.reserve(3 * kTrianglesARead);
  for (uint32_t done = 0; done < count;) {
    const std::size_t batch = std::min<std::size_t>(kTrianglesARead, count - done);
    if (!file.read_all(buffer.data(), batch * kTriangle)) {
      return Problem{"is shorter than its triangles"};
    }
    corners.clear();
    for (std::size_t t = 0; t < batch; ++t) {
      const unsigned char* corner = buffer.data() + t * kTriangle + 12;  // past the normal
      for (int c = 0; c < 3; ++c, corner += 12) {
        static_assert(sizeof(Point) == 12);
        Point p;
        std::memcpy(&p, corner, sizeof p);
        // The refusal's own test, made first on the floats (a point is refused far more rarely
        // than it is read).
        if (!(std::fabs(p.x) <= FLT_MAX && std::fabs(p.y) <= FLT_MAX &&
              std::fabs(p.z) <= FLT_MAX)) {
          if (auto refusal = point_refusal(p.x, p.y, p.z)) return Problem{std::move(*refusal)};
        }
        // As the library's reading has it after its node transform (1 * x + 0 * y + ...):
        // -0 becomes +0, every other value stays.
        corners.push_back({p.x + 0.0f, p.y + 0.0f, p.z + 0.0f});
      }
    }
    std::vector<uint32_t>& indices = mesh.polygons.indices;
    std::size_t write = indices.size();
    indices.resize(write + corners.size());
    numbering.number_all(corners, indices.data() + write);
    // A triangle with a point twice has no area and no third side: weld_points drops it too.
    for (std::size_t read = write; read < indices.size(); read += 3) {
      const uint32_t a = indices[read], b = indices[read + 1], c = indices[read + 2];
      if (a == b || b == c || a == c) continue;
      indices[write] = a;
      indices[write + 1] = b;
      indices[write + 2] = c;
      write += 3;
      mesh.polygons.starts.push_back(static_cast<uint32_t>(write));
    }
    indices.resize(write);
    done += static_cast<uint32_t>(batch);
  }
  mesh.polygons.materials.resize(mesh.polygons.starts.size() - 1);
  mesh.points = numbering.take_points();
  if (mesh.polygons.materials.size() < count) drop_unused_points(mesh);
  mesh.points.shrink_to_fit();
  return out;
}

}  // namespace zel::import
