#include "vector/page_svg.h"

#include <cstdio>

#include "vector/number_text.h"

namespace zel::vector {

namespace {

std::string colour(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFF);
  return text;
}

}  // namespace

std::string page_svg_of(const PagePlot& p, double pen_width) {
  const std::string w = number_text(p.plot.page.width);
  const std::string h = number_text(p.plot.page.height);
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out +=
      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" version=\"1.1\" width=\"" +
      w + "mm\" height=\"" + h + "mm\" viewBox=\"0 0 " + w + " " + h + "\">\n";
  for (const plot::Layer& layer : p.plot.layers) {
    const Pen& pen = p.pens.at(layer.pen);
    out += "<g inkscape:groupmode=\"layer\" id=\"pen" + std::to_string(layer.pen) +
           "\" inkscape:label=\"" + pen.label + "\" fill=\"none\" stroke=\"" + colour(pen.rgb) +
           "\" stroke-width=\"" + number_text(pen_width) +
           "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    for (const plot::PageStroke& s : layer.strokes) {
      out += "<polyline points=\"";
      for (size_t i = 0; i < s.points.size(); ++i) {
        if (i != 0) out += ' ';
        append_thousandths(out, s.points[i].x);
        out += ',';
        append_thousandths(out, s.points[i].y);
      }
      out += "\"/>\n";
    }
    out += "</g>\n";
  }
  out += "</svg>\n";
  return out;
}

}  // namespace zel::vector
