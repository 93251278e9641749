#pragma once

// The true projection of a model file, computed here on its own to check the pages against: the
// points centred on their box, turned by the view's latitude and longitude (from +y at 0,0, +z up,
// the angles in steps of 0.003 radian), in perspective divided by the distance from an eye that
// stands the box's half-diagonal times the square root of 37 from the centre; x right, y down.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zel_test {

struct ModelFile {
  std::vector<double> x, y, z;
  std::vector<std::pair<int, int>> records;  // point number from 1, colour
};

inline ModelFile model_file_of(const std::string& text) {
  ModelFile m;
  std::istringstream in(text);
  int n = 0;
  in >> n;
  for (int k = 0; k < n; ++k) {
    double a = 0, b = 0, c = 0;
    in >> a >> b >> c;
    m.x.push_back(a);
    m.y.push_back(b);
    m.z.push_back(c);
  }
  int records = 0;
  in >> records;
  for (int k = 0; k < records; ++k) {
    int p = 0, c = 0;
    in >> p >> c;
    m.records.emplace_back(p, c);
  }
  return m;
}

struct Projected {
  double x, y;
};

inline std::vector<Projected> true_projection(const ModelFile& m, int lat_steps, int lon_steps,
                                              bool perspective) {
  const auto centre = [](const std::vector<double>& v) {
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    return std::pair{(*low + *high) / 2, *high - (*low + *high) / 2};
  };
  const auto [cx, hx] = centre(m.x);
  const auto [cy, hy] = centre(m.y);
  const auto [cz, hz] = centre(m.z);
  const double eye = std::sqrt((hx * hx + hy * hy + hz * hz) * 37);
  const double lat = lat_steps * 0.003, lon = lon_steps * 0.003;
  std::vector<Projected> out;
  for (size_t k = 0; k < m.x.size(); ++k) {
    const double x = m.x[k] - cx, y = m.y[k] - cy, z = m.z[k] - cz;
    const double right = std::cos(lon) * x - std::sin(lon) * y;
    const double towards =
        std::cos(lat) * (std::sin(lon) * x + std::cos(lon) * y) + std::sin(lat) * z;
    const double up = -std::sin(lat) * (std::sin(lon) * x + std::cos(lon) * y) + std::cos(lat) * z;
    const double f = perspective ? eye / (eye - towards) : 1.0;
    out.push_back({right * f, -up * f});
  }
  return out;
}

// The best fit of page = offset + scale * projection, one axis at a time (least squares), over
// pairs of a projected value and a page value.
struct AxisFit {
  double scale = 0, offset = 0, worst = 0;
};
inline AxisFit fit_axis(const std::vector<std::pair<double, double>>& pairs, AxisFit f);
inline AxisFit fit_axis(const std::vector<std::pair<double, double>>& pairs) {
  double sp = 0, sq = 0, spp = 0, spq = 0;
  for (const auto& [p, q] : pairs) {
    sp += p;
    sq += q;
    spp += p * p;
    spq += p * q;
  }
  const double n = static_cast<double>(pairs.size());
  AxisFit f;
  f.scale = (n * spq - sp * sq) / (n * spp - sp * sp);
  f.offset = (sq - f.scale * sp) / n;
  return fit_axis(pairs, f);
}

// How far the pairs are from a fit already made.
inline AxisFit fit_axis(const std::vector<std::pair<double, double>>& pairs, AxisFit f) {
  f.worst = 0;
  for (const auto& [p, q] : pairs) {
    f.worst = std::max(f.worst, std::fabs(f.offset + f.scale * p - q));
  }
  return f;
}

}  // namespace zel_test
