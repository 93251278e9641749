// The zoom of a view: the drawing scaled about the viewport's centre, nothing drawn outside the
// viewport, and the window's view keys taken by the view at the same angles.
#include "viewer/viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "machine/renderer.h"
#include "picture/crop.h"
#include "tests/test_machine.h"
#include "viewer/adapters/adapters.h"
#include "viewer/adapters/walk_pixels.h"
#include "viewer/display_modes.h"
#include "viewer/program.h"
#include "viewer/viewing_loop.h"

namespace {

const std::string kHouse = std::string(ZEL_SOURCE_DIR) + "/models/house.zel";

struct Mode {
  int16_t number;
  int left, right;  // the viewport's columns in the native picture
};
// CGA's frame buffer is shown 160 (high) or 80 (low resolution) columns in.
constexpr Mode kModes[] = {{1, 160, 639}, {2, 160, 639}, {3, 80, 319}, {4, 180, 719}};

// The house at --view 20,30 without the readout, at a zoom: its native picture.
zel::picture::IndexedImage house(int16_t mode, double zoom, zel_test::TestMachine& t,
                                 std::vector<zel::DrawnSegment>* segments = nullptr) {
  std::fill(std::begin(zel::scrnbuff), std::end(zel::scrnbuff), uint8_t{0});
  zel::ProgramSettings settings;
  settings.mode = mode;
  settings.readout = false;
  settings.zoom = zoom;
  EXPECT_TRUE(zel::open_still(t.machine, settings, kHouse));
  zel::StillFrame frame =
      zel::still_view(zel::units_of_degrees(30), zel::units_of_degrees(20),
                      segments != nullptr ? zel::Segments::kept : zel::Segments::dropped);
  if (segments != nullptr) *segments = std::move(frame.segments);
  return zel::machine::render_indexed(t.machine);
}

TEST(Zoom, HalfHalvesTheDrawnBoxAboutTheCentre) {
  for (const Mode& m : kModes) {
    SCOPED_TRACE(testing::Message() << "mode " << m.number);
    zel_test::TestMachine t;
    const auto whole = zel::picture::drawn_box(house(m.number, 1.0, t));
    const auto half = zel::picture::drawn_box(house(m.number, 0.5, t));
    ASSERT_TRUE(whole && half);
    EXPECT_NEAR(half->w, whole->w / 2.0, 1.5);
    EXPECT_NEAR(half->h, whole->h / 2.0, 1.5);
    // Scaled about the viewport's centre: the box's centre half as far from it.
    const double x0 = (m.left + m.right + 1) / 2.0;
    const double y0 = zel::halfht;
    EXPECT_NEAR(half->x + half->w / 2.0 - x0, (whole->x + whole->w / 2.0 - x0) / 2.0, 1.5);
    EXPECT_NEAR(half->y + half->h / 2.0 - y0, (whole->y + whole->h / 2.0 - y0) / 2.0, 1.5);
  }
}

// A zoom that carries the drawing past the edges draws up to them and no further: the readout's
// strip stays empty, the viewport's edge columns are reached.
TEST(Zoom, NothingIsDrawnOutsideTheViewport) {
  for (const Mode& m : kModes) {
    SCOPED_TRACE(testing::Message() << "mode " << m.number);
    zel_test::TestMachine t;
    std::vector<zel::DrawnSegment> segments;
    const zel::picture::IndexedImage picture = house(m.number, 4.0, t, &segments);
    const auto box = zel::picture::drawn_box(picture);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->x, m.left);
    EXPECT_EQ(box->x + box->w - 1, m.right);
    // The lines of an SVG of the frame: cut at the viewport's edges too.
    ASSERT_FALSE(segments.empty());
    const int half = static_cast<int>(zel::WIDTH / 2);
    for (const zel::DrawnSegment& s : segments) {
      for (const int x : {s.x1, s.x2}) {
        EXPECT_GE(x, zel::XCENTRE - half);
        EXPECT_LT(x, zel::XCENTRE + half);
      }
      for (const int y : {s.y1, s.y2}) {
        EXPECT_GE(y, 0);
        EXPECT_LT(y, zel::HEIGHT);
      }
    }
  }
}

// Inside the viewport a zoomed frame's pixels are those of the whole lines: the clipping drops
// pixels, it never moves one. A segment cut by an edge is walked as the whole one.
TEST(Zoom, ClippedSegmentsKeepTheirWalk) {
  for (const Mode& m : kModes) {
    SCOPED_TRACE(testing::Message() << "mode " << m.number);
    zel_test::TestMachine t;
    std::fill(std::begin(zel::scrnbuff), std::end(zel::scrnbuff), uint8_t{0});
    zel::gmode(m.number);
    zel::initgraphics(m.number);
    const int left = zel::XCENTRE - static_cast<int>(zel::WIDTH / 2);
    // From well left of the viewport to inside it, and down past its bottom.
    zel::draw_in_viewport(static_cast<int16_t>(left - 100), 10, static_cast<int16_t>(left + 60),
                          static_cast<int16_t>(zel::HEIGHT + 40), 3, 0);
    zel::DISPLAY(0);
    const auto clipped = zel::machine::render_indexed(t.machine);
    zel::initgraphics(m.number);
    std::fill(std::begin(zel::scrnbuff), std::end(zel::scrnbuff), uint8_t{0});
    zel::walk_pixels(m.number == 4, left - 100, 10, left + 60, zel::HEIGHT + 40,
                     [&](int x, int y, int) {
                       if (zel::in_viewport(x, y)) {
                         zel::DRAW(static_cast<int16_t>(x), static_cast<int16_t>(y),
                                   static_cast<int16_t>(x), static_cast<int16_t>(y), 3, 0);
                       }
                     });
    zel::DISPLAY(0);
    const auto walked = zel::machine::render_indexed(t.machine);
    EXPECT_EQ(clipped.pixels, walked.pixels);
    EXPECT_TRUE(zel::picture::drawn_box(clipped));
  }
}

TEST(Zoom, ClipToViewportMeasuresTheHiddenPartsOnThePartKept) {
  zel_test::TestMachine t;
  zel::gmode(1);  // columns 160 to 639, rows 0 to 349
  struct Case {
    zel::DrawnSegment in;
    bool kept;
    zel::DrawnSegment out;
  };
  const Case cases[] = {
      {{200, 10, 300, 20, 1}, true, {200, 10, 300, 20, 1}},
      {{60, 100, 260, 100, 1, {{0.25, 0.75}}}, true, {160, 100, 260, 100, 1, {{0.0, 0.5}}}},
      {{60, 100, 260, 100, 1, {{0.0, 0.4}}}, true, {160, 100, 260, 100, 1}},
      {{400, 300, 400, 400, 1, {{0.25, 1.0}}}, true, {400, 300, 400, 349, 1, {{0.51, 1.0}}}},
      {{10, 10, 150, 300, 1}, false, {}},
      {{700, 10, 800, 10, 1}, false, {}},
  };
  for (const Case& c : cases) {
    zel::DrawnSegment s = c.in;
    EXPECT_EQ(zel::clip_to_viewport(s), c.kept) << c.in.x1 << "," << c.in.y1;
    if (!c.kept) continue;
    EXPECT_EQ(s.x1, c.out.x1);
    EXPECT_EQ(s.y1, c.out.y1);
    EXPECT_EQ(s.x2, c.out.x2);
    EXPECT_EQ(s.y2, c.out.y2);
    ASSERT_EQ(s.hidden.size(), c.out.hidden.size()) << c.in.x1 << "," << c.in.y1;
    for (std::size_t k = 0; k < s.hidden.size(); ++k) {
      EXPECT_NEAR(s.hidden[k].from, c.out.hidden[k].from, 0.01);
      EXPECT_NEAR(s.hidden[k].to, c.out.hidden[k].to, 0.01);
    }
  }
}

TEST(Zoom, KeysStepByAQuarterWithinTheBounds) {
  EXPECT_EQ(zel::zoom_after_key(1.0, '+'), 1.25);
  EXPECT_EQ(zel::zoom_after_key(1.25, '-'), 1.0);
  EXPECT_EQ(zel::zoom_after_key(9.0, '+'), 10.0);
  EXPECT_EQ(zel::zoom_after_key(0.11, '-'), 0.1);
  EXPECT_EQ(zel::zoom_after_key(3.0, '0'), 1.0);
  EXPECT_EQ(zel::zoom_after_key(3.0, 0x4700), 1.0);
  EXPECT_EQ(zel::zoom_after_key(3.0, 'x'), 3.0);
}

// The view keys a listener hands on, a 0 after each pass's, and what the view says of them.
class KeyedHost : public zel_test::FakeHost {
 public:
  std::deque<uint16_t> keys;
  std::vector<std::string> said;
  std::vector<double> zooms;  // the zoom of each frame drawn
  uint16_t view_key() override {
    if (keys.empty()) return 0;
    const uint16_t key = keys.front();
    keys.pop_front();
    return key;
  }
  void view_changed(std::string_view what) override { said.emplace_back(what); }
};

KeyedHost* keyed = nullptr;
void note_frame(int16_t) {
  keyed->zooms.push_back(zel::zoom);
}
void no_segment(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}

TEST(ZoomKeys, AreTakenByTheViewAndSaid) {
  zel_test::TestMachine t;
  KeyedHost host;
  keyed = &host;
  t.machine.host = &host;
  zel::ProgramSettings settings;
  settings.hidden_lines = zel::HiddenLines::remove;
  settings.zoom = 2.0;
  settings.events = &t;
  ASSERT_TRUE(zel::open_still(t.machine, settings, kHouse));
  zel::DRAW = no_segment;
  zel::DISPLAY = note_frame;
  // Four passes: +, then + and - (one frame), then 0, then F10; the button ends the fifth.
  host.keys = {'+', 0, '+', '-', 0, '0', 0, 0x4400, 0};
  for (int k = 0; k < 4; ++k) host.button_reads.push_back({0, 0, 0});
  host.button_reads.push_back({0, 0, 1});
  zel::view(1, 1);
  EXPECT_EQ(host.zooms, (std::vector<double>{2.0, 2.5, 2.5, 1.0, 1.0}));
  // The view's start names what it draws unlike a plain view: the command line's --hidden.
  EXPECT_EQ(host.said, (std::vector<std::string>{"hidden lines remove, zoom 2", "zoom 2.5",
                                                 "zoom 2.5", "zoom 1", "hidden lines dashed"}));
  keyed = nullptr;
}

}  // namespace
