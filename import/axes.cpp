#include "import/axes.h"

#include <cctype>
#include <utility>

#include "cli/axis.h"
#include "import/mesh_module.h"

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

Up format_up(std::string_view name) {
  return ends_in_extension(name, "stl") || ends_in_extension(name, "3mf") ? Up::plus_z : Up::plus_y;
}

std::optional<Up> collada_up_axis(std::string_view text) {
  const std::size_t asset_end = text.find("</asset>");
  const std::size_t open = text.substr(0, asset_end).find("<up_axis>");
  if (open == std::string_view::npos) return std::nullopt;
  std::string_view value = text.substr(open + 9);
  const std::size_t end = value.find("</up_axis>");
  if (end == std::string_view::npos) return std::nullopt;
  value = value.substr(0, end);
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) {
    value.remove_prefix(1);
  }
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) {
    value.remove_suffix(1);
  }
  if (value == "X_UP") return Up::plus_x;
  if (value == "Y_UP") return Up::plus_y;
  if (value == "Z_UP") return Up::plus_z;
  return std::nullopt;
}

std::optional<Up> up_of_axis(int axis, int sign) {
  constexpr Up kPlus[] = {Up::plus_x, Up::plus_y, Up::plus_z};
  constexpr Up kMinus[] = {Up::minus_x, Up::minus_y, Up::minus_z};
  if (axis < 0 || axis > 2 || (sign != 1 && sign != -1)) return std::nullopt;
  return sign == 1 ? kPlus[axis] : kMinus[axis];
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
