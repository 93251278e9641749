// The viewer's Hercules routines: what they ask of the graphics extension, frame by frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "machine/hercules.h"
#include "tests/test_machine.h"
#include "viewer/adapters/adapters.h"

namespace {

using namespace zel::machine;
using zel_test::lit_pixels;

// What the viewer asked of the extension, one line a call: the function, then the registers that
// function takes.
std::vector<std::string> calls_made(const EventLog<HerculesExtension::Call>& log) {
  std::vector<std::string> lines;
  for (const HerculesExtension::Call& c : log.events()) {
    char function[8];
    std::snprintf(function, sizeof function, "%02Xh", c.ah);
    std::string line = function;
    if (c.ah == 0x43 || c.ah == 0x45) line += " AL " + std::to_string(c.al);
    if (c.ah == 0x48 || c.ah == 0x49) {
      line += " " + std::to_string(static_cast<int16_t>(c.di)) + "," +
              std::to_string(static_cast<int16_t>(c.bp));
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(HerculesRoutines, TwoFramesIssueTheExtensionCallsInOrder) {
  zel_test::TestMachine t;
  EventLog<HerculesExtension::Call> log(64);
  t.machine.hercules.call_log = &log;
  zel::initgraphics(4);
  zel::HERdraw(200, 10, 300, 20, 1, 0);
  zel::HERdisplay(0);
  zel::HERdraw(720, 347, 180, 1, 7, 1);
  zel::HERdisplay(1);
  zel::exitgraphics(4);
  // clang-format off
  const std::vector<std::string> expected = {
      "40h", "45h AL 1", "43h AL 0", "42h",
      "48h 200,10", "49h 300,20", "45h AL 0", "43h AL 1", "42h",
      "48h 720,347", "49h 180,1", "45h AL 1", "43h AL 0", "42h",
      "41h"};
  // clang-format on
  EXPECT_EQ(calls_made(log), expected);
  EXPECT_EQ(log.count(), expected.size());
  EXPECT_FALSE(t.machine.hercules.graphics_on());
  EXPECT_EQ(t.machine.video.mode, kTextMode);
}

TEST(HerculesRoutines, EachFrameIsDrawnOnItsPageAndShownByItsDisplay) {
  zel_test::TestMachine t;
  const HerculesExtension& herc = t.machine.hercules;
  zel::initgraphics(4);
  EXPECT_EQ(herc.display_page(), 1);
  EXPECT_EQ(herc.drawing_page(), 0);
  zel::HERdraw(180, 1, 719, 1, 1, 0);
  EXPECT_TRUE(herc.pixel(0, 180, 1));
  zel::HERdisplay(0);
  EXPECT_EQ(herc.display_page(), 0);
  EXPECT_EQ(herc.drawing_page(), 1);
  EXPECT_EQ(lit_pixels(herc, 1), 0);
  // Colour and page are not passed on: the extension's drawing page takes the segment.
  zel::HERdraw(180, 2, 181, 2, 7, 0);
  EXPECT_TRUE(herc.pixel(1, 180, 2));
  EXPECT_FALSE(herc.pixel(0, 180, 2));
  zel::HERdisplay(1);
  EXPECT_EQ(herc.display_page(), 1);
  EXPECT_EQ(lit_pixels(herc, 0), 0);
  EXPECT_TRUE(herc.pixel(1, 181, 2));
}

}  // namespace
