// The window host on SDL's dummy video driver: events are pushed into SDL's queue and the virtual
// PC's reads show what the host made of them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/window/sdl_host.h"
#include "machine/machine.h"
#include "machine/program_exit.h"
#include "machine/regs.h"
#include "tests/scratch_dir.h"
#include "tests/test_machine.h"

namespace {

using namespace zel::machine;
using namespace zel::host;

class SdlHostTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    host = open_sdl_host(machine, "cube.dat");
    machine.host = host.get();
    show_pointer();
    button_state();  // the first hook opens the window
    window = find_window();
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    machine.host = nullptr;
    host.reset();
    unsetenv("SDL_VIDEODRIVER");
  }

  static SDL_Window* find_window() {
    for (Uint32 id = 1; id < 64; ++id) {
      if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    }
    return nullptr;
  }

  uint16_t button_state() { return zel_test::mouse_call(machine, 3).bx(); }
  std::pair<int, int> motion() { return zel_test::mouse_motion(machine); }
  void show_pointer() { zel_test::mouse_call(machine, 1); }
  void set_mode(uint8_t mode) { zel_test::bios_call(machine, 0x00, mode); }
  std::vector<int> keys() {
    std::vector<int> codes;
    while (!machine.keyboard.empty()) codes.push_back(machine.keyboard.pop());
    return codes;
  }

  void push_text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    SDL_PushEvent(&e);
  }
  void push_key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
  void push_button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  void push_click(Uint8 button, int x = 10, int y = 10) {
    push_button(SDL_MOUSEBUTTONDOWN, button, x, y);
    push_button(SDL_MOUSEBUTTONUP, button, x, y);
  }
  void push_motion(int x, int y, int xrel, int yrel) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    SDL_PushEvent(&e);
  }
  int window_width() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return w;
  }

  Machine machine{zel_test::test_fonts()};
  std::unique_ptr<Host> host;
  SDL_Window* window = nullptr;
};

TEST_F(SdlHostTest, TitleIsZelAndTheModelName) {
  EXPECT_STREQ(SDL_GetWindowTitle(window), "ZEL - cube.dat");
}

TEST_F(SdlHostTest, TypedKeysReachTheKeyboardWhileTheProgramWaits) {
  push_text("a\xC3\xA9");
  push_key(SDLK_BACKSPACE);
  push_key(SDLK_ESCAPE);
  push_text("b");
  push_key(SDLK_RETURN);
  host->wait_for_key(machine);
  EXPECT_EQ(keys(), (std::vector<int>{'a', 0x82, 8, 27, 'b', 13}));
}

TEST_F(SdlHostTest, KeysTypedWhileNoKeyIsAwaitedAreDropped) {
  push_text("x");
  push_key(SDLK_RETURN);
  button_state();
  push_text("y");
  host->wait_for_key(machine);
  EXPECT_EQ(keys(), (std::vector<int>{'y'}));
}

TEST_F(SdlHostTest, ButtonsMapToTheDriverBitsAndAClickReachesOneRead) {
  struct Case {
    Uint8 sdl_button;
    uint16_t bits;
  };
  const Case cases[] = {{SDL_BUTTON_LEFT, 1}, {SDL_BUTTON_RIGHT, 2}, {SDL_BUTTON_MIDDLE, 4}};
  for (const Case& c : cases) {
    push_click(c.sdl_button);
    EXPECT_EQ(button_state(), c.bits) << int{c.sdl_button};
    EXPECT_EQ(button_state(), 0) << int{c.sdl_button};
  }
}

TEST_F(SdlHostTest, PointerFollowsTheHostPointerInDriverUnits) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  push_motion(w / 2, h / 2, 0, 0);
  button_state();
  EXPECT_NEAR(machine.mouse.x(), 320, 1);
  EXPECT_NEAR(machine.mouse.y(), 100, 1);
  push_click(SDL_BUTTON_LEFT, w - 1, h - 1);
  EXPECT_EQ(button_state(), 1);
  EXPECT_EQ(machine.mouse.x(), 639);
  EXPECT_EQ(machine.mouse.y(), 199);
}

TEST_F(SdlHostTest, MotionInAViewTurnsHalfATurnAcrossTheWindow) {
  set_mode(kEgaMode);
  motion();
  const int width = window_width();
  push_motion(0, 0, width / 2, 0);
  push_motion(0, 0, width - width / 2, -width / 4);
  const auto [mx, my] = motion();
  EXPECT_NEAR(mx, 1047, 1);
  EXPECT_NEAR(my, -262, 1);
}

TEST_F(SdlHostTest, NoMotionOnTheOptionsScreen) {
  push_motion(100, 100, 50, 50);
  EXPECT_EQ(motion(), (std::pair<int, int>{0, 0}));
}

TEST_F(SdlHostTest, ButtonHeldIntoAViewDoesNotEndIt) {
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
  EXPECT_EQ(button_state(), 1);
  set_mode(kEgaMode);
  EXPECT_EQ(button_state(), 0);
  push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10);
  EXPECT_EQ(button_state(), 0);
  push_click(SDL_BUTTON_LEFT);
  EXPECT_EQ(button_state(), 1);
}

TEST_F(SdlHostTest, ClosingTheWindowEndsWithStatusZeroInTextMode) {
  set_mode(kEgaMode);
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  try {
    button_state();
    FAIL() << "the host went on after the window was closed";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(machine.video.mode, kTextMode);
  EXPECT_EQ(find_window(), nullptr);
}

TEST_F(SdlHostTest, StopSignalEndsWithStatusZero) {
  for (const int signal : {SIGINT, SIGTERM}) {
    std::raise(signal);
    try {
      motion();
      FAIL() << "the host went on after signal " << signal;
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, 0);
    }
    machine.host = nullptr;
    host.reset();
    host = open_sdl_host(machine, "cube.dat");
    machine.host = host.get();
  }
}

TEST(SdlHostOpen, WithoutADisplayExitsWithStatusOne) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string saved_display = display ? display : "";
  const std::string saved_wayland = wayland ? wayland : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  Machine machine{zel_test::test_fonts()};
  auto host = open_sdl_host(machine, "");
  testing::internal::CaptureStderr();
  int status = -1;
  try {
    host->before_button_read(machine);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  const std::string err = testing::internal::GetCapturedStderr();
  if (display) setenv("DISPLAY", saved_display.c_str(), 1);
  if (wayland) setenv("WAYLAND_DISPLAY", saved_wayland.c_str(), 1);
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("zel: cannot open a window: "), std::string::npos) << err;
  EXPECT_NE(err.find("ZEL_SCRIPT"), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

TEST_F(SdlHostTest, F11CyclesThePhosphorsAndIsNoKey) {
  set_mode(0x06);
  std::vector<Phosphor> seen;
  for (size_t i = 0; i < kPhosphors.size(); ++i) {
    const uint64_t before = machine.generation;
    push_key(SDLK_F11);
    button_state();
    seen.push_back(machine.phosphor);
    EXPECT_NE(machine.generation, before);
  }
  EXPECT_EQ(seen, (std::vector<Phosphor>{Phosphor::paperwhite, Phosphor::green, Phosphor::amber,
                                         Phosphor::white}));
  EXPECT_STREQ(SDL_GetWindowTitle(window), "ZEL - cube.dat - phosphor white");
  push_key(SDLK_F11);
  push_text("z");
  host->wait_for_key(machine);
  EXPECT_EQ(keys(), (std::vector<int>{'z'}));
  EXPECT_EQ(machine.phosphor, Phosphor::paperwhite);
}

// F11 in a colour mode names the phosphor with where it shows, not as if it showed.
TEST_F(SdlHostTest, F11InAColourModeSaysWhereThePhosphorShows) {
  for (const uint8_t mode : {uint8_t{0x10}, uint8_t{0x04}, uint8_t{0x03}}) {
    set_mode(mode);
    push_key(SDLK_F11);
    button_state();
    const std::string expected = "ZEL - cube.dat - phosphor " +
                                 std::string(phosphor_name(machine.phosphor)) +
                                 " (shows in CGA high resolution and Hercules)";
    EXPECT_EQ(SDL_GetWindowTitle(window), expected) << int{mode};
  }
}

// In a view, F10, +, =, -, 0, Home and the wheel are the view's keys, in the order given; on the
// options screen they are not (+ and - are typed there).
TEST_F(SdlHostTest, ViewKeysAndTheWheelGoToTheViewInOrder) {
  ProgramEvents& events = zel::host::window_events(*host);
  set_mode(0x10);
  for (const SDL_Keycode key :
       {SDLK_PLUS, SDLK_EQUALS, SDLK_MINUS, SDLK_KP_MINUS, SDLK_0, SDLK_HOME, SDLK_F10, SDLK_a}) {
    push_key(key);
  }
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -2;
  SDL_PushEvent(&wheel);
  button_state();
  std::vector<int> taken;
  for (uint16_t key = events.view_key(); key != 0; key = events.view_key()) taken.push_back(key);
  EXPECT_EQ(taken, (std::vector<int>{'+', '+', '-', '-', '0', 0x4700, 0x4400, '-', '-'}));
  set_mode(0x03);
  push_key(SDLK_PLUS);
  push_key(SDLK_F10);
  SDL_PushEvent(&wheel);
  button_state();
  EXPECT_EQ(events.view_key(), 0);
  // What a key changed goes into the title.
  events.view_changed("zoom 1.25");
  button_state();
  EXPECT_STREQ(SDL_GetWindowTitle(window), "ZEL - cube.dat - zoom 1.25");
}

TEST_F(SdlHostTest, WatchedFileChangesAndProblemsReachTheProgramAndTheTitle) {
  zel_test::ScratchDir dir("zel-sdl-watch");
  const std::string path = (dir / "cube.dat").string();
  std::ofstream(path) << "1";
  EXPECT_FALSE(zel::host::window_events(*host).file_changed());
  zel::host::window_events(*host).watch_file(path);
  EXPECT_FALSE(zel::host::window_events(*host).file_changed());
  std::ofstream(path) << "2";
  // inotify queues the notice as the file is closed, so it waits already.
  EXPECT_TRUE(zel::host::window_events(*host).file_changed());
  EXPECT_FALSE(zel::host::window_events(*host).file_changed());
  zel::host::window_events(*host).file_problem("line 2: the x of point 1 is missing");
  EXPECT_STREQ(SDL_GetWindowTitle(window), "ZEL - cube.dat - line 2: the x of point 1 is missing");
  zel::host::window_events(*host).file_problem("");
  EXPECT_STREQ(SDL_GetWindowTitle(window), "ZEL - cube.dat");
  // A problem is forgotten when the next SHOW watches the file again.
  zel::host::window_events(*host).file_problem("line 1: the point count is 0");
  zel::host::window_events(*host).watch_file(path);
  button_state();
  EXPECT_STREQ(SDL_GetWindowTitle(window), "ZEL - cube.dat");
}

// The watched path comes from the command line whole, control codes and all: a message shows it as
// every other message shows outside text.
TEST_F(SdlHostTest, WatchedFileMessagesShowTheNameSafely) {
  zel_test::ScratchDir dir("zel-sdl-watch-name");
  const std::string path = (dir / "cube\x1b[2J.dat").string();
  std::ofstream(path) << "1";
  testing::internal::CaptureStderr();
  zel::host::window_events(*host).watch_file(path);
  zel::host::window_events(*host).file_problem("line 1: the point count is 0");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
  EXPECT_NE(said.find("cube?[2J.dat: line 1: the point count is 0\n"), std::string::npos) << said;

  testing::internal::CaptureStderr();
  zel::host::window_events(*host).watch_file((dir / "gone\x1b[2J" / "cube.dat").string());
  const std::string refused = testing::internal::GetCapturedStderr();
  EXPECT_EQ(refused.find('\x1b'), std::string::npos) << refused;
  EXPECT_NE(refused.find("gone?[2J"), std::string::npos) << refused;
}

}  // namespace
