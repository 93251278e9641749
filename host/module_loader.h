#pragma once

#include <string>

namespace zel::host {

// Loads one of the program's modules (a shared object a run loads only when it needs it): beside
// the program in a build folder, in the library folder when installed (found from the program's
// own folder whatever the prefix), or at the built-in prefix for a copy of zel elsewhere. Null
// when none of them loads; `why` then holds each place's reason. A loaded module stays to the end
// of the process.
void* load_module(const std::string& file_name, std::string& why);

}  // namespace zel::host
