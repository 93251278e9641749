#pragma once

// A geodesic sphere: each face of an icosahedron cut into frequency^2 triangles, the points pushed
// out to the unit sphere, then moved along their radius by up to `noise` (0.01 is 1%) at random,
// the same every run. 20 * frequency^2 triangles, shared corners as one point, wound outwards.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zel::tools {

struct SpherePoint {
  float x, y, z;
};

struct Sphere {
  std::vector<SpherePoint> points;
  std::vector<std::array<uint32_t, 3>> triangles;
};

// The frequency whose sphere has the number of triangles nearest to `triangles`.
inline int frequency_for(uint64_t triangles) {
  const int f = static_cast<int>(std::lround(std::sqrt(static_cast<double>(triangles) / 20.0)));
  return f < 1 ? 1 : f;
}

inline Sphere geodesic_sphere(int frequency, double noise) {
  const double t = (1.0 + std::sqrt(5.0)) / 2.0;
  const double corners[12][3] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                 {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                 {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                            {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                            {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                            {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  const int n = frequency;
  Sphere sphere;
  // A point shared by two faces is computed the same way from both: on a side of the
  // icosahedron, from its lower-numbered corner, so the two positions are equal to the bit.
  struct Key {
    uint64_t a, b, c;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return static_cast<std::size_t>((k.a * 0x9E3779B97F4A7C15ull) ^
                                      (k.b * 0xBF58476D1CE4E5B9ull) ^
                                      (k.c * 0x94D049BB133111EBull));
    }
  };
  std::unordered_map<Key, uint32_t, KeyHash> index;
  std::vector<std::array<double, 3>> unit;
  const auto bits = [](double v) {
    uint64_t u;
    v = v == 0.0 ? 0.0 : v;
    std::memcpy(&u, &v, sizeof u);
    return u;
  };
  const auto mix = [&](int p, int q, int r, int wp, int wq, int wr) {
    // Weights of the corners p, q, r (wp + wq + wr == n), summed in corner order.
    struct Term {
      int corner, weight;
    };
    Term terms[3] = {{p, wp}, {q, wq}, {r, wr}};
    for (int i = 0; i < 3; ++i) {
      for (int j = i + 1; j < 3; ++j) {
        if (terms[j].corner < terms[i].corner) std::swap(terms[i], terms[j]);
      }
    }
    double v[3] = {0, 0, 0};
    for (const Term& term : terms) {
      if (term.weight == 0) continue;
      for (int k = 0; k < 3; ++k) v[k] += corners[term.corner][k] * term.weight / n;
    }
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const std::array<double, 3> u{v[0] / length, v[1] / length, v[2] / length};
    const auto [it, added] = index.try_emplace(Key{bits(u[0]), bits(u[1]), bits(u[2])},
                                               static_cast<uint32_t>(unit.size()));
    if (added) unit.push_back(u);
    return it->second;
  };
  for (const auto& f : faces) {
    std::vector<uint32_t> row_points((n + 1) * (n + 2) / 2);
    const auto at = [n](int i, int j) { return i * (2 * n + 3 - i) / 2 + j; };
    for (int i = 0; i <= n; ++i) {
      for (int j = 0; i + j <= n; ++j) {
        row_points[at(i, j)] = mix(f[0], f[1], f[2], n - i - j, i, j);
      }
    }
    for (int i = 0; i < n; ++i) {
      for (int j = 0; i + j < n; ++j) {
        sphere.triangles.push_back(
            {row_points[at(i, j)], row_points[at(i + 1, j)], row_points[at(i, j + 1)]});
        if (i + j + 1 < n) {
          sphere.triangles.push_back(
              {row_points[at(i + 1, j)], row_points[at(i + 1, j + 1)], row_points[at(i, j + 1)]});
        }
      }
    }
  }
  std::mt19937_64 random(20260101);
  std::uniform_real_distribution<double> jitter(-noise, noise);
  sphere.points.reserve(unit.size());
  for (const auto& u : unit) {
    const double r = noise > 0 ? 1.0 + jitter(random) : 1.0;
    sphere.points.push_back(
        {static_cast<float>(u[0] * r), static_cast<float>(u[1] * r), static_cast<float>(u[2] * r)});
  }
  return sphere;
}

// The sphere as a binary STL: an 80-byte header starting with `header`, the count, then each
// triangle's unit normal and corners as little-endian floats.
inline std::string binary_stl_of(const Sphere& sphere, std::string_view header) {
  std::string out(80, '\0');
  out.replace(0, std::min<std::size_t>(header.size(), 80), header.substr(0, 80));
  const auto put = [&out](float v) {
    char bytes[4];
    std::memcpy(bytes, &v, 4);
    out.append(bytes, 4);
  };
  const auto count = static_cast<uint32_t>(sphere.triangles.size());
  out.append(reinterpret_cast<const char*>(&count), 4);
  out.reserve(84 + std::size_t{50} * count);
  for (const auto& t : sphere.triangles) {
    const SpherePoint& a = sphere.points[t[0]];
    const SpherePoint& b = sphere.points[t[1]];
    const SpherePoint& c = sphere.points[t[2]];
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length > 0) nx /= length, ny /= length, nz /= length;
    for (const double v : {nx, ny, nz}) put(static_cast<float>(v));
    for (const SpherePoint* p : {&a, &b, &c}) {
      put(p->x);
      put(p->y);
      put(p->z);
    }
    out.append(2, '\0');
  }
  return out;
}

}  // namespace zel::tools
