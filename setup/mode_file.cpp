#include "setup/mode_file.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "setup/mode_block.h"

namespace zel::setup {

std::string write_failure(int error) {
  return std::string("Could not write the mode into ") + kViewerFile + ": " + std::strerror(error) +
         "\n";
}

bool put_mode_byte(std::FILE* file, int16_t mode, std::string& failure) {
  // Reading the byte first proves it exists: a write past the end would extend a file that is
  // too short to be the viewer.
  if (std::fseek(file, kModeOffset, SEEK_SET) != 0) {
    failure = write_failure(errno);
    return false;
  }
  if (std::fgetc(file) == EOF) {
    failure = std::ferror(file)
                  ? write_failure(errno)
                  : std::string("File ") + kViewerFile +
                        " is not the zel viewer (it is too short); nothing was written\n";
    return false;
  }
  // Only the viewer is changed: an executable whose reserved mode block holds the offset.
  std::string why;
  const std::optional<ModeBlock> block = find_mode_block(file, why);
  if (!block || !block->holds(static_cast<uint64_t>(kModeOffset))) {
    if (block) why = "has a mode block that does not hold offset " + std::to_string(kModeOffset);
    failure = why.rfind("cannot be read", 0) == 0
                  ? write_failure(errno)
                  : std::string("File ") + kViewerFile + " is not the zel viewer (it " + why +
                        "); nothing was written\n";
    return false;
  }
  if (std::fseek(file, kModeOffset, SEEK_SET) != 0 ||
      std::fputc(static_cast<unsigned char>(mode), file) == EOF || std::fflush(file) != 0) {
    failure = write_failure(errno);
    return false;
  }
  return true;
}

}  // namespace zel::setup
