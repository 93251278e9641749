#pragma once

#include <memory>
#include <string>

#include "machine/host.h"
#include "machine/program_events.h"

namespace zel::host {

// The window. model_name goes into the title. Without a display to open a window on, says so on
// stderr and ends with status 1 (thrown as ProgramExit).
std::unique_ptr<machine::Host> open_sdl_host(machine::Machine& machine,
                                             const std::string& model_name);

// What the window hears of the program (the model loaded for its title, the watch of the model
// file), of a host open_sdl_host made.
machine::ProgramEvents& window_events(machine::Host& window_host);

}  // namespace zel::host
