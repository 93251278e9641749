#pragma once

#include <string>

namespace zel {

// Following the model file on disk while it is shown, through the program's listener.
// Changes of the file a file-name record's text names are looked for from now on; those made
// before are forgotten.
void watch_file(const char* record_text);
// True once for each time the watched file has been written since the last call.
bool file_changed();
// Tells the person at the screen why the model shown is not the file's; an empty text says it is
// again.
void file_problem(const std::string& why);

}  // namespace zel
