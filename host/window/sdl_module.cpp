#include "host/window/sdl_host.h"
#include "host/window/window_module.h"

// The entries of the window module, zel_sdl.so: the names the program looks up in it.
extern "C" __attribute__((visibility("default"))) zel::machine::Host* zel_open_window_host(
    zel::machine::Machine& machine, const std::string& model_name) {
  return zel::host::open_sdl_host(machine, model_name).release();
}

extern "C" __attribute__((visibility("default"))) zel::machine::ProgramEvents* zel_window_events(
    zel::machine::Host& window_host) {
  return &zel::host::window_events(window_host);
}
