#pragma once

#include <string>
#include <string_view>

namespace zel::message {

// A file name as a message shows it: whole, since its end is what tells files apart, but with
// control codes, DEL among them, as "?", since they would act on a terminal rather than show.
std::string shown_path(std::string_view path);

}  // namespace zel::message
