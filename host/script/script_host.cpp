// The scripted host: runs the viewer with no window, feeding each read of the mouse or the keyboard
// from the next command of a script, strictly in order.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/script/script.h"
#include "host/script/script_host.h"
#include "machine/machine.h"
#include "machine/program_exit.h"
#include "machine/renderer.h"
#include "message/shown_text.h"
#include "picture/display_shape.h"
#include "picture/png_file.h"

namespace zel::host {

namespace {

// A viewer that polls this often in a row without taking the next command will never take it.
constexpr long kPollLimit = 1'000'000;
constexpr uint16_t kLeftButton = 1;

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  throw machine::ProgramExit{2};
}

class ScriptHost final : public machine::Host {
 public:
  explicit ScriptHost(Script script) : script_(std::move(script)) {}

  void before_button_read(machine::Machine& m) override {
    end_if_used_up();
    bool taken = take_sync_points(m);
    if (release_pending_) {
      release_pending_ = false;
      taken = true;
    } else if (const ScriptCommand* c = next()) {
      switch (c->kind) {
        case ScriptCommand::Kind::click:
          place_pointer(m, *c);
          release_pending_ = true;
          taken = take();
          break;
        case ScriptCommand::Kind::press:
          place_pointer(m, *c);
          held_ = true;
          taken = take();
          break;
        case ScriptCommand::Kind::release:
          held_ = false;
          taken = take();
          break;
        default:
          break;
      }
    }
    m.mouse.set_buttons(held_ || release_pending_ ? kLeftButton : 0);
    if (!taken) count_idle_poll();
  }

  void before_motion_read(machine::Machine& m) override {
    end_if_used_up();
    const ScriptCommand* c = next();
    if (c != nullptr && c->kind == ScriptCommand::Kind::move) {
      m.mouse.add_motion(c->dx, c->dy);
      take();
    } else {
      count_idle_poll();
    }
  }

  void wait_for_key(machine::Machine& m) override {
    end_if_used_up();
    take_sync_points(m);
    const ScriptCommand* c = next();
    if (c == nullptr) throw machine::ProgramExit{0};
    if (c->kind == ScriptCommand::Kind::type) {
      for (const char code : script_.argument(*c)) m.keyboard.push(static_cast<uint8_t>(code));
      m.keyboard.push(13);
    } else if (c->kind == ScriptCommand::Kind::key) {
      m.keyboard.push(' ');
    } else {
      not_taken(*c);
    }
    take();
  }

 private:
  const ScriptCommand* next() const {
    return next_ < script_.commands.size() ? &script_.commands[next_] : nullptr;
  }

  bool take() {
    ++next_;
    idle_polls_ = 0;
    return true;
  }

  // A click's release still belongs to the script: the read that shows it comes first.
  void end_if_used_up() const {
    if (next() == nullptr && !release_pending_) throw machine::ProgramExit{0};
  }

  // snap and wait are taken by whichever read of the buttons or the keyboard comes first.
  bool take_sync_points(machine::Machine& m) {
    bool taken = false;
    for (const ScriptCommand* c = next(); c != nullptr && (c->kind == ScriptCommand::Kind::snap ||
                                                           c->kind == ScriptCommand::Kind::wait);
         c = next()) {
      if (c->kind == ScriptCommand::Kind::snap) snap(m, *c);
      taken = take();
    }
    return taken;
  }

  // The display at its own size with the pixel shape stated, written whole or not at all.
  void snap(const machine::Machine& m, const ScriptCommand& c) const {
    const picture::IndexedImage native = machine::render_indexed(m);
    picture::PngOptions options;
    options.aspect = picture::pixel_aspect({native.width, native.height});
    const std::string path(script_.argument(c));
    std::string reason;
    if (!picture::write_png_file(path, native, options, reason)) {
      fail("script: line " + std::to_string(c.line) + ": snap: cannot write " +
           message::quoted(path) + ": " + message::shown_text(reason));
    }
  }

  static void place_pointer(machine::Machine& m, const ScriptCommand& c) {
    if (c.column > 0) m.mouse.move_to(8 * (c.column - 1), 8 * (c.row - 1));
  }

  void count_idle_poll() {
    const ScriptCommand* c = next();
    if (c != nullptr && ++idle_polls_ >= kPollLimit) not_taken(*c);
  }

  [[noreturn]] void not_taken(const ScriptCommand& c) const {
    fail("script: line " + std::to_string(c.line) + ": " + message::quoted(script_.text(c)) +
         " not taken");
  }

  Script script_;
  size_t next_ = 0;
  bool held_ = false;
  bool release_pending_ = false;
  long idle_polls_ = 0;
};

}  // namespace

std::unique_ptr<machine::Host> open_script_host(machine::Machine& machine,
                                                const std::string& script_path) {
  // Read through stdio so that a failed read, as of a directory, is told from an empty script.
  std::FILE* file = std::fopen(script_path.c_str(), "rb");
  const std::string name = message::quoted(script_path);
  if (file == nullptr) fail("script: cannot read " + name + ": " + std::strerror(errno));
  std::string text;
  char buffer[4096];
  for (size_t n;
       text.size() <= kLargestScript && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    text.append(buffer, n);
  }
  const int read_error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (read_error != 0) fail("script: cannot read " + name + ": " + std::strerror(read_error));
  if (text.size() > kLargestScript) fail("script: " + name + " is larger than 64 MiB");
  std::string error;
  std::optional<Script> script = parse_script(text, error);
  if (!script) fail(error);
  if (script->no_mouse) machine.mouse.installed = false;
  return std::make_unique<ScriptHost>(std::move(*script));
}

}  // namespace zel::host
