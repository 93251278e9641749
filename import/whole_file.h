#pragma once

#include <string>

namespace zel::import {

// The whole of the file at path, or empty with problem set (the system's reason).
std::string whole_file(const std::string& path, std::string& problem);

}  // namespace zel::import
