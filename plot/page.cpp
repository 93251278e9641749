#include "plot/page.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

namespace zel::plot {

namespace {

struct NamedPage {
  std::string_view name;
  PageSize size;
};

// ISO 216 and US Letter, portrait.
constexpr NamedPage kPages[] = {
    {"a3", {297, 420}},
    {"a4", {210, 297}},
    {"a5", {148, 210}},
    {"letter", {215.9, 279.4}},
};

// The largest side we take, in millimetres: a roll plotter's 10 m.
constexpr double kLargestSide = 10000;

// A positive decimal number, digits with at most one point: 210, 8.5, .5. Read by strtod (the
// "C" locale; nothing here sets another), as the browser build's library has no floating-point
// from_chars, once the characters are known to be such a number.
std::optional<double> positive_number(std::string_view text) {
  if (text.empty() || text.size() > 32 ||
      text.find_first_not_of("0123456789.") != std::string_view::npos ||
      text.find('.') != text.rfind('.') || text == ".") {
    return std::nullopt;
  }
  const std::string copy(text);
  const double value = std::strtod(copy.c_str(), nullptr);
  if (!(value > 0)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<PageSize> page_named(std::string_view given) {
  std::string lower(given);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string_view name = lower;
  constexpr std::string_view kLandscape = "-landscape";
  const bool landscape = name.ends_with(kLandscape);
  const std::string_view base = landscape ? name.substr(0, name.size() - kLandscape.size()) : name;
  for (const NamedPage& p : kPages) {
    if (base != p.name) continue;
    return landscape ? PageSize{p.size.height, p.size.width} : p.size;
  }
  if (landscape) return std::nullopt;
  double unit = 0;
  if (name.ends_with("mm")) {
    unit = 1;
  } else if (name.ends_with("in")) {
    unit = 25.4;
  } else {
    return std::nullopt;
  }
  const std::string_view sides = name.substr(0, name.size() - 2);
  const size_t by = sides.find('x');
  if (by == std::string_view::npos) return std::nullopt;
  const std::optional<double> w = positive_number(sides.substr(0, by));
  const std::optional<double> h = positive_number(sides.substr(by + 1));
  if (!w || !h || *w * unit > kLargestSide || *h * unit > kLargestSide) return std::nullopt;
  return PageSize{*w * unit, *h * unit};
}

std::optional<PageFit> fit_box_to_page(const std::optional<Box>& box, PixelShape shape,
                                       PageSize page, double margin) {
  if (!(margin >= 0) || 2 * margin >= page.width || 2 * margin >= page.height) return std::nullopt;
  const double room_w = page.width - 2 * margin;
  const double room_h = page.height - 2 * margin;
  if (!box) return PageFit{page.width / 2, page.height / 2, shape.width, shape.height};
  const double w = (box->right - box->left) * shape.width;
  const double h = (box->bottom - box->top) * shape.height;
  // The scale from the drawing's units to millimetres: the tighter of the two sides.
  double k = std::numeric_limits<double>::infinity();
  if (w > 0) k = room_w / w;
  if (h > 0) k = std::min(k, room_h / h);
  if (k == std::numeric_limits<double>::infinity()) k = 1;  // a single point
  const double sx = k * shape.width;
  const double sy = k * shape.height;
  return PageFit{(page.width - w * k) / 2 - box->left * sx,
                 (page.height - h * k) / 2 - box->top * sy, sx, sy};
}

std::optional<PageFit> fit_to_page(std::span<const Segment> segments, PixelShape shape,
                                   PageSize page, double margin) {
  std::optional<Box> box;
  for (const Segment& s : segments) {
    if (!box) box = Box{s.a.x, s.a.y, s.a.x, s.a.y};
    box->left = std::min({box->left, s.a.x, s.b.x});
    box->right = std::max({box->right, s.a.x, s.b.x});
    box->top = std::min({box->top, s.a.y, s.b.y});
    box->bottom = std::max({box->bottom, s.a.y, s.b.y});
  }
  return fit_box_to_page(box, shape, page, margin);
}

}  // namespace zel::plot
