#pragma once

#include <string>
#include <string_view>

// A command line that cannot be used, and the sentences both programs say of the same fault.
namespace zel::cli {

// One line naming what is wrong (the program adds its name and where help is), for exit status 2.
struct UsageError {
  std::string message;
};

// The line a program says on stderr of a usage error before it ends with status 2, the same for
// zel and zelimport: "zel: MESSAGE (see zel --help)".
std::string usage_line(std::string_view program, std::string_view message);

// A value an option does not take: "--up ' +x': the axis is one of ...". The value is quoted, so
// that white space in it shows, and cut as every word of the command line is.
std::string bad_value(std::string_view option, std::string_view value, std::string_view expected);

// An argument that is no option of the program: "unknown option '--bogus'", named without the
// value of a "--name=value".
std::string unknown_option(std::string_view argument);

// An option given last, without its value: "--up needs a value: AXIS".
std::string needs_value(std::string_view option, std::string_view value_name);

// "--ortho takes no value".
std::string takes_no_value(std::string_view option);

}  // namespace zel::cli
