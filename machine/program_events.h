#pragma once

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

  // Whether the person asked for the next way of drawing a mesh's hidden lines (F10 in the
  // window) since the program last asked.
  virtual bool hidden_lines_asked() { return false; }
  // How the view now draws hidden lines: "show", "remove" or "dashed".
  virtual void hidden_lines_drawn(std::string_view /*how*/) {}
  // A note for the person, besides the screen, in code page 437: hidden lines asked of a model
  // that has no faces.
  virtual void note(std::string_view /*text*/) {}
};

}  // namespace zel::machine
