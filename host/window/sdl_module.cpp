// The entry of the window module, zel_sdl.so: the one name the program looks up in it.
#include "host/hosts.h"
#include "host/window/window_module.h"

extern "C" __attribute__((visibility("default"))) zel::machine::Host* zel_open_window_host(
    zel::machine::Machine& machine, const std::string& model_name) {
  return zel::host::open_sdl_host(machine, model_name).release();
}
