/*
 * Writes text through the console calls, clears the screen, then reads back cells and cursor
 * through a TestMachine.
 */
#include "viewer/platform/console.h"

#include <gtest/gtest.h>

#include "tests/test_machine.h"
#include "viewer/platform/dos.h"

namespace {

using zel_test::TestMachine;

// Text and cursor start away from 1,1, so a clrscr that did nothing would fail here.
TEST(Console, ClrscrBlanksAndHomes) {
  TestMachine t;
  zel::gotoxy(10, 5);
  zel::cputs("abc");
  zel::clrscr();
  EXPECT_EQ(t.text_at(10, 5, 3), "   ");
  EXPECT_EQ(t.attribute_at(10, 5), 0x07);
  EXPECT_EQ(zel::wherex(), 1);
  EXPECT_EQ(zel::wherey(), 1);
}

}  // namespace
