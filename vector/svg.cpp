#include "vector/svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "machine/cp437.h"
#include "picture/letterbox.h"
#include "vector/number_text.h"
#include "vector/polylines.h"

namespace zel::vector {

namespace {

// Where the screen lies in the document and how big one of its pixels is there.
struct Area {
  double x, y;    // top-left corner
  double sx, sy;  // one pixel's block
  double x_of(double pixel_x) const { return x + pixel_x * sx; }
  double y_of(double pixel_y) const { return y + pixel_y * sy; }
};

Area area_of(const Drawing& d, int width, int height) {
  const auto fit = picture::four_three_fit<double>(width, height);
  return {fit.x, fit.y, fit.w / d.width, fit.h / d.height};
}

std::string number(double value) {
  return number_text(value);
}

std::string colour(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFF);
  return text;
}

std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Characters, not bytes, of UTF-8 text: each takes one cell.
int characters(std::string_view utf8) {
  int count = 0;
  for (; !utf8.empty(); ++count) machine::next_code_point(utf8);
  return count;
}

// The glyphs' baseline, as a part of the cell's height from its top.
constexpr double kBaseline = 0.8;

// The hidden parts, each a path of its own dashed as the rasters dash them, 4 pixels on and 4 off,
// the pattern counted along the run of segments from its start, so that a curve of short segments
// is dashed too.
void add_dashes(std::string& out, const Drawing& d, const Area& a) {
  const std::vector<HiddenPart> parts = hidden_parts_of(d.segments);
  if (parts.empty()) return;
  // The length of each segment's run before it, in the document's units.
  const std::vector<bool> follows = follows_of(d.segments);
  std::vector<double> run_before(d.segments.size(), 0.0);
  for (std::size_t i = 1; i < d.segments.size(); ++i) {
    const Segment& last = d.segments[i - 1];
    const double length = std::hypot((last.x2 - last.x1) * a.sx, (last.y2 - last.y1) * a.sy);
    run_before[i] = follows[i] ? run_before[i - 1] + length : 0.0;
  }
  const double dash = 4 * std::min(a.sx, a.sy);
  out += "<g stroke-dasharray=\"" + number(dash) + " " + number(dash) + "\">\n";
  for (const HiddenPart& p : parts) {
    const double x0 = a.x_of(p.segment_start.x + 0.5), y0 = a.y_of(p.segment_start.y + 0.5);
    const double x1 = a.x_of(p.from.x + 0.5), y1 = a.y_of(p.from.y + 0.5);
    const double x2 = a.x_of(p.to.x + 0.5), y2 = a.y_of(p.to.y + 0.5);
    const double offset = run_before[p.segment] + std::hypot(x1 - x0, y1 - y0);
    out += "<polyline stroke=\"" + colour(p.rgb) + "\" stroke-dashoffset=\"" + number(offset) +
           "\" points=\"" + number(x1) + "," + number(y1) + " " + number(x2) + "," + number(y2) +
           "\"/>\n";
  }
  out += "</g>\n";
}

}  // namespace

std::string svg_of(const Drawing& d, int width, int height, const ScreenPart* shown) {
  const Area a = area_of(d, width, height);
  const std::string w = std::to_string(width);
  const std::string h = std::to_string(height);
  std::string box = "0 0 " + w + " " + h;
  std::string background = "x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\"";
  if (shown != nullptr) {
    const std::string x = number(a.x_of(shown->x));
    const std::string y = number(a.y_of(shown->y));
    const std::string bw = number(shown->w * a.sx);
    const std::string bh = number(shown->h * a.sy);
    box = x + " " + y + " " + bw + " " + bh;
    background = "x=\"" + x + "\" y=\"" + y + "\" width=\"" + bw + "\" height=\"" + bh + "\"";
  }
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w + "\" height=\"" +
         h + "\" viewBox=\"" + box + "\">\n";
  out += "<defs><clipPath id=\"lines\"><rect x=\"" + number(a.x_of(d.clip.x)) + "\" y=\"" +
         number(a.y_of(d.clip.y)) + "\" width=\"" + number(d.clip.width * a.sx) + "\" height=\"" +
         number(d.clip.height * a.sy) + "\"/></clipPath></defs>\n";
  out += "<rect " + background + " fill=\"#000000\"/>\n";

  out += "<g clip-path=\"url(#lines)\" fill=\"none\" stroke-width=\"" +
         number(std::min(a.sx, a.sy)) + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  for (const Polyline& p : polylines_of(d.segments)) {
    out += "<polyline stroke=\"" + colour(p.rgb) + "\" points=\"";
    for (size_t i = 0; i < p.points.size(); ++i) {
      if (i != 0) out += ' ';
      out += number(a.x_of(p.points[i].x + 0.5)) + "," + number(a.y_of(p.points[i].y + 0.5));
    }
    out += "\"/>\n";
  }
  if (d.dashed) add_dashes(out, d, a);
  out += "</g>\n";

  if (!d.text.empty()) {
    out += "<g font-family=\"monospace\" font-size=\"" + number(d.cell_height * a.sy) +
           "\" fill=\"" + colour(d.text_rgb) + "\">\n";
    for (const Text& t : d.text) {
      out += "<text x=\"" + number(a.x_of(t.column * d.cell_width)) + "\" y=\"" +
             number(a.y_of((t.row + kBaseline) * d.cell_height)) + "\" textLength=\"" +
             number(characters(t.utf8) * d.cell_width * a.sx) +
             "\" lengthAdjust=\"spacingAndGlyphs\">" + escaped(t.utf8) + "</text>\n";
    }
    out += "</g>\n";
  }
  out += "</svg>\n";
  return out;
}

}  // namespace zel::vector
