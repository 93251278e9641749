// zelsetup: writes the graphics mode the viewer starts with into the viewer's executable.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "setup/mode_argument.h"
#include "setup/mode_file.h"

namespace {

// The tool's usage, after a bad call (status 1) or on request (--help, status 0).
int usage(int status = 1) {
  std::fputs("Call with:\n", stdout);
  std::fputs("  zelsetup n\n", stdout);
  std::fputs("Where n=1 EGA, 2 CGA hi res, 3 CGA lo res, 4 Hercules\n", stdout);
  return status;
}

// A missing file gets the tool's long-standing message alone. Any other reason the file cannot be
// opened for update is named on a line of its own after it, since "not in the directory" alone
// would send the user looking for a file that is there.
int open_failure(int error) {
  std::fputs("File zel.exe not in currect directory\n", stdout);
  switch (error) {
    case ENOENT:
      break;
    case EACCES:
    case EPERM:
      std::fputs(
          "zel.exe may not be changed (permission denied); make it writable and run "
          "zelsetup again\n",
          stdout);
      break;
    case EROFS:
      std::fputs("zel.exe is on a read-only file system\n", stdout);
      break;
    case EISDIR:
      std::fputs("zel.exe is a directory, not the zel viewer\n", stdout);
      break;
    case ETXTBSY:
      std::fputs("zel.exe is in use by a running viewer; end it and run zelsetup again\n", stdout);
      break;
    default:
      std::printf("zel.exe cannot be opened for update: %s\n", std::strerror(error));
      break;
  }
  return 1;
}

int run(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    return usage(0);
  }
  if (argc != 2) return usage();
  const int16_t mode = zel::setup::mode_argument(argv[1]);
  if (mode < 1 || mode > 4) return usage();

  std::FILE* file = std::fopen(zel::setup::kViewerFile, "r+");
  if (!file) return open_failure(errno);
  std::string failure;
  bool written = zel::setup::put_mode_byte(file, mode, failure);
  if (std::fclose(file) != 0 && written) {
    written = false;
    failure = zel::setup::write_failure(errno);
  }
  if (written) return 0;
  std::fputs(failure.c_str(), stdout);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  return run(argc, argv);
}
