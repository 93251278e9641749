#pragma once

#include <memory>
#include <string>

#include "machine/host.h"

// The window host lives in a module of its own, zel_sdl.so, so that a run that opens no window (a
// script, --output) loads no SDL: linking SDL costs every process start the loading of about fifty
// shared libraries.
namespace zel::host {

// The module's entry: the window host for the machine, its title after the model's name. The
// window opens at the host's first use.
using OpenWindowHost = machine::Host* (*)(machine::Machine& machine, const std::string& model_name);
inline constexpr const char* kOpenWindowHost = "zel_open_window_host";

// Loads the module from the program's own folder, else from the folder it is installed to, and
// makes the window host. Ends with status 1 and the reason on stderr when the module is missing.
std::unique_ptr<machine::Host> open_window_host(machine::Machine& machine,
                                                const std::string& model_name);

}  // namespace zel::host
