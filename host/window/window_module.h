#pragma once

#include <memory>
#include <string>

#include "machine/host.h"
#include "machine/program_events.h"

// The window host lives in a module of its own, zel_sdl.so, so that a run that opens no window (a
// script, --output) loads no SDL: linking SDL costs every process start the loading of about fifty
// shared libraries.
namespace zel::host {

// The module's entries: the window host for the machine, its title after the model's name (the
// window opens at the host's first use); and what of the program it listens to.
using OpenWindowHost = machine::Host* (*)(machine::Machine& machine, const std::string& model_name);
inline constexpr const char* kOpenWindowHost = "zel_open_window_host";
using WindowEvents = machine::ProgramEvents* (*)(machine::Host& window_host);
inline constexpr const char* kWindowEvents = "zel_window_events";

// The window host and its listener (which the host owns).
struct WindowHost {
  std::unique_ptr<machine::Host> host;
  machine::ProgramEvents* events = nullptr;
};

// Loads the module from the program's own folder, else from the folder it is installed to, and
// makes the window host. Ends with status 1 and the reason on stderr when the module is missing.
WindowHost open_window_host(machine::Machine& machine, const std::string& model_name);

}  // namespace zel::host
