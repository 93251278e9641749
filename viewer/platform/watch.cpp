#include "viewer/platform/watch.h"

#include "viewer/platform/events.h"
#include "viewer/platform/model_files.h"

namespace zel {

void watch_file(const char* record_text) {
  program_events().watch_file(path_of_record(record_text));
}

bool file_changed() {
  return program_events().file_changed();
}

void file_problem(const std::string& why) {
  program_events().file_problem(why);
}

}  // namespace zel
