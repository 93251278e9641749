#include "viewer/mode_byte.h"

#include <array>
#include <cstdio>

#include "viewer/options_layout.h"

namespace zel {

int16_t startup_mode = 1;
int16_t startup_projection = kPerspectiveHotspot;

namespace {

// The block that zelsetup's byte lands in: an ELF note whose descriptor is all mode 1. Notes sit
// right after the ELF headers, so a descriptor of 4 KiB spans offset kModeByteOffset with room to
// spare on both sides; the build checks that it does.
constexpr uint32_t kBlockSize = 4096;

struct ModeNote {
  uint32_t name_size;
  uint32_t descriptor_size;
  uint32_t type;
  std::array<char, 4> name;
  std::array<unsigned char, kBlockSize> descriptor;
};

constexpr ModeNote make_mode_note() {
  ModeNote note{4, kBlockSize, 1, {'z', 'e', 'l', '\0'}, {}};
  note.descriptor.fill(1);
  return note;
}

// Kept by the compiler and the linker although nothing refers to it.
[[gnu::used, gnu::retain, gnu::section(".note.zel.mode"),
  gnu::aligned(4)]] constexpr ModeNote mode_note = make_mode_note();

}  // namespace

int16_t read_mode_byte(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return 1;
  int byte = EOF;
  if (std::fseek(file, kModeByteOffset, SEEK_SET) == 0) byte = std::fgetc(file);
  std::fclose(file);
  return byte >= 1 && byte <= 4 ? static_cast<int16_t>(byte) : 1;
}

}  // namespace zel
