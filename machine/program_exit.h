#pragma once

namespace zel::machine {

// Thrown to end the program with an exit status: by the viewer's exit, by a host whose window was
// closed or whose script ran out. The process entry catches it, so that destructors run and the
// window closes cleanly.
struct ProgramExit {
  int status;
};

}  // namespace zel::machine
