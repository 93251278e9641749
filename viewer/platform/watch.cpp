#include "viewer/platform/watch.h"

#include "viewer/platform/model_files.h"
#include "viewer/platform/pc.h"

namespace zel {

void watch_file(const char* record_text) {
  machine::Machine& m = pc();
  if (m.host != nullptr) m.host->watch_file(m, path_of_record(record_text));
}

bool file_changed() {
  machine::Machine& m = pc();
  return m.host != nullptr && m.host->file_changed(m);
}

void file_problem(const std::string& why) {
  machine::Machine& m = pc();
  if (m.host != nullptr) m.host->file_problem(m, why);
}

}  // namespace zel
