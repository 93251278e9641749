#include "viewer/platform/console.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/test_machine.h"
#include "viewer/platform/dos.h"

namespace {

using namespace zel::machine;

using zel_test::TestMachine;

// Every row gets its own letter, so a scroll shows.
void fill_rows(TestMachine& t) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      t.machine.colour.bytes[((row - 1) * 80 + column - 1) * 2] = static_cast<uint8_t>('a' + row);
    }
  }
}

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

TEST(Console, CputsWritesFromTheCursorInGrey) {
  TestMachine t;
  zel::clrscr();
  zel::gotoxy(27, 19);
  zel::cputs("LOADING...");
  EXPECT_EQ(t.text_at(27, 19, 10), "LOADING...");
  EXPECT_EQ(t.attribute_at(36, 19), 0x07);
  EXPECT_EQ(t.char_at(37, 19), ' ') << "nothing appended";
  EXPECT_EQ(zel::wherex(), 37);
  EXPECT_EQ(zel::wherey(), 19);
}

TEST(Console, GotoxyOffTheScreenKeepsTheCursor) {
  TestMachine t;
  zel::gotoxy(5, 6);
  for (const auto& [column, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}}) {
    zel::gotoxy(column, row);
    EXPECT_EQ(zel::wherex(), 5);
    EXPECT_EQ(zel::wherey(), 6);
  }
}

TEST(Console, OnlyFourCodesAreControls) {
  struct Case {
    int code;
    int column, row;  // cursor after the code, starting from column 10, row 5
    bool written;
  };
  const Case cases[] = {
      {7, 10, 5, false}, {8, 9, 5, false},  {10, 10, 6, false},
      {13, 1, 5, false}, {9, 11, 5, true},  {254, 11, 5, true},
      {27, 11, 5, true}, {12, 11, 5, true}, {205, 11, 5, true},
  };
  for (const Case& c : cases) {
    TestMachine t;
    zel::clrscr();
    zel::gotoxy(10, 5);
    zel::putch(c.code);
    EXPECT_EQ(zel::wherex(), c.column) << c.code;
    EXPECT_EQ(zel::wherey(), c.row) << c.code;
    EXPECT_EQ(t.char_at(10, 5), c.written ? c.code : ' ') << c.code;
  }
}

TEST(Console, BackspaceStopsAtColumnOne) {
  TestMachine t;
  zel::gotoxy(1, 4);
  zel::putch(8);
  EXPECT_EQ(zel::wherex(), 1);
  EXPECT_EQ(zel::wherey(), 4);
}

TEST(Console, WritingPastColumn80GoesOnAtTheNextRow) {
  TestMachine t;
  zel::clrscr();
  zel::gotoxy(79, 3);
  zel::cputs("xyz");
  EXPECT_EQ(t.text_at(79, 3, 2), "xy");
  EXPECT_EQ(t.char_at(1, 4), 'z');
  EXPECT_EQ(zel::wherex(), 2);
  EXPECT_EQ(zel::wherey(), 4);
}

TEST(Console, WritingTheLastCellScrolls) {
  TestMachine t;
  fill_rows(t);
  zel::gotoxy(80, 25);
  zel::putch('!');
  EXPECT_EQ(t.char_at(1, 1), 'a' + 2) << "row 2 moved up";
  EXPECT_EQ(t.char_at(80, 24), '!');
  EXPECT_EQ(t.text_at(1, 25, 80), std::string(80, ' '));
  EXPECT_EQ(zel::wherex(), 1);
  EXPECT_EQ(zel::wherey(), 25);
}

TEST(Console, AFrameWithoutTheLastCellNeverScrolls) {
  TestMachine t;
  zel::clrscr();
  zel::gotoxy(1, 1);
  for (int column = 1; column <= 80; ++column) zel::putch(196);
  for (int row = 2; row <= 24; ++row) {
    zel::gotoxy(1, row);
    zel::putch(179);
    zel::gotoxy(80, row);
    zel::putch(179);
  }
  zel::gotoxy(1, 25);
  for (int column = 1; column <= 79; ++column) zel::putch(196);
  EXPECT_EQ(t.char_at(1, 1), 196);
  EXPECT_EQ(t.char_at(80, 1), 196);
  EXPECT_EQ(t.char_at(80, 24), 179);
  EXPECT_EQ(t.char_at(79, 25), 196);
  EXPECT_EQ(t.char_at(80, 25), ' ');
}

TEST(Console, LineFeedAtTheBottomScrollsAndKeepsTheColumn) {
  TestMachine t;
  fill_rows(t);
  zel::gotoxy(30, 25);
  zel::putch(10);
  EXPECT_EQ(t.char_at(1, 1), 'a' + 2);
  EXPECT_EQ(zel::wherex(), 30);
  EXPECT_EQ(zel::wherey(), 25);
}

TEST(Console, GetchWaitsForTheHostsKey) {
  TestMachine t;
  t.host.keys = {'k'};
  EXPECT_EQ(zel::getch(), 'k');
  EXPECT_EQ(t.host.key_waits, 1);
  t.machine.keyboard.push('q');
  EXPECT_EQ(zel::getch(), 'q');
  EXPECT_EQ(t.host.key_waits, 1) << "a queued key needs no wait";
}

TEST(Console, GetchWithNoHostAndNoKeyIsAFault) {
  TestMachine t;
  t.machine.host = nullptr;
  EXPECT_THROW(zel::getch(), std::logic_error);
}

TEST(Console, GetchFromAHostThatQueuesNothingIsAFault) {
  struct SilentHost : Host {
    void wait_for_key(Machine&) override {}
  } silent;
  TestMachine t;
  t.machine.host = &silent;
  EXPECT_THROW(zel::getch(), std::logic_error);
}

TEST(Keyboard, PeekLooksWithoutTaking) {
  TestMachine t;
  Regs r;
  r.ah = 0x01;
  zel::int86(0x16, r);
  EXPECT_EQ(r.ax(), 0);
  t.machine.keyboard.push('z');
  r.ah = 0x01;
  zel::int86(0x16, r);
  EXPECT_EQ(r.ax(), 'z');
  EXPECT_EQ(zel::getch(), 'z');
  EXPECT_EQ(t.host.key_waits, 0);
}

TEST(Dos, ExitEndsTheProgramWithItsStatus) {
  TestMachine t;
  try {
    zel::exit(3);
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 3);
    return;
  }
  ADD_FAILURE() << "exit returned";
}

TEST(Dos, AnInterruptWithNoHandlerIsAFault) {
  TestMachine t;
  Regs r;
  EXPECT_THROW(zel::int86(0x21, r), std::logic_error);
}

TEST(DosDeathTest, NoMachineAttachedAborts) {
  EXPECT_DEATH(zel::pc(), "no virtual PC attached");
}

struct Record {
  char bytes[40] = {};
  explicit Record(int capacity) { bytes[0] = static_cast<char>(capacity); }
  int length() const { return static_cast<unsigned char>(bytes[1]); }
  std::string text() const { return bytes + 2; }
};

TEST(Console, CgetsEchoesAndFillsTheRecord) {
  TestMachine t;
  zel::clrscr();
  zel::gotoxy(27, 17);
  t.host.type("cube.dat\r");
  Record record(37);
  const char* text = zel::cgets(record.bytes);
  EXPECT_EQ(text, record.bytes + 2);
  EXPECT_EQ(record.length(), 8);
  EXPECT_EQ(record.text(), "cube.dat");
  EXPECT_EQ(t.text_at(27, 17, 9), "cube.dat ");
  EXPECT_EQ(zel::wherex(), 35);
}

TEST(Console, CgetsEditing) {
  struct Case {
    const char* keys;
    const char* text;
    const char* screen;  // 12 cells from column 27
  };
  const Case cases[] = {
      {"abc\b\bx\r", "ax", "ax          "},
      {"\b\bab\r", "ab", "ab          "},
      {"abc\x1b"
       "de\r",
       "de", "de          "},
      {"ab\x01\t\x1b\x1b"
       "c\r",
       "c", "c           "},
      {"\r", "", "            "},
  };
  for (const Case& c : cases) {
    TestMachine t;
    zel::clrscr();
    zel::gotoxy(27, 17);
    t.host.type(c.keys);
    Record record(37);
    zel::cgets(record.bytes);
    EXPECT_EQ(record.text(), c.text) << c.keys;
    EXPECT_EQ(record.length(), static_cast<int>(std::string(c.text).size())) << c.keys;
    EXPECT_EQ(t.text_at(27, 17, 12), c.screen) << c.keys;
    EXPECT_EQ(zel::wherex(), 27 + static_cast<int>(std::string(c.text).size())) << c.keys;
  }
}

TEST(Console, CgetsTakesAtMostCapacityLessOne) {
  TestMachine t;
  zel::clrscr();
  zel::gotoxy(27, 17);
  t.host.type(std::string(40, 'n') + "\b" + "e\r");
  Record record(37);
  zel::cgets(record.bytes);
  EXPECT_EQ(record.length(), 36);
  EXPECT_EQ(record.text(), std::string(35, 'n') + "e");
  EXPECT_EQ(record.bytes[38], '\0');
  EXPECT_EQ(record.bytes[39], '\0') << "nothing written past the line end";
  EXPECT_EQ(t.char_at(62, 17), 'e');
  EXPECT_EQ(t.char_at(63, 17), ' ');
}

TEST(Console, CgetsBackspaceCrossesARowBoundary) {
  TestMachine t;
  zel::clrscr();
  zel::gotoxy(79, 3);
  t.host.type("abc\b\b\r");
  Record record(37);
  zel::cgets(record.bytes);
  EXPECT_EQ(record.text(), "a");
  EXPECT_EQ(t.text_at(79, 3, 2), "a ");
  EXPECT_EQ(t.char_at(1, 4), ' ');
  EXPECT_EQ(zel::wherex(), 80);
  EXPECT_EQ(zel::wherey(), 3);
}

}  // namespace
