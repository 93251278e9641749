// The options screen: graphics mode, projection and model file chosen with mouse clicks, then SHOW
// or EXIT.
#include "viewer/options_screen.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "machine/cp437.h"
#include "viewer/mode_byte.h"
#include "viewer/platform/console.h"
#include "viewer/platform/model_files.h"
#include "viewer/platform/mouse.h"

namespace zel {

namespace {

constexpr int kSelected = 254;  // a small filled square
constexpr int kUnselected = 9;  // a small circle
// A typed name is a path of at most this many bytes in the system's UTF-8 (PATH_MAX less its NUL).
constexpr size_t kLongestTypedPath = 4095;
constexpr std::string_view kAtTheBound = "A name holds at most 4095 bytes";
constexpr std::string_view kCut = "...";
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kEscape = 27;

// A row of box-drawing cells: a left corner, count fill cells, a right corner.
std::string box_row(char left, char fill, int count, char right) {
  return left + std::string(static_cast<size_t>(count), fill) + right;
}

struct Text {
  int column, row;
  std::string text;
};

std::vector<Text> screen_texts() {
  return {
      {33, 3, box_row('\xC9', '\xCD', 12, '\xBB')},
      {33, 4, "\xBA    ZEL     \xBA"},
      {33, 5, box_row('\xC8', '\xCD', 12, '\xBC')},
      {16, 7, "Version 2.0  -  a wireframe model viewer"},
      {13, 10, "GRAPHICS MODE                             PROJECTION"},
      {13, 11, "- EGA                                     - Perspective"},
      {13, 12, "- CGA high resolution                     - Orthogonal"},
      {13, 13, "- CGA low resolution"},
      {13, 14, "- Hercules"},
      {17, 16, "  " + box_row('\xDA', '\xC4', 45, '\xBF')},
      {17, 17, "- \xB3 FILE:                                       \xB3"},
      {17, 18, "  " + box_row('\xC0', '\xC4', 45, '\xD9')},
      {22, 21, "- SHOW               - EXIT"},
      {18, 24, "Select options by clicking mouse button"},
  };
}

// The frame round the screen. Row 25 stops at column 79: writing the last cell would scroll.
void draw_frame() {
  gotoxy(1, 1);
  putch(0xDA);
  for (int column = 2; column <= 79; ++column) putch(0xC4);
  putch(0xBF);
  gotoxy(1, 25);
  putch(0xC0);
  for (int column = 2; column <= 79; ++column) putch(0xC4);
  for (int row = 2; row <= 24; ++row) {
    gotoxy(1, row);
    putch(0xB3);
    gotoxy(80, row);
    putch(0xB3);
  }
}

void mark(const Hotspot& spot, int code) {
  gotoxy(spot.column, spot.row);
  putch(code);
}

void point_at(const Hotspot& spot) {
  mouse_set_position(static_cast<int16_t>(8 * (spot.column - 1)),
                     static_cast<int16_t>(8 * (spot.row - 1)));
}

bool names_hotspot(int16_t value) {
  return value >= 1 && value < kHotspots;
}

// Writes text into the name field, blanking the rest of it, and leaves the cursor after the text.
void show_in_field(const Hotspot& file, const std::string& text) {
  std::string cells = text;
  cells.resize(kNameFieldWidth, ' ');
  gotoxy(file.column + kNameOffset, file.row);
  cputs(cells.c_str());
  gotoxy(file.column + kNameOffset + static_cast<int>(text.size()), file.row);
}

// The typed name as the field shows it: whole while it leaves the cursor a cell, else its end
// after "...".
std::string field_text_of(const std::string& typed) {
  const size_t room = kNameFieldWidth - 1;
  if (typed.size() <= room) return typed;
  return std::string(kCut) + typed.substr(typed.size() - (room - kCut.size()));
}

// The note below the field that the name has reached its bound, or its blanking: where the
// loader's LOADING... comes after Enter, which blanks the note first.
void note_bound(const Hotspot& file, bool shown) {
  const std::string text = shown ? std::string(kAtTheBound) : std::string(kAtTheBound.size(), ' ');
  gotoxy(file.column + kNameOffset, file.row + kLoadingRowOffset);
  cputs(text.c_str());
}

// Reads the name from the keyboard, in code page 437: printable keys are added, Backspace takes
// the last one back, Escape clears the line, Enter ends it. A key whose character would take the
// path past its bound is not taken, and a note says why.
std::string type_name(const Hotspot& file) {
  std::string typed;
  size_t path_bytes = 0;
  bool at_bound = false;
  const auto bytes_of = [](char code) {
    return machine::cp437_to_utf8(std::string(1, code)).size();
  };
  for (;;) {
    const int key = getch();
    if (key == kEnter) break;
    if (key == kBackspace || key == kEscape) {
      while (!typed.empty()) {
        path_bytes -= bytes_of(typed.back());
        typed.pop_back();
        if (key == kBackspace) break;
      }
    } else if (key >= 0x20 && key != 0x7F && key <= 0xFF) {
      const char code = static_cast<char>(key);
      if (path_bytes + bytes_of(code) > kLongestTypedPath) {
        if (!at_bound) note_bound(file, at_bound = true);
        continue;
      }
      typed += code;
      path_bytes += bytes_of(code);
    } else {
      continue;  // other control keys do nothing
    }
    if (at_bound) note_bound(file, at_bound = false);
    show_in_field(file, field_text_of(typed));
  }
  if (at_bound) note_bound(file, false);
  return typed;
}

}  // namespace

void initoptions(int16_t* options) {
  options[1] = startup_mode;
  options[2] = startup_projection;
  options[3] = 0;
  options[4] = 0;
  options[5] = 0;
}

void opening(const int16_t* options, Hotspot* hotspots, const char* fname) {
  clrscr();
  for (const Text& t : screen_texts()) {
    gotoxy(t.column, t.row);
    cputs(t.text.c_str());
  }
  draw_frame();
  for (int h = 1; h < kHotspots; ++h) hotspots[h] = kHotspotTable[h];
  for (int h = 1; h < kHotspots; ++h) {
    mark(hotspots[h], options[hotspots[h].group] == h ? kSelected : kUnselected);
  }
  const Hotspot& file = hotspots[kFileHotspot];
  gotoxy(file.column + kNameOffset, file.row);
  if (fname[1] != 0) {
    cputs(fname + 2);
    point_at(hotspots[kShowHotspot]);
  } else {
    point_at(file);
  }
}

int16_t getoption(const Hotspot* hotspots, int16_t* options) {
  int16_t x = 0;
  int16_t y = 0;
  if (mouse_status(x, y) == 0) return 0;
  const int column = x / 8 + 1;
  const int row = y / 8 + 1;

  int16_t h = kHotspots - 1;
  while (h >= 1 && (hotspots[h].column != column || hotspots[h].row != row)) --h;
  if (h < 1) return 0;

  mouse_hide();
  const int cursor_column = wherex();
  const int cursor_row = wherey();
  const int16_t group = hotspots[h].group;
  if (names_hotspot(options[group])) mark(hotspots[options[group]], kUnselected);
  options[group] = h;
  mark(hotspots[h], kSelected);
  gotoxy(cursor_column, cursor_row);
  mouse_show();
  return h;
}

void getfname(int16_t* options, const Hotspot* hotspots, char* fname) {
  mouse_hide();
  const Hotspot& file = hotspots[kFileHotspot];
  show_in_field(file, "");
  // The record takes the name's text; a name longer than the record, the file layer keeps whole
  // behind it, as it does a long command-line name.
  const std::string text = record_text_of(machine::cp437_to_utf8(type_name(file)));
  std::memcpy(fname + 2, text.c_str(), text.size() + 1);
  fname[1] = static_cast<char>(text.size());
  show_in_field(file, text);
  mark(file, kUnselected);
  options[file.group] = 0;
  mouse_show();
}

}  // namespace zel
