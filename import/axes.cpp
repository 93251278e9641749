#include "import/axes.h"

#include <utility>

#include "cli/axis.h"

namespace zel::import {

namespace {

constexpr std::pair<std::string_view, Up> kNames[] = {
    {"+x", Up::plus_x},  {"-x", Up::minus_x}, {"+y", Up::plus_y},
    {"-y", Up::minus_y}, {"+z", Up::plus_z},  {"-z", Up::minus_z},
};

}  // namespace

std::optional<Up> up_named(std::string_view name) {
  const std::optional<std::string_view> axis = cli::axis_named(name);
  for (const auto& [text, up] : kNames) {
    if (axis == text) return up;
  }
  return std::nullopt;
}

std::string_view up_name(Up up) {
  for (const auto& [text, named] : kNames) {
    if (named == up) return text;
  }
  return "+y";
}

Point to_zel_axes(const Point& p, Up up) {
  // First the rotation that takes the up axis to +y (about z for x, about x for z), then +y's rule.
  Point turned = p;
  switch (up) {
    case Up::plus_y:
      break;
    case Up::minus_y:
      turned = {p.x, -p.y, -p.z};
      break;
    case Up::plus_z:
      turned = {p.x, p.z, -p.y};
      break;
    case Up::minus_z:
      turned = {p.x, -p.z, p.y};
      break;
    case Up::plus_x:
      turned = {-p.y, p.x, p.z};
      break;
    case Up::minus_x:
      turned = {p.y, -p.x, p.z};
      break;
  }
  return {turned.x, turned.z, turned.y};
}

void change_axes(Mesh& mesh, Up up) {
  for (Point& p : mesh.points) p = to_zel_axes(p, up);
}

}  // namespace zel::import
