#pragma once

#include <cstdint>

#include "app/command_line.h"
#include "viewer/program.h"

namespace zel::machine {
class Machine;
}

namespace zel::app {

// `zel --output FILE MODEL`: the model drawn as SHOW draws it, on the given machine with no window,
// and FILE written whole (a 4:3 or native PNG, or a GIF turntable). A model that is not loaded or
// a FILE that cannot be written is said on stderr; no FILE is left. Returns the exit status.
// The adapter and the projection are the settings'.
int write_picture(machine::Machine& machine, const CommandLine& line, ProgramSettings settings);

}  // namespace zel::app
