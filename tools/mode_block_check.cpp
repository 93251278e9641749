// Build check: the byte zelsetup writes (file offset 3285) must fall inside the viewer's reserved
// mode block, the descriptor of its ".note.zel.mode" note, or zelsetup would overwrite code or
// data. Reads the ELF section headers of the file given; exit status 0 when the offset is inside
// the block and the block holds mode 1 (the offset itself any mode 1 to 4), else 1.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "setup/mode_block.h"
#include "setup/mode_file.h"

namespace {

constexpr uint64_t kModeByteOffset = zel::setup::kModeOffset;

int fail(const char* path, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", path, why.c_str());
  return 1;
}

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Any file at all: a directory, a device without end or a text file is refused with its reason,
// and nothing is read but the headers and the block.
int check(const char* path) {
  const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path, "rb"));
  if (!file) return fail(path, "cannot be read");
  std::string why;
  const std::optional<zel::setup::ModeBlock> block = zel::setup::find_mode_block(file.get(), why);
  if (!block) return fail(path, why);
  if (!block->holds(kModeByteOffset)) {
    return fail(path, "offset " + std::to_string(kModeByteOffset) +
                          " lies outside the mode block [" + std::to_string(block->start) + ", " +
                          std::to_string(block->end) + ")");
  }
  // The block is read from its start on, a byte at a time.
  if (::fseeko(file.get(), static_cast<off_t>(block->start), SEEK_SET) != 0) {
    return fail(path, "cannot be read");
  }
  int mode = 0;
  for (uint64_t at = block->start; at < block->end; ++at) {
    const int byte = std::fgetc(file.get());
    if (byte == EOF) return fail(path, "cannot be read");
    const bool fine = at == kModeByteOffset ? byte >= 1 && byte <= 4 : byte == 1;
    if (!fine) {
      return fail(path, "the mode block holds " + std::to_string(byte) + " at offset " +
                            std::to_string(at));
    }
    if (at == kModeByteOffset) mode = byte;
  }
  std::printf("%s: offset %llu lies in the mode block [%llu, %llu), mode %d\n", path,
              static_cast<unsigned long long>(kModeByteOffset),
              static_cast<unsigned long long>(block->start),
              static_cast<unsigned long long>(block->end), mode);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: zel_mode_block_check EXECUTABLE\n", stderr);
    return 2;
  }
  return check(argv[1]);
}
