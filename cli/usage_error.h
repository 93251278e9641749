#pragma once

#include <string>
#include <string_view>

// A command line that cannot be used, and the sentences both programs say of the same fault.
namespace zel::cli {

// One line naming what is wrong (the program adds its name and where help is), for exit status 2.
struct UsageError {
  std::string message;
};

// A value an option does not take: "--up ' +x': the axis is one of ...". The value is quoted, so
// that white space in it shows, and cut as every word of the command line is.
std::string bad_value(std::string_view option, std::string_view value, std::string_view expected);

// "--ortho takes no value".
std::string takes_no_value(std::string_view option);

}  // namespace zel::cli
