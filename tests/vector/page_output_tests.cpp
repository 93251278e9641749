// A drawing on a page: the pens of each mode, the page's SVG and its HPGL.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "machine/phosphor.h"
#include "plot/plot.h"
#include "vector/hpgl.h"
#include "vector/page_plot.h"
#include "vector/page_svg.h"
#include "vector/pens.h"

namespace {

using zel::machine::Phosphor;
using zel::vector::PagePlot;
using zel::vector::pen_of_colour;
using zel::vector::PenOfColour;

TEST(PenOfColour, EachModesColoursNamedAndLeftOutWhereTheScreenShowsBlack) {
  struct Case {
    int16_t mode, colour;
    Phosphor phosphor;
    std::optional<int> number;
    const char* label;
    uint32_t rgb;
  };
  const Case cases[] = {
      {1, 4, Phosphor::white, 4, "4 red", 0xAA0000},
      {1, 15, Phosphor::white, 15, "15 white", 0x000000},
      {1, 14, Phosphor::white, 14, "14 yellow", 0xFFFF55},
      {1, 7, Phosphor::white, 7, "7 light grey", 0xAAAAAA},
      {1, 16 + 9, Phosphor::white, 9, "9 light blue", 0x5555FF},
      {1, 0, Phosphor::white, std::nullopt, "", 0},
      {3, 2, Phosphor::white, 2, "2 magenta", 0xFF55FF},
      {3, 3, Phosphor::white, 3, "3 white", 0x000000},
      {3, 4, Phosphor::white, std::nullopt, "", 0},
      {2, 0, Phosphor::green, 1, "1 green", zel::machine::phosphor_colour(Phosphor::green)},
      {4, 7, Phosphor::amber, 1, "1 amber", zel::machine::phosphor_colour(Phosphor::amber)},
      {4, 7, Phosphor::white, 1, "1 white", 0x000000},
  };
  for (const Case& c : cases) {
    const std::optional<PenOfColour> pen = pen_of_colour(c.mode, c.colour, c.phosphor);
    ASSERT_EQ(pen.has_value(), c.number.has_value()) << c.mode << " " << c.colour;
    if (!pen) continue;
    EXPECT_EQ(pen->number, *c.number);
    EXPECT_EQ(pen->pen.label, c.label);
    EXPECT_EQ(pen->pen.rgb, c.rgb) << c.label;
  }
}

PagePlot two_pens() {
  PagePlot p;
  p.plot.page = {297, 210};
  p.plot.layers = {{4, {{{{10, 20}, {30.5, 20}, {30.5, 190}}}}},
                   {15, {{{{100, 100}, {100, 100}}}, {{{5.01, 5}, {6, 7}}}}}};
  p.pens = {{4, {"4 red", 0xAA0000}}, {15, {"15 white", 0x000000}}};
  return p;
}

TEST(Hpgl, PensInTheLayersOrderInPlotterUnitsWithYUp) {
  EXPECT_EQ(zel::vector::hpgl_of(two_pens().plot),
            "IN;\n"
            "SP1;\n"
            "PU400,7600;\n"
            "PD1220,7600,1220,800;\n"
            "SP2;\n"
            "PU4000,4400;\n"
            "PD4000,4400;\n"
            "PU200,8200;\n"
            "PD240,8120;\n"
            "PU;\n"
            "SP0;\n");
}

TEST(PageSvg, MillimetresLayersInOrderAndNoBackground) {
  const std::string svg = zel::vector::page_svg_of(two_pens());
  EXPECT_NE(svg.find("width=\"297mm\" height=\"210mm\" viewBox=\"0 0 297 210\""),
            std::string::npos);
  EXPECT_EQ(svg.find("<rect"), std::string::npos);
  EXPECT_EQ(svg.find("<text"), std::string::npos);
  const std::regex layer(
      "<g inkscape:groupmode=\"layer\" id=\"pen(\\d+)\" inkscape:label=\"([^\"]*)\" "
      "fill=\"none\" stroke=\"(#[0-9A-F]{6})\"");
  std::vector<std::string> layers;
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), layer); m != std::sregex_iterator();
       ++m) {
    layers.push_back((*m)[1].str() + "|" + (*m)[2].str() + "|" + (*m)[3].str());
  }
  EXPECT_EQ(layers, (std::vector<std::string>{"4|4 red|#AA0000", "15|15 white|#000000"}));
  const std::regex polyline("<polyline points=\"([^\"]*)\"/>");
  std::vector<std::string> points;
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), polyline); m != std::sregex_iterator();
       ++m) {
    points.push_back((*m)[1]);
  }
  EXPECT_EQ(points,
            (std::vector<std::string>{"10,20 30.5,20 30.5,190", "100,100 100,100", "5.01,5 6,7"}));
}

TEST(PlotOfDrawing, OneLayerAPenAndColoursTheScreenShowsBlackLeftOut) {
  // CGA low: colours 1 cyan and 2 magenta, 0 and 4 black.
  zel::drawing::Lines lines;
  lines.visible = {
      {{0, 0}, {10, 0}, 1},
      {{0, 5}, {10, 5}, 0},
      {{0, 10}, {10, 10}, 2},
      {{-50, 50}, {60, 60}, 4},
  };
  const std::optional<PagePlot> p =
      zel::vector::plot_of_drawing(3, lines, Phosphor::white, {{297, 210}, 10});
  ASSERT_TRUE(p);
  ASSERT_EQ(p->plot.layers.size(), 2u);
  EXPECT_EQ(p->plot.layers[0].pen, 1);
  EXPECT_EQ(p->plot.layers[1].pen, 2);
  EXPECT_EQ(p->pens.size(), 2u);
  EXPECT_EQ(p->pens.at(1).label, "1 cyan");
  EXPECT_EQ(p->pens.at(2).label, "2 magenta");
  // The box is that of the lines drawn: the black one is no part of it. 10 wide and 10 high, as
  // large as 190 mm of height allows, centred.
  const auto& cyan = p->plot.layers[0].strokes.at(0).points;
  EXPECT_NEAR(std::abs(cyan.back().x - cyan.front().x), 190, 1e-9);
  EXPECT_NEAR(std::min(cyan.front().x, cyan.back().x), (297 - 190) / 2.0, 1e-9);
  EXPECT_NEAR(cyan.front().y, 10, 1e-9);
  EXPECT_FALSE(zel::vector::plot_of_drawing(3, lines, Phosphor::white, {{20, 20}, 10}));
}

}  // namespace
