#pragma once

// A model file's text read back into plain values: its points, and its lines by the positions of
// their ends, so that models of the same mesh compare whatever their point numbering.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zel_test {

using Position = std::array<float, 3>;
using Line = std::pair<Position, Position>;  // the lower position first

struct ModelLines {
  std::vector<Position> points;
  std::vector<std::pair<int, int>> records;  // point number, colour
  std::map<Line, int> lines;                 // each drawn line and its colour
  int drawn = 0;                             // lines drawn, counting repeats
  int strokes = 0;                           // records that move the pen
};

inline ModelLines read_model_text(const std::string& text) {
  ModelLines m;
  std::istringstream in(text);
  std::size_t n = 0;
  in >> n;
  m.points.resize(n);
  for (Position& p : m.points) in >> p[0] >> p[1] >> p[2];
  std::size_t records = 0;
  in >> records;
  m.records.resize(records);
  for (auto& [point, colour] : m.records) in >> point >> colour;
  EXPECT_FALSE(in.fail()) << "the model text does not read back";
  int previous = 0;
  for (const auto& [point, colour] : m.records) {
    EXPECT_GE(point, 1);
    EXPECT_LE(point, static_cast<int>(n));
    if (colour == 0) {
      ++m.strokes;
    } else if (previous > 0) {
      Line line{m.points[previous - 1], m.points[point - 1]};
      if (line.second < line.first) std::swap(line.first, line.second);
      m.lines[line] = colour;
      ++m.drawn;
    }
    previous = point;
  }
  return m;
}

inline std::set<Line> lines_of(const ModelLines& m) {
  std::set<Line> lines;
  for (const auto& [line, colour] : m.lines) lines.insert(line);
  return lines;
}

}  // namespace zel_test
