#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/test_machine.h"
#include "viewer/platform/console.h"
#include "viewer/platform/stdio.h"

namespace {

using namespace zel::machine;

using zel_test::TestMachine;

using zel_test::bios_call;

TEST(Stdio, PutsWritesAtTheCursorAndStartsANewLine) {
  TestMachine t;
  zel::clrscr();
  zel::gotoxy(20, 4);
  zel::puts("MOUSE NOT FOUND");
  zel::cputs("next");
  EXPECT_EQ(t.text_at(20, 4, 15), "MOUSE NOT FOUND");
  EXPECT_EQ(t.text_at(1, 5, 4), "next");
  EXPECT_EQ(t.out, "MOUSE NOT FOUND\n");
  EXPECT_EQ(t.err, "");
}

TEST(Stdio, PrintfOfAnyLength) {
  TestMachine t;
  zel::clrscr();
  const std::string long_text(2030, 'x');
  EXPECT_EQ(zel::printf("%s%d", long_text.c_str(), 42), 2032);
  EXPECT_EQ(t.out, long_text + "42");
  // The 2000th character fills the last cell and scrolls the screen; 32 more follow on row 25.
  EXPECT_EQ(zel::wherey(), 25);
  EXPECT_EQ(zel::wherex(), 33);
  EXPECT_EQ(t.text_at(29, 25, 5), "xx42 ");
  EXPECT_EQ(t.text_at(1, 1, 80), std::string(80, 'x'));
}

TEST(Stdio, PerrorReportsTheSetDescriptionOnce) {
  TestMachine t;
  zel::clrscr();
  zel::gotoxy(37, 19);
  zel::set_file_error("line 12: point number 40 is not between 1 and 8");
  zel::perror("File error");
  EXPECT_EQ(t.err, "File error: line 12: point number 40 is not between 1 and 8\n");
  EXPECT_EQ(t.text_at(37, 19, 12), "File error: ");
  EXPECT_EQ(t.out, "");
  EXPECT_EQ(zel::wherex(), 1);
  EXPECT_EQ(zel::wherey(), 21) << "the report wraps once, then its line end";

  t.err.clear();
  errno = ENOENT;
  zel::perror("File error");
  EXPECT_EQ(t.err, std::string("File error: ") + std::strerror(ENOENT) + "\n");
}

TEST(Stdio, StreamsAreSilentWhileAGraphicsModeIsOn) {
  struct Case {
    uint8_t mode;
    bool hercules;
  };
  for (const Case& c : {Case{kEgaMode, false}, Case{kCgaHighMode, false}, Case{kCgaLowMode, false},
                        Case{kTextMode, true}}) {
    TestMachine t;
    bios_call(t.machine, 0x00, c.mode);
    if (c.hercules) bios_call(t.machine, 0x40);
    zel::printf("Latitude:\n%6d%c", -9, 248);
    zel::puts("x");
    zel::perror("y");
    EXPECT_EQ(t.out, "") << int{c.mode};
    EXPECT_EQ(t.err, "") << int{c.mode};
  }
  TestMachine t;
  bios_call(t.machine, 0x00, kEgaMode);
  bios_call(t.machine, 0x00, kTextMode);
  zel::printf("back");
  EXPECT_EQ(t.out, "back");
}

TEST(Stdio, ReadoutLandsOnThePageShown) {
  TestMachine t;
  bios_call(t.machine, 0x00, kEgaMode);
  bios_call(t.machine, 0x05, 1);
  Regs r;
  r.ah = 0x02;
  r.bh = 1;
  r.dh = 10;
  r.dl = 0;
  t.machine.int10(r);
  zel::printf("Latitude:\n%6d%c", 0, 248);
  const uint8_t* zero = t.machine.fonts.text.glyph('0');
  // "     0" puts the digit in column 5 of row 11: the line feed kept the column at 0.
  for (int line = 0; line < 14; ++line) {
    const uint16_t address = static_cast<uint16_t>(0x8000 + (11 * 14 + line) * 80 + 5);
    ASSERT_EQ(t.machine.ega.plane_byte(0, address), zero[line]) << line;
  }
  EXPECT_EQ(t.machine.video.cursor[1].row, 11);
  EXPECT_EQ(t.machine.video.cursor[1].column, 7);
}

}  // namespace
