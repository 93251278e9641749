#include "host/window_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "machine/program_exit.h"

namespace zel::host {

namespace {

constexpr const char* kModuleName = "zel_sdl.so";

[[noreturn]] void fail(const std::string& reason) {
  std::fprintf(stderr, "zel: cannot open a window: %s\n", reason.c_str());
  throw machine::ProgramExit{1};
}

// Beside the program in a build folder; in the library folder when installed, found from the
// program's own folder whatever the prefix, or at the built-in prefix for a copy of zel elsewhere.
void* load_module() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder_of_self = error ? std::filesystem::path() : self.parent_path();
  std::string tried;
  for (const std::filesystem::path& folder :
       {folder_of_self,
        folder_of_self.empty() ? folder_of_self : folder_of_self / ZEL_MODULE_RELATIVE_DIR,
        std::filesystem::path(ZEL_MODULE_DIR)}) {
    if (folder.empty()) continue;
    const std::string path = (folder / kModuleName).string();
    if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
    tried += tried.empty() ? "" : "; ";
    tried += ::dlerror();
  }
  fail(tried);
}

}  // namespace

std::unique_ptr<machine::Host> open_window_host(machine::Machine& machine,
                                                const std::string& model_name) {
  void* module = load_module();
  // The module stays loaded to the end of the process: the host's code lives in it.
  const auto open = reinterpret_cast<OpenWindowHost>(::dlsym(module, kOpenWindowHost));
  if (open == nullptr) fail(::dlerror());
  return std::unique_ptr<machine::Host>(open(machine, model_name));
}

}  // namespace zel::host
