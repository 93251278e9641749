#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zel::machine {

// What the program running on the machine tells the world outside it as it goes: none of it is
// the PC's, so none of it is in Machine. The application listens (ProgramSettings::events) and
// hands the window its part: the model's name for the title, and the watch of the model file.
class ProgramEvents {
 public:
  virtual ~ProgramEvents() = default;

  // The program wrote text (code page 437) to standard output (fd 1) or the error stream (fd 2),
  // besides the screen, outside a graphics mode (the readout beside a view stays on the screen).
  virtual void stream_written(int /*fd*/, std::string_view /*text*/) {}
  // The program loaded the model of a file, named as the FILE field names it (code page 437).
  virtual void model_loaded(std::string_view /*name*/) {}

  // The program shows the model read from the file at `path` and looks for its changes from now on.
  virtual void watch_file(const std::string& /*path*/) {}
  // Whether the watched file has been written since the program last asked.
  virtual bool file_changed() { return false; }
  // The model shown is no longer the file's: why, for the person at the screen. Empty: it is
  // again.
  virtual void file_problem(const std::string& /*why*/) {}

  // A key of the window's own for the view shown (F10, +, -, 0, Home, the mouse wheel), not one
  // the program reads from the keyboard: its BIOS code, the character in the low byte ('+', '-',
  // '0') or the scan code in the high byte (F10 4400h, Home 4700h); 0 when no more came since the
  // program last asked. What each does is the program's.
  virtual uint16_t view_key() { return 0; }
  // What a view key changed, in words for the person: "hidden lines remove", "zoom 2".
  virtual void view_changed(std::string_view /*what*/) {}
  // A note for the person, besides the screen, in code page 437: hidden lines asked of a model
  // that has no faces.
  virtual void note(std::string_view /*text*/) {}
};

}  // namespace zel::machine
