#include "import/stl_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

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

std::string shown(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

class File {
 public:
  explicit File(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool is_open() const { return fd_ >= 0; }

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
  int fd_;
};

}  // namespace

bool is_plain_binary_stl(std::span<const unsigned char> head, uint64_t file_size) {
  if (head.size() < kHeader) return false;
  const uint32_t count = count_of(head);
  if (count == 0 || kHeader + uint64_t{kTriangle} * count != file_size) return false;
  const std::string_view header(reinterpret_cast<const char*>(head.data()), 80);
  return header.find("COLOR=") == std::string_view::npos;
}

MeshRead read_binary_stl(const std::string& path) {
  MeshRead out;
  File file(path);
  std::vector<unsigned char> buffer(kTrianglesARead * kTriangle);
  if (!file.is_open() || !file.read_all(buffer.data(), kHeader)) {
    out.problem = std::strerror(errno != 0 ? errno : EIO);
    return out;
  }
  const uint32_t count = count_of(buffer);
  Mesh& mesh = out.mesh;
  mesh.materials.resize(1);
  mesh.polygons.indices.reserve(std::size_t{3} * count);
  mesh.polygons.starts.reserve(std::size_t{count} + 1);
  mesh.polygons.materials.assign(count, 0);
  // A closed surface of triangles has about half as many points as triangles.
  PointNumbering numbering(count / 2 + 3);
  for (uint32_t done = 0; done < count;) {
    const std::size_t batch = std::min<std::size_t>(kTrianglesARead, count - done);
    if (!file.read_all(buffer.data(), batch * kTriangle)) {
      out = MeshRead{};
      out.problem = "is shorter than its triangles";
      return out;
    }
    for (std::size_t t = 0; t < batch; ++t) {
      const unsigned char* corner = buffer.data() + t * kTriangle + 12;  // past the normal
      for (int c = 0; c < 3; ++c, corner += 12) {
        static_assert(sizeof(Point) == 12);
        Point p;
        std::memcpy(&p, corner, sizeof p);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
          out = MeshRead{};
          out.problem = "has a point at (" + shown(p.x) + ", " + shown(p.y) + ", " + shown(p.z) +
                        "): coordinates must be finite";
          return out;
        }
        mesh.polygons.indices.push_back(numbering.number(p));
      }
      mesh.polygons.starts.push_back(static_cast<uint32_t>(mesh.polygons.indices.size()));
    }
    done += static_cast<uint32_t>(batch);
  }
  mesh.points = numbering.take_points();
  mesh.points.shrink_to_fit();
  return out;
}

}  // namespace zel::import
