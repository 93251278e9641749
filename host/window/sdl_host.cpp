// The window host: runs the viewer in an SDL window with the real mouse and keyboard.
#include <SDL.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "host/file_watch.h"
#include "host/window/sdl_host.h"
#include "host/window/sdl_window.h"
#include "host/window/window_input.h"
#include "host/window/window_layout.h"
#include "machine/cp437.h"
#include "machine/machine.h"
#include "machine/program_exit.h"
#include "machine/regs.h"
#include "machine/renderer.h"
#include "message/shown_text.h"
#include "picture/display_shape.h"
#include "picture/png_file.h"

namespace zel::host {

namespace {

using Clock = std::chrono::steady_clock;

// Longest sleep of a hook that finds no input: short enough that a signal ends the run at once.
constexpr auto kIdleWait = std::chrono::milliseconds(100);
// How long the title says where a snapshot went.
constexpr auto kNoticeTime = std::chrono::seconds(4);
// While the program waits for a key the text cursor is on for this long, then off for as long; at
// other times it stays on, so an idle options screen needs no redrawing.
constexpr auto kBlinkHalf = std::chrono::milliseconds(250);

volatile sig_atomic_t stop_requested = 0;

void on_stop_signal(int) {
  stop_requested = 1;
}

// While a window host lives, SIGINT and SIGTERM end the run at the next hook as closing the
// window does; the handlers before it come back when it goes.
class StopSignals {
 public:
  StopSignals() {
    stop_requested = 0;
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &old_int_);
    sigaction(SIGTERM, &action, &old_term_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_term_ {};
};

uint16_t button_bit(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return window::kLeftButton;
    case SDL_BUTTON_RIGHT:
      return window::kRightButton;
    case SDL_BUTTON_MIDDLE:
      return window::kMiddleButton;
    default:
      return 0;
  }
}

// The view key of a key pressed (see ProgramEvents::view_key), or 0: F10, + (also = and the
// keypad's), -, 0 and Home.
uint16_t view_key_of(SDL_Keycode key) {
  switch (key) {
    case SDLK_F10:
      return window::kF10Key;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      return '+';
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return '-';
    case SDLK_0:
    case SDLK_KP_0:
      return '0';
    case SDLK_HOME:
      return window::kHomeKey;
    default:
      return 0;
  }
}

class SdlHost final : public machine::Host, public machine::ProgramEvents {
 public:
  SdlHost(machine::Machine& machine, std::string model_name)
      : machine_(machine), model_(std::move(model_name)) {}

  void before_button_read(machine::Machine& m) override {
    poll(m);
    m.mouse.set_buttons(buttons_.take_for_read());
  }
  void before_motion_read(machine::Machine& m) override { poll(m); }

  void wait_for_key(machine::Machine& m) override {
    if (!take_keys_) blink_start_ = Clock::now();
    take_keys_ = true;
    start(m);
    while (m.keyboard.empty()) {
      if (!drain(m)) sleep(m);
      present_if_due(m);
    }
    take_keys_ = false;
  }

  // While a model file that is a pipe keeps the loader waiting, the window stays alive: its events
  // are taken, so that closing it or a stop signal ends the run as at any other time.
  void between_file_reads(machine::Machine& m) override {
    if (stop_requested) finish(m);
    if (!window_) return;
    drain(m);
    present_if_due(m);
  }

  // The title names the model last loaded.
  void model_loaded(std::string_view name) override { model_ = machine::cp437_to_utf8(name); }

  // The view takes the window's view keys in the order pressed; what they changed the title tells
  // a while.
  uint16_t view_key() override { return view_keys_.take(); }
  void view_changed(std::string_view what) override {
    notice_ = std::string(what);
    notice_until_ = Clock::now() + kNoticeTime;
  }

  // A new watch begins with the file as the next load finds it: an earlier problem is forgotten.
  void watch_file(const std::string& path) override {
    watched_path_ = path;
    problem_.clear();
    std::string error;
    watch_ = FileWatch::open(path, error);
    if (!watch_) std::fprintf(stderr, "zel: %s\n", message::shown_text(error).c_str());
  }

  bool file_changed() override { return watch_ && watch_->take_change(); }

  void file_problem(const std::string& why) override {
    machine::Machine& m = machine_;
    start(m);
    if (!why.empty()) {
      std::fprintf(stderr, "zel: %s: %s\n", message::shown_text(watched_path_).c_str(),
                   why.c_str());
    }
    problem_ = why;
    update_title(m);
  }

  void pointer_set(machine::Machine& m, int x, int y) override {
    start(m);
    if (viewing_ || !window_->has_focus()) return;
    warp_target_ = window::cell_centre(window_->picture(), {x, y});
    warp_pending_ = true;
    window_->warp(warp_target_);
  }

 private:
  // Every hook begins here: the window opens at the first one, so a run that ends before it ever
  // reads input shows no window.
  void start(machine::Machine& m) {
    if (stop_requested) finish(m);
    if (!window_) open(m);
    const bool viewing = m.graphics_mode_on();
    if (viewing != viewing_) {
      viewing_ = viewing;
      buttons_.display_switched();
      motion_.reset();
      window_->set_relative_mouse(viewing);
    }
  }

  void open(machine::Machine& m) {
    std::string error;
    window_ = SdlWindow::open(title(), error);
    if (!window_) {
      // The way most people want a picture without a window first, then the scripted run.
      std::fprintf(stderr,
                   "zel: cannot open a window: %s; --output FILE writes a picture without one, "
                   "and ZEL_SCRIPT=FILE runs zel without a window\n",
                   error.c_str());
      throw machine::ProgramExit{1};
    }
    frame_period_ = std::chrono::microseconds(1000000 / window_->refresh_rate() + 1);
    last_present_ = Clock::now() - frame_period_;
    viewing_ = m.graphics_mode_on();
    window_->set_relative_mouse(viewing_);
    await_exposure(m);
  }

  // The window appears some moments after it is made; until then it has no focus and the
  // program's first placement of the pointer could not move the host pointer.
  void await_exposure(machine::Machine& m) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(500);
    SDL_Event e;
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
      if (!SDL_WaitEventTimeout(&e, static_cast<int>(ms))) break;
      handle(m, e);
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) break;
    }
  }

  // One read hook: take what came in; with nothing new, sleep until input or a short timeout.
  void poll(machine::Machine& m) {
    start(m);
    const bool input = drain(m);
    present_if_due(m);
    if (!input) {
      sleep(m);
      present_if_due(m);
    }
  }

  // Handles the events that are waiting; says whether any of them was input for the viewer.
  bool drain(machine::Machine& m) {
    bool input = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) input |= handle(m, e);
    if (stop_requested) finish(m);
    return input;
  }

  // Waits for the next event, but no longer than until a screen change is due or the cursor blinks.
  void sleep(machine::Machine& m) {
    const auto now = Clock::now();
    auto until = now + kIdleWait;
    if (wanted(m) != shown_ || dirty_) until = std::min(until, last_present_ + frame_period_);
    if (!viewing_ && take_keys_) until = std::min(until, next_blink(now));
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max<long>(ms, 1)))) {
      handle(m, e);
      drain(m);
    }
    if (stop_requested) finish(m);
  }

  bool handle(machine::Machine& m, const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        finish(m);
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          dirty_ = true;
        }
        return false;
      case SDL_MOUSEMOTION:
        return mouse_motion(m, e.motion);
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const uint16_t bit = button_bit(e.button.button);
        if (!bit) return false;
        if (!viewing_) move_pointer(m, e.button.x, e.button.y);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          buttons_.press(bit);
        } else {
          buttons_.release(bit);
        }
        return true;
      }
      case SDL_TEXTINPUT:
        if (!take_keys_) return false;
        for (const char key : window::text_to_keys(e.text.text)) {
          m.keyboard.push(static_cast<uint8_t>(key));
        }
        return true;
      case SDL_KEYDOWN:
        return key_down(m, e.key);
      case SDL_MOUSEWHEEL: {
        // A notch away from the user zooms in, towards the user out, as in most viewers.
        if (!viewing_) return false;
        const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        for (int k = 0; k < std::abs(notches); ++k) view_keys_.add(notches > 0 ? '+' : '-');
        return notches != 0;
      }
      default:
        return false;
    }
  }

  bool mouse_motion(machine::Machine& m, const SDL_MouseMotionEvent& e) {
    if (viewing_) {
      const window::Point units = motion_.add(e.xrel, e.yrel, window_->width());
      if (units.x == 0 && units.y == 0) return false;
      m.mouse.add_motion(units.x, units.y);
      return true;
    }
    // The motion that the warp of function 4 makes is not the user's: the driver keeps the
    // position the program gave it.
    if (warp_pending_ && e.x == warp_target_.x && e.y == warp_target_.y) {
      warp_pending_ = false;
      return false;
    }
    warp_pending_ = false;
    move_pointer(m, e.x, e.y);
    return true;
  }

  void move_pointer(machine::Machine& m, int x, int y) {
    const window::Point units = window::to_units(window_->picture(), {x, y});
    m.mouse.move_to(units.x, units.y);
  }

  bool key_down(machine::Machine& m, const SDL_KeyboardEvent& e) {
    if (e.keysym.sym == SDLK_F12) {
      if (!e.repeat) save_snapshot(m);
      return false;
    }
    // The keys of the view (the next way of drawing hidden lines, zoom), which the viewer takes
    // in its view; a held zoom key repeats.
    if (const uint16_t key = view_key_of(e.keysym.sym); key != 0) {
      if (!viewing_ || (e.repeat && key == window::kF10Key)) return false;
      view_keys_.add(key);
      return true;
    }
    // The next phosphor for the two-colour modes, as a monitor's switch would give it.
    if (e.keysym.sym == SDLK_F11) {
      if (!e.repeat) {
        m.set_phosphor(next_phosphor(m.phosphor));
        notice_ = window::phosphor_notice(m.phosphor, window::two_colour_mode_on(m));
        notice_until_ = Clock::now() + kNoticeTime;
      }
      return false;
    }
    if (!take_keys_) return false;
    switch (e.keysym.sym) {
      case SDLK_BACKSPACE:
        m.keyboard.push(8);
        return true;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        m.keyboard.push(13);
        return true;
      case SDLK_ESCAPE:
        m.keyboard.push(27);
        return true;
      default:
        return false;
    }
  }

  Clock::time_point next_blink(Clock::time_point now) const {
    const auto into = (now - blink_start_) % (2 * kBlinkHalf);
    return now + (kBlinkHalf - into % kBlinkHalf);
  }

  bool cursor_on(Clock::time_point now) const {
    return (now - blink_start_) % (2 * kBlinkHalf) < kBlinkHalf;
  }

  window::Shown wanted(const machine::Machine& m) const {
    return window::shown_now(m, viewing_, !viewing_ && (!take_keys_ || cursor_on(Clock::now())));
  }

  // The title names the model last loaded, else the command line's, then why the watched file
  // is not the model shown, and for a few seconds after F12 where the snapshot went.
  std::string title() const {
    std::string text = model_.empty() ? "ZEL" : "ZEL - " + model_;
    if (!problem_.empty()) text += " - " + problem_;
    if (!notice_.empty()) text += " - " + notice_;
    return text;
  }

  void update_title(machine::Machine&) {
    if (!notice_.empty() && Clock::now() >= notice_until_) notice_.clear();
    const std::string text = title();
    if (text == shown_title_) return;
    window_->set_title(text);
    shown_title_ = text;
  }

  // Puts a changed screen on, but not sooner than one display refresh after the last one.
  void present_if_due(machine::Machine& m) {
    update_title(m);
    const window::Shown now_wanted = wanted(m);
    if (now_wanted == shown_ && !dirty_) return;
    const auto now = Clock::now();
    if (now - last_present_ < frame_period_) return;
    window_->show(
        machine::render_indexed(m, machine::Overlay{now_wanted.pointer, now_wanted.cursor}));
    shown_ = now_wanted;
    dirty_ = false;
    last_present_ = now;
  }

  void save_snapshot(machine::Machine& m) {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    std::string name = window::snapshot_name(local);
    // Two snapshots within a second keep both.
    for (int n = 2; std::filesystem::exists(name); ++n) {
      name = window::snapshot_name(local);
      name.insert(name.size() - 4, '-' + std::to_string(n));
    }
    // The picture as the window shows it, 4:3, written whole or not at all.
    const picture::IndexedImage shaped =
        picture::display_shape(machine::render_indexed(m), picture::kPictureSize);
    std::string reason;
    if (picture::write_png_file(name, shaped, {}, reason)) {
      std::fprintf(stderr, "zel: snapshot saved as %s\n", message::shown_text(name).c_str());
      notice_ = "snapshot saved as " + name;
    } else {
      std::fprintf(stderr, "zel: snapshot not saved: cannot write %s: %s\n",
                   message::shown_text(name).c_str(), reason.c_str());
      notice_ = "snapshot not saved: " + reason;
    }
    notice_until_ = Clock::now() + kNoticeTime;
  }

  // Closing the window or a stop signal: the program ends as after EXIT, with the display back in
  // text mode and the window gone.
  [[noreturn]] void finish(machine::Machine& m) {
    machine::Regs r;
    r.set_ax(0x0003);
    m.int10(r);
    window_.reset();
    throw machine::ProgramExit{0};
  }

  StopSignals stop_signals_;
  machine::Machine& machine_;
  std::string model_;
  std::string notice_;
  window::ViewKeys view_keys_;  // pressed in the view, not yet taken by the viewer
  Clock::time_point notice_until_;
  std::string shown_title_;
  std::string problem_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<FileWatch> watch_;
  std::string watched_path_;
  bool viewing_ = false;
  bool take_keys_ = false;
  bool dirty_ = true;
  bool warp_pending_ = false;
  window::Point warp_target_;
  window::ButtonLatch buttons_;
  window::MotionScale motion_;
  window::Shown shown_;
  Clock::duration frame_period_{};
  Clock::time_point last_present_{};
  Clock::time_point blink_start_ = Clock::now();
};

}  // namespace

std::unique_ptr<machine::Host> open_sdl_host(machine::Machine& machine,
                                             const std::string& model_name) {
  return std::make_unique<SdlHost>(machine, model_name);
}

machine::ProgramEvents& window_events(machine::Host& window_host) {
  return static_cast<SdlHost&>(window_host);
}

}  // namespace zel::host
