#pragma once

#include <string>

namespace zel::import {

struct WholeFile {
  std::string text;
  std::string problem;  // the system's reason the file could not be read; empty when it was
};

// The whole of the file at path, or no text and the problem.
WholeFile whole_file(const std::string& path);

}  // namespace zel::import
