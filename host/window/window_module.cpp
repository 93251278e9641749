#include "host/window/window_module.h"

#include <dlfcn.h>

#include <cstdio>

#include "host/module_loader.h"
#include "machine/program_exit.h"

namespace zel::host {

namespace {

constexpr const char* kModuleName = "zel_sdl.so";

[[noreturn]] void fail(const std::string& reason) {
  std::fprintf(stderr, "zel: cannot open a window: %s\n", reason.c_str());
  throw machine::ProgramExit{1};
}

}  // namespace

WindowHost open_window_host(machine::Machine& machine, const std::string& model_name) {
  std::string why;
  void* module = load_module(kModuleName, why);
  if (module == nullptr) fail(why);
  // The module stays loaded to the end of the process: the host's code lives in it.
  const auto open = reinterpret_cast<OpenWindowHost>(::dlsym(module, kOpenWindowHost));
  if (open == nullptr) fail(::dlerror());
  const auto events = reinterpret_cast<WindowEvents>(::dlsym(module, kWindowEvents));
  if (events == nullptr) fail(::dlerror());
  WindowHost window;
  window.host.reset(open(machine, model_name));
  window.events = events(*window.host);
  return window;
}

}  // namespace zel::host
