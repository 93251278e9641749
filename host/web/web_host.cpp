// The browser host: html5.h callbacks fill an input queue that the read hooks drain; the rendered
// display goes into the canvas with putImageData; a hook with no input waits for the next
// animation frame, which hands the page back to the browser until then.
#include "host/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "host/window/window_input.h"
#include "host/window/window_layout.h"
#include "machine/cp437.h"
#include "machine/machine.h"
#include "machine/renderer.h"
#include "machine/video_bios.h"
#include "picture/display_shape.h"
#include "picture/indexed_image.h"
#include "picture/letterbox.h"

namespace zel::host {

namespace {

using machine::Host;
using machine::kCp437;
using machine::Machine;
using machine::Overlay;

constexpr const char* kCanvas = "#canvas";
// While the program waits for a key the text cursor is on for this long, then off as long.
constexpr double kBlinkHalfMs = 250.0;

// clang-format off
EM_ASYNC_JS(void, wait_for_animation_frame, (), {
  await new Promise(resolve => requestAnimationFrame(() => resolve()));
});

// The picture, RGBA, into the canvas; the canvas takes the display's own size.
EM_JS(void, put_picture,
      (const uint8_t* rgba, int width, int height, double busy_ms, double render_ms, int viewing), {
  const canvas = document.getElementById("canvas");
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  const started = performance.now();
  canvas.getContext("2d").putImageData(new ImageData(pixels, width, height), 0, 0);
  const stats = globalThis.zelStats || (globalThis.zelStats = { frames: [] });
  if (stats.firstPicture === undefined) stats.firstPicture = performance.now();
  if (viewing) stats.frames.push({ work: busy_ms, render: render_ms, put: performance.now() - started });
  if (stats.frames.length > 10000) stats.frames.shift();
});

// The 4:3 picture of w x h, each pixel the colour of the display pixel under its centre,
// downloaded as a PNG file.
EM_JS(void, download_picture,
      (const uint8_t* rgb, int width, int height, int w, int h, const char* name), {
  const out = new ImageData(w, h);
  const source = HEAPU8.subarray(rgb, rgb + width * height * 3);
  for (let y = 0; y < h; ++y) {
    const sy = Math.floor((2 * y + 1) * height / (2 * h));
    for (let x = 0; x < w; ++x) {
      const sx = Math.floor((2 * x + 1) * width / (2 * w));
      const from = (sy * width + sx) * 3, to = (y * w + x) * 4;
      out.data[to] = source[from];
      out.data[to + 1] = source[from + 1];
      out.data[to + 2] = source[from + 2];
      out.data[to + 3] = 255;
    }
  }
  const canvas = document.createElement("canvas");
  canvas.width = w;
  canvas.height = h;
  canvas.getContext("2d").putImageData(out, 0, 0);
  const file = UTF8ToString(name);
  canvas.toBlob(blob => {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = file;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }, "image/png");
});

// Where the browser refuses the lock (no user activation, headless), motion over the canvas
// turns the model instead; the refusal is expected, so it is not left unhandled.
EM_JS(void, lock_pointer, (), {
  const canvas = document.getElementById("canvas");
  try {
    const request = canvas.requestPointerLock();
    if (request && request.catch) request.catch(() => {});
  } catch (e) {
  }
});

EM_JS(void, unlock_pointer, (), {
  if (document.pointerLockElement) document.exitPointerLock();
});

EM_JS(int, pointer_locked, (), {
  return document.pointerLockElement === document.getElementById("canvas") ? 1 : 0;
});

EM_JS(void, tell_page_ended, (int status), {
  if (globalThis.zelEnded) globalThis.zelEnded(status);
});
// clang-format on

// Whether UTF-8 text is exactly one character.
bool one_character(std::string_view text) {
  return !text.empty() && machine::next_code_point(text) >= 0 && text.empty();
}

uint16_t button_bit(unsigned short button) {
  switch (button) {
    case 0:
      return window::kLeftButton;
    case 1:
      return window::kMiddleButton;
    case 2:
      return window::kRightButton;
    default:
      return 0;
  }
}

struct InputEvent {
  enum class Kind { pointer, press, release, keys, picture, file };
  Kind kind;
  window::Point at;      // pointer and buttons: position over the canvas, CSS pixels
  window::Point motion;  // pointer: CSS pixels moved
  picture::Size canvas;  // the canvas's CSS size
  uint16_t bit = 0;
  std::string text;  // keys: codes; file: the name
};

class WebHost;
WebHost* the_host = nullptr;

class WebHost final : public Host {
 public:
  WebHost(Machine& m, TextCell file_marker) : machine_(m), file_marker_(file_marker) {
    the_host = this;
    emscripten_set_mousemove_callback(kCanvas, this, false, on_mouse_move);
    emscripten_set_mousedown_callback(kCanvas, this, false, on_mouse_button);
    emscripten_set_mouseleave_callback(kCanvas, this, false, on_mouse_leave);
    // A button let go outside the canvas still ends its press.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, false, on_mouse_button);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, on_key_down);
  }
  ~WebHost() override {
    emscripten_html5_remove_all_event_listeners();
    the_host = nullptr;
  }
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void before_button_read(Machine& m) override {
    poll(m, false);
    take_pending_file(m);
    m.mouse.set_buttons(buttons_.take_for_read());
  }
  void before_motion_read(Machine& m) override {
    poll(m, unread_motion_);
    unread_motion_ = false;
  }

  void wait_for_key(Machine& m) override {
    if (!take_keys_) blink_start_ = emscripten_get_now();
    take_keys_ = true;
    enter_hook(m);
    while (m.keyboard.empty()) {
      present(m);
      wait_for_animation_frame();
      drain(m);
    }
    take_keys_ = false;
    leave_hook();
  }

  // The page cannot move the browser's pointer: the driver keeps the position the program gave.
  void pointer_set(Machine&, int, int) override {}

  void queue(InputEvent e) { queue_.push_back(std::move(e)); }
  void finish(Machine& m) {
    if (viewing_) unlock_pointer();
    present(m);
  }
  std::string screen_text() const;
  // 0 polling, 1 waiting for keys, 2 in a view.
  int state() const { return viewing_ ? 2 : take_keys_ ? 1 : 0; }
  void save_picture() const;

 private:
  // One read hook: take what came in; with nothing for the viewer, show the screen and wait for
  // the next animation frame, then take what came in meanwhile.
  void poll(Machine& m, bool input_waiting) {
    enter_hook(m);
    if (!drain(m) && !input_waiting) {
      present(m);
      wait_for_animation_frame();
      drain(m);
    }
    leave_hook();
  }

  void enter_hook(Machine& m) {
    busy_ms_ += emscripten_get_now() - left_hook_at_;
    const bool viewing = m.graphics_mode_on();
    if (viewing == viewing_) return;
    viewing_ = viewing;
    buttons_.display_switched();
    motion_.reset();
    last_pointer_valid_ = false;
    if (viewing) {
      lock_pointer();
    } else {
      unlock_pointer();
    }
  }
  void leave_hook() { left_hook_at_ = emscripten_get_now(); }

  // Handles the queued events; says whether any of them was input for the viewer.
  bool drain(Machine& m) {
    bool input = false;
    while (!queue_.empty()) {
      const InputEvent e = std::move(queue_.front());
      queue_.pop_front();
      input |= handle(m, e);
    }
    return input;
  }

  bool handle(Machine& m, const InputEvent& e) {
    switch (e.kind) {
      case InputEvent::Kind::pointer:
        return pointer_moved(m, e);
      case InputEvent::Kind::press:
      case InputEvent::Kind::release:
        // A release may come from outside the canvas: only the press says where the pointer is.
        if (e.kind == InputEvent::Kind::press) {
          if (!viewing_) move_pointer(m, e);
          buttons_.press(e.bit);
        } else {
          buttons_.release(e.bit);
        }
        return true;
      case InputEvent::Kind::keys:
        if (!take_keys_) return false;
        for (const char key : e.text) m.keyboard.push(static_cast<uint8_t>(key));
        return !e.text.empty();
      case InputEvent::Kind::picture:
        save_picture();
        return false;
      case InputEvent::Kind::file:
        pending_file_ = e.text;
        // A view ends at a click, as the user would end it, before the name is given.
        if (viewing_) {
          buttons_.press(window::kLeftButton);
          buttons_.release(window::kLeftButton);
          return true;
        }
        return false;
    }
    return false;
  }

  bool pointer_moved(Machine& m, const InputEvent& e) {
    if (!viewing_) {
      move_pointer(m, e);
      return true;
    }
    const window::Point units = motion_.add(e.motion.x, e.motion.y, e.canvas.w);
    if (units.x == 0 && units.y == 0) return false;
    m.mouse.add_motion(units.x, units.y);
    unread_motion_ = true;
    return true;
  }

  void move_pointer(Machine& m, const InputEvent& e) {
    const window::Point units = window::to_units(picture::letterbox(e.canvas), e.at);
    m.mouse.move_to(units.x, units.y);
  }

  // A file the page put into the file system goes into the FILE field as typed there: a click on
  // its marker, then Escape (the line cleared), the name and Enter.
  void take_pending_file(Machine& m) {
    if (pending_file_.empty() || viewing_) return;
    m.mouse.move_to(8 * (file_marker_.column - 1), 8 * (file_marker_.row - 1));
    buttons_.press(window::kLeftButton);
    buttons_.release(window::kLeftButton);
    m.keyboard.push(27);
    for (const char c : pending_file_) m.keyboard.push(static_cast<uint8_t>(c));
    m.keyboard.push(13);
    pending_file_.clear();
  }

  bool cursor_on() const {
    const double into = emscripten_get_now() - blink_start_;
    return static_cast<long>(into / kBlinkHalfMs) % 2 == 0;
  }

  window::Shown wanted(const Machine& m) const {
    return window::shown_now(m, viewing_, !viewing_ && (!take_keys_ || cursor_on()));
  }

  void present(Machine& m) {
    const window::Shown now_wanted = wanted(m);
    if (now_wanted == shown_) return;
    const double started = emscripten_get_now();
    // Straight from palette indices to the canvas's RGBA, one 32-bit word a pixel (WebAssembly
    // is little-endian: red in the first byte), without an RGB picture between.
    const picture::IndexedImage image =
        machine::render_indexed(m, Overlay{now_wanted.pointer, now_wanted.cursor});
    uint32_t colours[256] = {};
    for (size_t i = 0; i < image.palette.size(); ++i) {
      const uint32_t rgb = image.palette[i];
      colours[i] = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16 | 0xFF000000u;
    }
    rgba_.resize(image.pixels.size() * 4);
    uint8_t* to = rgba_.data();
    for (const uint8_t index : image.pixels) {
      std::memcpy(to, &colours[index], 4);
      to += 4;
    }
    put_picture(rgba_.data(), image.width, image.height, busy_ms_, emscripten_get_now() - started,
                viewing_ ? 1 : 0);
    busy_ms_ = 0;
    shown_ = now_wanted;
  }

  static EM_BOOL on_mouse_move(int, const EmscriptenMouseEvent* e, void* self) {
    auto& host = *static_cast<WebHost*>(self);
    InputEvent event{.kind = InputEvent::Kind::pointer,
                     .at = {static_cast<int>(e->targetX), static_cast<int>(e->targetY)}};
    event.canvas = canvas_size();
    // Locked, the pointer stays put and only the movement counts; unlocked, the steps between
    // positions do (also where the browser gives no movement for synthetic events).
    if (pointer_locked()) {
      event.motion = {static_cast<int>(e->movementX), static_cast<int>(e->movementY)};
    } else if (host.last_pointer_valid_) {
      event.motion = {event.at.x - host.last_pointer_.x, event.at.y - host.last_pointer_.y};
    }
    host.last_pointer_ = event.at;
    host.last_pointer_valid_ = true;
    host.queue(std::move(event));
    return EM_TRUE;
  }

  // Motion outside the canvas is not seen: the first step back in is no jump.
  static EM_BOOL on_mouse_leave(int, const EmscriptenMouseEvent*, void* self) {
    static_cast<WebHost*>(self)->last_pointer_valid_ = false;
    return EM_FALSE;
  }

  static EM_BOOL on_mouse_button(int type, const EmscriptenMouseEvent* e, void* self) {
    const uint16_t bit = button_bit(e->button);
    if (bit == 0) return EM_FALSE;
    InputEvent event{.kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputEvent::Kind::press
                                                                : InputEvent::Kind::release,
                     .at = {static_cast<int>(e->targetX), static_cast<int>(e->targetY)}};
    event.canvas = canvas_size();
    event.bit = bit;
    static_cast<WebHost*>(self)->queue(std::move(event));
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  }

  static EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* e, void* self) {
    auto& host = *static_cast<WebHost*>(self);
    const std::string key = e->key;
    if (key == "F12") {
      if (!e->repeat) host.queue({.kind = InputEvent::Kind::picture});
      return EM_TRUE;
    }
    if (!host.take_keys_ || e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;
    std::string codes;
    if (key == "Backspace") {
      codes = "\x08";
    } else if (key == "Enter") {
      codes = "\x0D";
    } else if (key == "Escape") {
      codes = "\x1B";
    } else if (one_character(key)) {
      // A key that types a character is named by it ("a", "é"); others by a word ("Tab").
      codes = window::text_to_keys(key);
    }
    if (codes.empty()) return EM_FALSE;
    host.queue({.kind = InputEvent::Kind::keys, .text = codes});
    return EM_TRUE;
  }

  static picture::Size canvas_size() {
    double w = 0;
    double h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    return {static_cast<int>(w), static_cast<int>(h)};
  }

  Machine& machine_;
  TextCell file_marker_;
  std::deque<InputEvent> queue_;
  bool viewing_ = false;
  bool take_keys_ = false;
  bool unread_motion_ = false;
  window::Point last_pointer_;
  bool last_pointer_valid_ = false;
  window::ButtonLatch buttons_;
  window::MotionScale motion_;
  window::Shown shown_;
  std::vector<uint8_t> rgba_;
  std::string pending_file_;
  double blink_start_ = 0;
  double left_hook_at_ = emscripten_get_now();
  double busy_ms_ = 0;
};

std::string WebHost::screen_text() const {
  std::string text;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const uint8_t code = machine_.colour.bytes[static_cast<size_t>(row * 80 + column) * 2];
      // Every code as the glyph it shows, control codes included (9 is the circle of a marker).
      machine::append_utf8(text, code == 0 ? u' ' : kCp437[code]);
    }
    text += '\n';
  }
  return text;
}

void WebHost::save_picture() const {
  const picture::IndexedImage image = machine::render_indexed(machine_);
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  download_picture(picture::rgb_bytes(image).data(), image.width, image.height,
                   picture::kPictureSize.w, picture::kPictureSize.h,
                   window::snapshot_name(local).c_str());
}

}  // namespace

std::unique_ptr<Host> open_web_host(Machine& machine, TextCell file_marker) {
  return std::make_unique<WebHost>(machine, file_marker);
}

void web_host_finish(Machine& machine, int status) {
  if (the_host != nullptr) the_host->finish(machine);
  tell_page_ended(status);
}

}  // namespace zel::host

// What the page calls.
extern "C" {

using zel::host::InputEvent;
using zel::host::the_host;

// The 80x25 characters of the text screen, UTF-8, one line each; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zel_screen_text() {
  static std::string text;
  text = the_host != nullptr ? the_host->screen_text() : "";
  return text.c_str();
}

// What the host is doing: 0 polling the options screen, 1 waiting for keys, 2 in a view; -1 when
// the program has ended.
EMSCRIPTEN_KEEPALIVE int zel_host_state() {
  return the_host != nullptr ? the_host->state() : -1;
}

// The page's button: downloads the 4:3 picture, as F12 does.
EMSCRIPTEN_KEEPALIVE void zel_save_picture() {
  if (the_host != nullptr) the_host->queue({.kind = InputEvent::Kind::picture});
}

// A model file the page wrote into the file system (at most 36 characters of name): its name goes
// into the FILE field at the next look at the options screen.
EMSCRIPTEN_KEEPALIVE void zel_take_file(const char* name) {
  if (the_host != nullptr) the_host->queue({.kind = InputEvent::Kind::file, .text = name});
}
}
