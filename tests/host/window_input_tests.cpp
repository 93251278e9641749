#include "host/window/window_input.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zel::host;

using window::ButtonLatch;
using window::kLeftButton;
using window::kRightButton;

TEST(ButtonLatch, HeldButtonReadsDownUntilReleased) {
  ButtonLatch b;
  b.press(kLeftButton);
  EXPECT_EQ(b.take_for_read(), kLeftButton);
  EXPECT_EQ(b.take_for_read(), kLeftButton);
  b.release(kLeftButton);
  EXPECT_EQ(b.take_for_read(), 0);
}

TEST(ButtonLatch, QuickClickBetweenReadsReachesOneRead) {
  ButtonLatch b;
  b.press(kRightButton);
  b.release(kRightButton);
  EXPECT_EQ(b.take_for_read(), kRightButton);
  EXPECT_EQ(b.take_for_read(), 0);
}

TEST(ButtonLatch, ReleaseAfterTheReadIsAtOnce) {
  ButtonLatch b;
  b.press(kLeftButton);
  EXPECT_EQ(b.take_for_read(), kLeftButton);
  b.release(kLeftButton);
  EXPECT_EQ(b.take_for_read(), 0);
}

TEST(ButtonLatch, ButtonHeldOverADisplaySwitchIsNoClick) {
  ButtonLatch b;
  b.press(kLeftButton);
  EXPECT_EQ(b.take_for_read(), kLeftButton);
  b.display_switched();
  EXPECT_EQ(b.take_for_read(), 0);
  b.release(kLeftButton);
  EXPECT_EQ(b.take_for_read(), 0);
  b.press(kLeftButton);
  EXPECT_EQ(b.take_for_read(), kLeftButton);
}

TEST(ButtonLatch, OtherButtonStillCountsAfterASwitch) {
  ButtonLatch b;
  b.press(kLeftButton);
  b.display_switched();
  b.press(kRightButton);
  EXPECT_EQ(b.take_for_read(), kRightButton);
}

TEST(ButtonLatch, ClickUnreadAtASwitchIsDropped) {
  ButtonLatch b;
  b.press(kLeftButton);
  b.release(kLeftButton);
  b.display_switched();
  EXPECT_EQ(b.take_for_read(), 0);
}

TEST(MotionScale, DragAcrossTheWindowIsHalfATurn) {
  for (const int width : {960, 641, 1920}) {
    window::MotionScale scale;
    int total = 0;
    for (int x = 0; x < width; ++x) total += scale.add(1, 0, width).x;
    EXPECT_NEAR(total * 0.003, M_PI, 0.003) << width;
  }
}

TEST(MotionScale, SameScaleBothWaysAndSigned) {
  window::MotionScale scale;
  const window::Point p = scale.add(-96, 48, 960);
  EXPECT_EQ(p.x, -104);
  EXPECT_EQ(p.y, 52);
}

TEST(MotionScale, FractionsCarryOverAndResetDropsThem) {
  window::MotionScale scale;
  EXPECT_EQ(scale.add(0, 1, 2094).y, 0);
  EXPECT_EQ(scale.add(0, 1, 2094).y, 1);
  EXPECT_EQ(scale.add(1, 0, 2094).x, 0);
  scale.reset();
  EXPECT_EQ(scale.add(1, 0, 2094).x, 0);
}

TEST(TextToKeys, PrintableAsciiAndCodePageCharacters) {
  struct Case {
    const char* utf8;
    std::string keys;
  };
  const Case cases[] = {
      {"globe.dat", "globe.dat"},
      {"~ !", "~ !"},
      {"\xC3\xA9", "\x82"},              // e acute
      {"\xC3\xBC\xC2\xA3", "\x81\x9C"},  // u umlaut, pound sign
      {"\xE2\x82\xAC", ""},              // the euro sign has no code
      {"\t\x7F", ""},                    // controls are no typed characters
      {"a\xFF"
       "b",
       "ab"},        // a malformed byte is skipped
      {"\xC3", ""},  // a cut sequence
      {"\xC1\x81"
       "b",
       "b"},  // an overlong "A" is no key
      {"\xED\xA0\x80"
       "c",
       "c"},  // nor is a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(window::text_to_keys(c.utf8), c.keys) << c.utf8;
}

}  // namespace
