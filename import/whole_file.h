#pragma once

#include <string>

#include "import/result.h"

namespace zel::import {

// The whole of the file at path, or the system's reason it could not be read.
Result<std::string> whole_file(const std::string& path);

}  // namespace zel::import
