#include "viewer/platform/console.h"

#include "viewer/platform/dos.h"
#include "viewer/platform/pc.h"

namespace zel {

namespace {

using machine::kTextColumns;
using machine::kTextRows;

constexpr uint8_t kAttribute = 0x07;
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kEscape = 27;

struct Position {
  int column, row;  // 0-based
};

Position cursor() {
  machine::Regs r;
  r.ah = 0x03;
  r.bh = 0;
  int86(0x10, r);
  return {r.dl, r.dh};
}

void set_cursor(Position p) {
  machine::Regs r;
  r.ah = 0x02;
  r.bh = 0;
  r.dh = static_cast<uint8_t>(p.row);
  r.dl = static_cast<uint8_t>(p.column);
  int86(0x10, r);
}

// Scrolls a window of page 0 up (lines 0 blanks it), new cells blank in the console's attribute.
void scroll(uint8_t lines, int top, int left, int bottom, int right) {
  machine::Regs r;
  r.ah = 0x06;
  r.al = lines;
  r.bh = kAttribute;
  r.ch = static_cast<uint8_t>(top);
  r.cl = static_cast<uint8_t>(left);
  r.dh = static_cast<uint8_t>(bottom);
  r.dl = static_cast<uint8_t>(right);
  int86(0x10, r);
}

void write_cell(Position p, uint8_t code) {
  pc().write_word(machine::kColourSegment,
                  static_cast<uint16_t>((p.row * kTextColumns + p.column) * 2),
                  static_cast<uint16_t>(kAttribute << 8 | code));
}

void next_row(Position& p) {
  if (p.row + 1 < kTextRows) {
    ++p.row;
  } else {
    scroll(1, 0, 0, kTextRows - 1, kTextColumns - 1);
  }
}

// The cell before p in reading order, not before the top left.
Position previous_cell(Position p) {
  if (p.column > 0) return {p.column - 1, p.row};
  if (p.row > 0) return {kTextColumns - 1, p.row - 1};
  return p;
}

}  // namespace

void clrscr() {
  scroll(0, 0, 0, kTextRows - 1, kTextColumns - 1);
  set_cursor({0, 0});
}

void gotoxy(int column, int row) {
  // A position off the screen is ignored and the cursor stays where it was.
  if (column < 1 || column > kTextColumns || row < 1 || row > kTextRows) return;
  set_cursor({column - 1, row - 1});
}

void putch(int code) {
  Position p = cursor();
  if (p.row >= kTextRows) p.row = kTextRows - 1;
  if (p.column >= kTextColumns) p.column = kTextColumns - 1;
  // The four controls of a DOS console, as the program's own messages use them: bell (7) makes no
  // sound here and moves nothing; backspace (8) moves left without erasing; line feed (10) moves
  // down a row, keeping the column; carriage return (13) goes back to column 1. Every other code
  // is a glyph.
  switch (code) {
    case 7:
      return;
    case 8:
      if (p.column > 0) --p.column;
      break;
    case 10:
      next_row(p);
      break;
    case 13:
      p.column = 0;
      break;
    default:
      write_cell(p, static_cast<uint8_t>(code));
      if (++p.column == kTextColumns) {
        p.column = 0;
        next_row(p);
      }
      break;
  }
  set_cursor(p);
}

void cputs(const char* text) {
  for (; *text != '\0'; ++text) putch(static_cast<uint8_t>(*text));
}

int wherex() {
  return cursor().column + 1;
}

int wherey() {
  return cursor().row + 1;
}

int getch() {
  machine::Regs r;
  r.ah = 0x00;
  int86(0x16, r);
  return r.al;
}

char* cgets(char* record) {
  const int capacity = static_cast<uint8_t>(record[0]);
  const int most = capacity > 0 ? capacity - 1 : 0;
  int length = 0;
  // Takes the last character back off the screen: the cell before the cursor is blanked and the
  // cursor stays on it, also across a row boundary.
  const auto rub_out = [&] {
    const Position p = previous_cell(cursor());
    write_cell(p, ' ');
    set_cursor(p);
    --length;
  };
  for (;;) {
    const int key = getch();
    if (key == kEnter) break;
    if (key == kBackspace) {
      if (length > 0) rub_out();
    } else if (key == kEscape) {
      while (length > 0) rub_out();
    } else if (key >= 0x20 && key != 0x7F) {
      // Past the capacity further characters are dropped; other control keys do nothing.
      if (length < most) {
        record[2 + length] = static_cast<char>(key);
        ++length;
        putch(key);
      }
    }
  }
  record[1] = static_cast<char>(length);
  record[2 + length] = '\0';
  return record + 2;
}

}  // namespace zel
