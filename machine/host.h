#pragma once

#include <string>

namespace zel::machine {

class Machine;

// What runs the virtual PC: a window with a real mouse and keyboard, or a script. The machine calls
// a host at the moments the program looks for input, so a host feeds exactly the read it means to.
// A host ends the run by throwing ProgramExit.
class Host {
 public:
  virtual ~Host() = default;

  // The program is about to read the mouse position and buttons (driver function 3).
  virtual void before_button_read(Machine&) {}
  // The program is about to read the motion counters (driver function 0Bh).
  virtual void before_motion_read(Machine&) {}
  // The program waits for a key and the keyboard queue is empty: queue at least one key or throw.
  virtual void wait_for_key(Machine&) = 0;
  // The program waits for more of a model file that is not a regular file (a pipe, a terminal);
  // called about ten times a second while it does. Throw ProgramExit here to end the run.
  virtual void between_file_reads(Machine&) {}
  // The program moved the mouse pointer itself (driver function 4), in driver units.
  virtual void pointer_set(Machine&, int /*x*/, int /*y*/) {}
};

}  // namespace zel::machine
