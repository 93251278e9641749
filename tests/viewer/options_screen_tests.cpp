#include "viewer/options_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/options_layout.h"
#include "tests/test_machine.h"
#include "viewer/mode_byte.h"
#include "viewer/platform/console.h"
#include "viewer/platform/model_files.h"
#include "viewer/platform/mouse.h"

namespace {

using namespace zel::machine;

using zel_test::TestMachine;

using zel_test::Cell;
using zel_test::kCircle;
using zel_test::kSquare;
using zel_test::options_screen_codes;
using zel_test::ScreenCodes;

void expect_screen(const TestMachine& t, const ScreenCodes& expected) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(t.char_at(column, row), expected.at(column, row))
          << "column " << column << " row " << row;
    }
  }
}

// A fname record holding name (or none).
std::array<char, zel::kFnameSize> record(const std::string& name) {
  std::array<char, zel::kFnameSize> fname{};
  fname[0] = 37;
  fname[1] = static_cast<char>(name.size());
  std::memcpy(fname.data() + 2, name.c_str(), name.size() + 1);
  return fname;
}

// The options screen drawn as main draws it: mouse reset, opening, pointer shown.
struct OptionsScreen {
  explicit OptionsScreen(const std::string& name = "") : fname(record(name)) {
    zel::initoptions(options.data());
    show();
  }
  void show() {
    int16_t buttons = 0;
    zel::mouse_reset(buttons);
    zel::opening(options.data(), hotspots.data(), fname.data());
    zel::mouse_show();
  }
  // A button down with the pointer on the top-left unit of the cell, for the next read.
  void click(Cell cell) {
    t.host.button_reads.push_back({8 * (cell.column - 1), 8 * (cell.row - 1), 1});
  }
  int16_t getoption() { return zel::getoption(hotspots.data(), options.data()); }
  uint8_t at(Cell cell) const { return t.char_at(cell.column, cell.row); }

  TestMachine t;
  std::array<int16_t, zel::kOptionGroups> options{};
  std::array<zel::Hotspot, zel::kHotspots> hotspots{};
  std::array<char, zel::kFnameSize> fname;
};

TEST(OptionsScreen, InitoptionsTakesTheStartupMode) {
  for (int16_t mode = 1; mode <= 4; ++mode) {
    zel::startup_mode = mode;
    int16_t options[zel::kOptionGroups] = {99, 99, 99, 99, 99, 99};
    zel::initoptions(options);
    EXPECT_EQ(options[0], 99);
    EXPECT_EQ(options[1], mode);
    EXPECT_EQ(options[2], 5);
    EXPECT_EQ(options[3], 0);
    EXPECT_EQ(options[4], 0);
    EXPECT_EQ(options[5], 0);
  }
  zel::startup_mode = 1;
}

TEST(OptionsScreen, FirstScreenCellByCell) {
  zel::startup_mode = 1;
  OptionsScreen s;
  expect_screen(s.t, options_screen_codes({1, 5}));
  EXPECT_EQ(s.t.host.pointer_sets.back(), (std::pair<int, int>{128, 128}));
  EXPECT_EQ(s.t.machine.mouse.x(), 128);
  EXPECT_EQ(s.t.machine.mouse.y(), 128);
}

TEST(OptionsScreen, HotspotTable) {
  OptionsScreen s;
  const zel::Hotspot expected[] = {{13, 11, 1}, {13, 12, 1}, {13, 13, 1}, {13, 14, 1}, {55, 11, 2},
                                   {55, 12, 2}, {17, 17, 3}, {22, 21, 4}, {43, 21, 4}};
  for (int h = 1; h <= 9; ++h) {
    EXPECT_EQ(s.hotspots[h].column, expected[h - 1].column) << h;
    EXPECT_EQ(s.hotspots[h].row, expected[h - 1].row) << h;
    EXPECT_EQ(s.hotspots[h].group, expected[h - 1].group) << h;
  }
}

TEST(OptionsScreen, OpeningLeavesThePointerHidden) {
  TestMachine t;
  int16_t options[zel::kOptionGroups] = {};
  zel::Hotspot hotspots[zel::kHotspots] = {};
  auto fname = record("");
  zel::initoptions(options);
  int16_t buttons = 0;
  zel::mouse_reset(buttons);
  zel::opening(options, hotspots, fname.data());
  EXPECT_FALSE(t.machine.mouse.pointer_visible());
}

TEST(OptionsScreen, NameShownAndPointerOnShow) {
  OptionsScreen s("models/cube.txt");
  EXPECT_EQ(s.t.text_at(27, 17, 16), "models/cube.txt ");
  EXPECT_EQ(s.t.host.pointer_sets.back(), (std::pair<int, int>{168, 160}));
}

TEST(OptionsScreen, MarkersFollowTheChoicesKept) {
  zel::startup_mode = 1;
  OptionsScreen s;
  s.options[1] = 4;
  s.options[2] = 6;
  s.show();
  expect_screen(s.t, options_screen_codes({4, 6}));
}

TEST(OptionsScreen, Clicks) {
  struct Case {
    const char* name;
    Cell cell;
    int16_t result;
    int16_t mode, projection;
  };
  // Each case starts from the first screen: EGA and Perspective selected.
  const Case cases[] = {
      {"CGA low resolution", {13, 13}, 3, 3, 5},
      {"the selected item again", {13, 11}, 1, 1, 5},
      {"Hercules", {13, 14}, 4, 4, 5},
      {"Orthogonal", {55, 12}, 6, 1, 6},
      {"the word Orthogonal", {57, 12}, 0, 1, 5},
      {"the word EGA", {15, 11}, 0, 1, 5},
      {"a blank cell", {40, 15}, 0, 1, 5},
  };
  zel::startup_mode = 1;
  for (const Case& c : cases) {
    OptionsScreen s;
    zel::gotoxy(5, 6);
    s.click(c.cell);
    EXPECT_EQ(s.getoption(), c.result) << c.name;
    EXPECT_EQ(s.options[1], c.mode) << c.name;
    EXPECT_EQ(s.options[2], c.projection) << c.name;
    expect_screen(s.t, options_screen_codes({c.mode, c.projection}));
    EXPECT_EQ(zel::wherex(), 5) << c.name;
    EXPECT_EQ(zel::wherey(), 6) << c.name;
    EXPECT_TRUE(s.t.machine.mouse.pointer_visible()) << c.name;
  }
}

TEST(OptionsScreen, AnywhereInTheMarkerCellCounts) {
  OptionsScreen s;
  s.t.host.button_reads.push_back({8 * 12 + 7, 8 * 12 + 7, 1});
  EXPECT_EQ(s.getoption(), 3);
  s.t.host.button_reads.push_back({8 * 12 + 8, 8 * 12, 1});
  EXPECT_EQ(s.getoption(), 0);
}

TEST(OptionsScreen, NoButtonNoClick) {
  OptionsScreen s;
  s.t.host.button_reads.push_back({8 * 12, 8 * 12, 0});
  EXPECT_EQ(s.getoption(), 0);
  EXPECT_EQ(s.options[1], 1);
  EXPECT_EQ(s.at({13, 13}), kCircle);
}

TEST(OptionsScreen, HeldButtonIsReportedAgain) {
  OptionsScreen s;
  for (int i = 0; i < 3; ++i) s.t.host.button_reads.push_back({8 * 12, 8 * 11, 1});
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.getoption(), 2) << i;
    EXPECT_EQ(s.at({13, 12}), kSquare);
    EXPECT_EQ(s.at({13, 11}), kCircle);
  }
}

TEST(OptionsScreen, ShowThenExitShareTheirGroup) {
  OptionsScreen s;
  s.click({22, 21});
  EXPECT_EQ(s.getoption(), 8);
  EXPECT_EQ(s.options[4], 8);
  EXPECT_EQ(s.at({22, 21}), kSquare);
  s.click({43, 21});
  EXPECT_EQ(s.getoption(), 9);
  EXPECT_EQ(s.options[4], 9);
  EXPECT_EQ(s.at({22, 21}), kCircle);
  EXPECT_EQ(s.at({43, 21}), kSquare);
}

TEST(OptionsScreen, ButtonStillDownOnShowSelectsItAtOnce) {
  OptionsScreen s("cube.txt");
  s.t.host.button_reads.push_back({s.t.machine.mouse.x(), s.t.machine.mouse.y(), 1});
  EXPECT_EQ(s.getoption(), 8);
}

// Notes what FILE's marker shows each time the program waits for a key.
class WatchingHost : public zel_test::FakeHost {
 public:
  std::vector<uint8_t> marker_seen;
  std::function<void(Machine&)> on_wait;
  void wait_for_key(Machine& m) override {
    marker_seen.push_back(m.colour.bytes[((17 - 1) * 80 + 17 - 1) * 2]);
    if (on_wait) on_wait(m);
    FakeHost::wait_for_key(m);
  }
};

TEST(OptionsScreen, FileShowsTheSquareWhileTheNameIsTyped) {
  OptionsScreen s;
  WatchingHost host;
  s.t.machine.host = &host;
  host.button_reads.push_back({8 * 16, 8 * 16, 1});
  ASSERT_EQ(s.getoption(), 7);
  EXPECT_EQ(s.options[3], 7);
  host.type("house.txt\r");
  zel::getfname(s.options.data(), s.hotspots.data(), s.fname.data());
  EXPECT_EQ(host.marker_seen, std::vector<uint8_t>(10, kSquare));
  EXPECT_EQ(s.at({17, 17}), kCircle);
  EXPECT_EQ(s.options[3], 0);
  EXPECT_EQ(s.fname[1], 9);
  EXPECT_STREQ(s.fname.data() + 2, "house.txt");
  EXPECT_EQ(s.t.text_at(27, 17, 10), "house.txt ");
  EXPECT_TRUE(s.t.machine.mouse.pointer_visible());
}

TEST(OptionsScreen, NewNameBlanksTheWholeOldOne) {
  const std::string longest(37, 'x');
  OptionsScreen s(longest);
  ASSERT_EQ(s.t.text_at(27, 17, 37), longest);
  s.t.host.type("ab\r");
  zel::getfname(s.options.data(), s.hotspots.data(), s.fname.data());
  EXPECT_EQ(s.t.text_at(27, 17, 37), "ab" + std::string(35, ' '));
  EXPECT_EQ(s.t.char_at(65, 17), 0xB3);
}

TEST(OptionsScreen, EmptyLineLeavesNoName) {
  OptionsScreen s("cube.txt");
  s.t.host.type("\r");
  zel::getfname(s.options.data(), s.hotspots.data(), s.fname.data());
  EXPECT_EQ(s.fname[1], 0);
  EXPECT_EQ(s.t.text_at(27, 17, 8), "        ");
}

// A typed name is a path of at most 4095 bytes of UTF-8: a key whose character would go past that
// is not taken and a note below the field says so, until the next key that is taken or edits.
TEST(OptionsScreenNames, ATypedNameEndsAt4095BytesAndSaysSo) {
  const std::string note = "A name holds at most 4095 bytes";
  struct Case {
    std::string keys;   // before Enter
    size_t path_bytes;  // of the name opened
    bool noted;         // the note stands at the wait for Enter
  };
  const std::string a4094(4094, 'a');
  const Case cases[] = {
      {a4094 + "b", 4095, false},       // the bound itself
      {a4094 + "bc", 4095, true},       // one past it
      {a4094 + "\x82", 4094, true},     // e acute: 2 bytes, one past it
      {a4094 + "bc\x08", 4094, false},  // Backspace takes the note away with the last character
      {std::string(4093, 'a') + "\xB0"
                                "c",
       4094, false},                                   // light shade: 3 bytes, then c fits
      {std::string(4093, 'a') + "\x82", 4095, false},  // 2 bytes, exactly at the bound
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.keys.size() << " keys, ending " << int(uint8_t(c.keys.back())));
    OptionsScreen s;
    bool noted = false;
    WatchingHost host;
    s.t.machine.host = &host;
    host.type(c.keys + "\r");
    std::string last_wait;
    host.on_wait = [&](Machine&) {
      last_wait = s.t.text_at(27, 19, static_cast<int>(note.size()));
    };
    zel::getfname(s.options.data(), s.hotspots.data(), s.fname.data());
    noted = last_wait == note;
    EXPECT_EQ(noted, c.noted);
    EXPECT_EQ(zel::path_of_record(s.fname.data() + 2).size(), c.path_bytes);
    EXPECT_EQ(s.t.text_at(27, 19, static_cast<int>(note.size())), std::string(note.size(), ' '));
  }
}

}  // namespace
