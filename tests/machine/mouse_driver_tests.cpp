#include "machine/mouse_driver.h"

#include <gtest/gtest.h>

#include "tests/test_machine.h"
#include "viewer/platform/mouse.h"

namespace {

using namespace zel::machine;

using zel_test::TestMachine;

TEST(MouseDriver, ResetReportsTwoButtonsCentresAndHides) {
  TestMachine t;
  zel::mouse_show();
  t.machine.mouse.move_to(10, 20);
  t.machine.mouse.add_motion(5, 5);
  int16_t buttons = 0;
  EXPECT_EQ(zel::mouse_reset(buttons), -1);
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(t.machine.mouse.x(), 320);
  EXPECT_EQ(t.machine.mouse.y(), 100);
  EXPECT_FALSE(t.machine.mouse.pointer_visible());
  int16_t mx = 1, my = 1;
  zel::mouse_motion(mx, my);
  EXPECT_EQ(mx, 0);
  EXPECT_EQ(my, 0);
}

TEST(MouseDriver, ResetWithoutAMouseGivesZero) {
  TestMachine t;
  t.machine.mouse.installed = false;
  int16_t buttons = 7;
  EXPECT_EQ(zel::mouse_reset(buttons), 0);
}

TEST(MouseDriver, ShowAndHideCount) {
  struct Case {
    const char* calls;  // 's' show, 'h' hide, after a reset
    bool visible;
  };
  const Case cases[] = {
      {"", false},   {"s", true},   {"ss", true},  {"ssh", false},
      {"hs", false}, {"hss", true}, {"shs", true}, {"sshs", true},
  };
  for (const Case& c : cases) {
    TestMachine t;
    int16_t buttons;
    zel::mouse_reset(buttons);
    for (const char* p = c.calls; *p != '\0'; ++p) {
      if (*p == 's') zel::mouse_show();
      if (*p == 'h') zel::mouse_hide();
    }
    EXPECT_EQ(t.machine.mouse.pointer_visible(), c.visible) << c.calls;
  }
}

TEST(MouseDriver, StatusLetsTheHostFeedTheReadFirst) {
  TestMachine t;
  t.host.button_reads = {{168, 160, 1}, {5, 6, 0}};
  int16_t x = 0, y = 0;
  EXPECT_EQ(zel::mouse_status(x, y), 1);
  EXPECT_EQ(x, 168);
  EXPECT_EQ(y, 160);
  EXPECT_EQ(zel::mouse_status(x, y), 0);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  EXPECT_EQ(zel::mouse_status(x, y), 0) << "nothing fed: the state stays";
  EXPECT_EQ(x, 5);
  EXPECT_EQ(t.host.button_read_count, 3);
}

TEST(MouseDriver, SetPositionClampsAndTellsTheHost) {
  struct Case {
    int16_t x, y;
    int to_x, to_y;
  };
  const Case cases[] = {
      {128, 128, 128, 128},
      {-5, -1, 0, 0},
      {640, 200, 639, 199},
      {32767, -32768, 639, 0},
  };
  for (const Case& c : cases) {
    TestMachine t;
    zel::mouse_set_position(c.x, c.y);
    EXPECT_EQ(t.machine.mouse.x(), c.to_x);
    EXPECT_EQ(t.machine.mouse.y(), c.to_y);
    ASSERT_EQ(t.host.pointer_sets.size(), 1u);
    EXPECT_EQ(t.host.pointer_sets[0], std::make_pair(c.to_x, c.to_y));
  }
}

TEST(MouseDriver, MotionAccumulatesUntilReadThenRestarts) {
  TestMachine t;
  t.machine.mouse.add_motion(3, -4);
  t.host.motions = {{10, 20}};
  int16_t mx = 0, my = 0;
  zel::mouse_motion(mx, my);
  EXPECT_EQ(mx, 13);
  EXPECT_EQ(my, 16);
  zel::mouse_motion(mx, my);
  EXPECT_EQ(mx, 0);
  EXPECT_EQ(my, 0);
  EXPECT_EQ(t.host.motion_read_count, 2);
}

TEST(MouseDriver, MotionSaturatesAtSixteenBits) {
  TestMachine t;
  for (int i = 0; i < 5; ++i) t.machine.mouse.add_motion(10000, -10000);
  int16_t mx = 0, my = 0;
  zel::mouse_motion(mx, my);
  EXPECT_EQ(mx, 32767);
  EXPECT_EQ(my, -32768);
}

TEST(MouseDriver, MotionDoesNotMoveThePointer) {
  TestMachine t;
  t.machine.mouse.move_to(100, 50);
  t.machine.mouse.add_motion(30, 30);
  EXPECT_EQ(t.machine.mouse.x(), 100);
  EXPECT_EQ(t.machine.mouse.y(), 50);
}

TEST(MouseDriver, OnlyCallsThatChangeThePointerAskForARedraw) {
  TestMachine t;
  struct Case {
    uint16_t function;
    bool redraw;
  };
  for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, false}, Case{4, true},
                        Case{0x0B, false}}) {
    const uint64_t before = t.machine.generation;
    zel_test::mouse_call(t.machine, c.function);
    EXPECT_EQ(t.machine.generation != before, c.redraw) << c.function;
  }
}

}  // namespace
