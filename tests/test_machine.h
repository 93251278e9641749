#pragma once

// Shared helpers for tests that run code on the virtual PC: the system fonts loaded once, a host
// that feeds scripted keys and mouse reads, and a fresh machine attached to the platform services
// for the lifetime of one test.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/font.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "machine/program_events.h"
#include "machine/program_exit.h"
#include "viewer/platform/events.h"
#include "viewer/platform/pc.h"

namespace zel_test {

using zel::machine::Fonts;
using zel::machine::Host;
using zel::machine::Machine;
using zel::machine::ProgramExit;
using zel::machine::Regs;

// The console fonts of the system, read once for the whole test binary. Missing fonts fail the
// test that asked for them and give empty fonts (blank glyphs).
inline const Fonts& test_fonts() {
  static const Fonts fonts = [] {
    std::string error;
    std::optional<Fonts> loaded = zel::machine::load_system_fonts(error);
    if (!loaded) {
      ADD_FAILURE() << error;
      return Fonts{};
    }
    return std::move(*loaded);
  }();
  return fonts;
}

// How many pixels of a Hercules page are on.
inline int lit_pixels(const zel::machine::HerculesExtension& herc, int page) {
  int count = 0;
  for (int y = 0; y < zel::machine::HerculesExtension::kHeight; ++y) {
    for (int x = 0; x < zel::machine::HerculesExtension::kWidth; ++x)
      count += herc.pixel(page, x, y);
  }
  return count;
}

// One video BIOS call with AH and AL loaded; returns the registers as the BIOS left them.
inline Regs bios_call(Machine& m, uint8_t ah, uint8_t al = 0) {
  Regs r;
  r.ah = ah;
  r.al = al;
  m.int10(r);
  return r;
}

// One mouse driver call with AX loaded; returns the registers as the driver left them.
inline Regs mouse_call(Machine& m, uint16_t function) {
  Regs r;
  r.set_ax(function);
  m.int33(r);
  return r;
}

// The motion counters as function 0Bh reads them, in signed units.
inline std::pair<int, int> mouse_motion(Machine& m) {
  const Regs r = mouse_call(m, 0x0B);
  return {static_cast<int16_t>(r.cx()), static_cast<int16_t>(r.dx())};
}

// A host that hands out what a test queues: one key per keyboard wait, one mouse state per read
// of the buttons, one motion per read of the counters. Reads with nothing queued leave the mouse
// as it is; a keyboard wait with no key left ends the run with `exit_status_when_out_of_keys`, or
// fails with std::logic_error when that is unset.
class FakeHost : public Host, public zel::machine::ProgramEvents {
 public:
  struct ButtonRead {
    int x, y;
    uint16_t buttons;
  };

  std::deque<uint8_t> keys;
  std::deque<ButtonRead> button_reads;
  std::deque<std::pair<int, int>> motions;
  std::optional<int> exit_status_when_out_of_keys;

  int key_waits = 0;
  int button_read_count = 0;
  int motion_read_count = 0;
  std::vector<std::pair<int, int>> pointer_sets;

  void type(std::string_view text) {
    for (const char c : text) keys.push_back(static_cast<uint8_t>(c));
  }

  void wait_for_key(Machine& m) override {
    ++key_waits;
    if (keys.empty()) {
      if (exit_status_when_out_of_keys) throw ProgramExit{*exit_status_when_out_of_keys};
      throw std::logic_error("FakeHost: the program waits for a key and none is queued");
    }
    m.keyboard.push(keys.front());
    keys.pop_front();
  }
  void before_button_read(Machine& m) override {
    ++button_read_count;
    if (button_reads.empty()) return;
    const ButtonRead read = button_reads.front();
    button_reads.pop_front();
    m.mouse.move_to(read.x, read.y);
    m.mouse.set_buttons(read.buttons);
  }
  void before_motion_read(Machine& m) override {
    ++motion_read_count;
    if (motions.empty()) return;
    m.mouse.add_motion(motions.front().first, motions.front().second);
    motions.pop_front();
  }
  void pointer_set(Machine&, int x, int y) override { pointer_sets.emplace_back(x, y); }
};

// A fresh machine with a FakeHost, attached to the platform services until the end of the test.
// What the program writes to its standard streams is collected in `out` (fd 1) and `err` (fd 2).
class TestMachine : public zel::machine::ProgramEvents {
 public:
  TestMachine() : machine(test_fonts()) {
    machine.host = &host;
    zel::attach_machine(&machine);
    zel::listen_to_program(this);
  }
  ~TestMachine() override {
    zel::listen_to_program(nullptr);
    zel::attach_machine(nullptr);
  }

  // The streams are kept here; the rest goes to the machine's host when it listens too.
  void stream_written(int fd, std::string_view text) override { (fd == 2 ? err : out) += text; }
  void model_loaded(std::string_view name) override {
    if (ProgramEvents* h = host_events()) h->model_loaded(name);
  }
  void watch_file(const std::string& path) override {
    if (ProgramEvents* h = host_events()) h->watch_file(path);
  }
  bool file_changed() override {
    ProgramEvents* h = host_events();
    return h != nullptr && h->file_changed();
  }
  void file_problem(const std::string& why) override {
    if (ProgramEvents* h = host_events()) h->file_problem(why);
  }
  uint16_t view_key() override {
    ProgramEvents* h = host_events();
    return h != nullptr ? h->view_key() : 0;
  }
  void view_changed(std::string_view what) override {
    if (ProgramEvents* h = host_events()) h->view_changed(what);
  }
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  ProgramEvents* host_events() { return dynamic_cast<ProgramEvents*>(machine.host); }

  // The text cells of page 0, column and row counted from 1 as the console counts them.
  uint8_t char_at(int column, int row) const {
    return machine.colour.bytes[static_cast<size_t>(((row - 1) * 80 + column - 1) * 2)];
  }
  uint8_t attribute_at(int column, int row) const {
    return machine.colour.bytes[static_cast<size_t>(((row - 1) * 80 + column - 1) * 2 + 1)];
  }
  // `length` characters of row `row` from `column` on.
  std::string text_at(int column, int row, int length) const {
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(char_at(column + i, row));
    return text;
  }

  FakeHost host;
  Machine machine;
  std::string out;
  std::string err;
};

}  // namespace zel_test
