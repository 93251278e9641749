#include "import/model_text.h"

#include <charconv>
#include <vector>

namespace zel::import {

namespace {

void append_real(std::string& out, float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void append_integer(std::string& out, std::size_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace

std::string model_text(std::span<const Point> points, std::span<const Edge> edges,
                       std::span<const Stroke> strokes, std::span<const int> colours,
                       int other_colour) {
  std::vector<uint32_t> number(points.size(), 0);
  for (const Stroke& s : strokes) {
    for (const uint32_t p : s.points) number[p] = 1;
  }
  std::string out;
  std::size_t used = 0;
  for (uint32_t& n : number) {
    if (n != 0) n = static_cast<uint32_t>(++used);
  }
  out.reserve(used * 30 + edges.size() * 10);
  append_integer(out, used);
  out += '\n';
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (number[k] == 0) continue;
    append_real(out, points[k].x);
    out += ' ';
    append_real(out, points[k].y);
    out += ' ';
    append_real(out, points[k].z);
    out += '\n';
  }
  std::size_t records = 0;
  for (const Stroke& s : strokes) records += s.points.size();
  append_integer(out, records);
  out += '\n';
  for (const Stroke& s : strokes) {
    for (std::size_t i = 0; i < s.points.size(); ++i) {
      append_integer(out, number[s.points[i]]);
      int colour = 0;
      if (i > 0) {
        const uint32_t material = edges[s.edges[i - 1]].material;
        colour = material < colours.size() ? colours[material] : other_colour;
      }
      out += ' ';
      append_integer(out, static_cast<std::size_t>(colour));
      out += '\n';
    }
  }
  return out;
}

}  // namespace zel::import
