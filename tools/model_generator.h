#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "machine/model_limits.h"

namespace zel_tools {

// The largest model the viewer takes.
constexpr int kMostPoints = zel::machine::kMostModelPoints;
constexpr int kMostRecords = zel::machine::kMostModelRecords;
constexpr int kFewestPoints = 4;

// A globe of latitude circles and meridians in several colours, with exactly `point_count` points
// (4 to 5461) and `record_count` line records (1 to 16383), as the text of a model file. When the
// circles and meridians need fewer records than asked for, spirals from pole to pole fill the
// rest; when they need more, the records stop at the count. Points the grid cannot use sit at the
// north pole.
inline std::string globe_model(int point_count, int record_count) {
  constexpr double kPi = 3.14159265358979323846;
  point_count = std::clamp(point_count, kFewestPoints, kMostPoints);
  record_count = std::clamp(record_count, 1, kMostRecords);

  // Latitude circles of `around` points each, about twice as many points around as circles.
  const int grid = point_count - 2;
  int circles = std::max(1, static_cast<int>(std::sqrt(grid / 2.0)));
  for (int step = 0; step <= 10; ++step) {
    const int below = circles - step;
    const int above = circles + step;
    if (below >= 1 && grid % below == 0 && grid / below >= 2) {
      circles = below;
      break;
    }
    if (grid % above == 0 && grid / above >= 2) {
      circles = above;
      break;
    }
  }
  const int around = std::max(2, grid / circles);
  circles = std::min(circles, grid / around);

  std::string text = std::to_string(point_count) + "\n";
  char buffer[96];
  auto add_point = [&](double x, double y, double z) {
    std::snprintf(buffer, sizeof buffer, "%.6f %.6f %.6f\n", x, y, z);
    text += buffer;
  };
  const int south = 1;
  const int north = 2;
  add_point(0.0, -100.0, 0.0);
  add_point(0.0, 100.0, 0.0);
  for (int c = 0; c < circles; ++c) {
    const double latitude = kPi * (c + 1) / (circles + 1) - kPi / 2;
    for (int a = 0; a < around; ++a) {
      const double longitude = 2 * kPi * a / around;
      add_point(100.0 * std::cos(latitude) * std::cos(longitude), 100.0 * std::sin(latitude),
                100.0 * std::cos(latitude) * std::sin(longitude));
    }
  }
  for (int extra = 2 + circles * around; extra < point_count; ++extra) add_point(0.0, 100.0, 0.0);

  auto grid_point = [&](int c, int a) { return 3 + c * around + ((a % around) + around) % around; };
  std::vector<std::pair<int, int>> records;
  auto add = [&](int point, int colour) {
    if (static_cast<int>(records.size()) < record_count) records.emplace_back(point, colour);
  };
  // Colours that stay visible and apart in every mode: in CGA low resolution they fall on all
  // three foreground colours.
  const int palette[] = {14, 10, 5, 11, 12, 2, 4, 9};
  for (int c = 0; c < circles; ++c) {
    add(grid_point(c, 0), 0);
    for (int a = 1; a <= around; ++a) add(grid_point(c, a), palette[c % 8]);
  }
  for (int a = 0; a < around; ++a) {
    add(south, 0);
    for (int c = 0; c < circles; ++c) add(grid_point(c, a), 15);
    add(north, 15);
  }
  for (int start = 0; static_cast<int>(records.size()) < record_count; ++start) {
    const int turn = (start / around) % 2 == 0 ? 1 : -1;
    add(south, 0);
    for (int c = 0; c < circles; ++c) add(grid_point(c, start + turn * c), 3);
    add(north, 3);
  }

  text += std::to_string(record_count) + "\n";
  for (const auto& [point, colour] : records) {
    text += std::to_string(point) + " " + std::to_string(colour) + "\n";
  }
  return text;
}

}  // namespace zel_tools
