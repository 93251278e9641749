#include "host/module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace zel::host {

void* load_module(const std::string& file_name, std::string& why) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder_of_self = error ? std::filesystem::path() : self.parent_path();
  why.clear();
  for (const std::filesystem::path& folder :
       {folder_of_self,
        folder_of_self.empty() ? folder_of_self : folder_of_self / ZEL_MODULE_RELATIVE_DIR,
        std::filesystem::path(ZEL_MODULE_DIR)}) {
    if (folder.empty()) continue;
    const std::string path = (folder / file_name).string();
    if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
    why += why.empty() ? "" : "; ";
    why += ::dlerror();
  }
  return nullptr;
}

}  // namespace zel::host
