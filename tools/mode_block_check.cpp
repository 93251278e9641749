// Build check: the byte zelsetup writes (file offset 3285) must fall inside the viewer's reserved
// mode block, the descriptor of its ".note.zel.mode" note, or zelsetup would overwrite code or
// data. Reads the ELF section headers of the file given; exit status 0 when the offset is inside
// the block and the block holds mode 1 (the offset itself any mode 1 to 4), else 1.
#include <elf.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "setup/mode_file.h"

namespace {

constexpr uint64_t kModeByteOffset = zelsetup::kModeOffset;
constexpr const char* kSectionName = ".note.zel.mode";

int fail(const char* path, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", path, why.c_str());
  return 1;
}

template <typename T>
bool read_at(const std::vector<unsigned char>& file, uint64_t offset, T& value) {
  if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
  std::memcpy(&value, file.data() + offset, sizeof(T));
  return true;
}

int check(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(path, "cannot be read");
  const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), {}};

  Elf64_Ehdr header;
  if (!read_at(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr)) {
    return fail(path, "is not a 64-bit ELF file");
  }
  Elf64_Shdr names;
  if (!read_at(file, header.e_shoff + uint64_t{header.e_shstrndx} * sizeof(Elf64_Shdr), names)) {
    return fail(path, "has no section name table");
  }
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section;
    if (!read_at(file, header.e_shoff + uint64_t{i} * sizeof(Elf64_Shdr), section)) {
      return fail(path, "has a section header past its end");
    }
    const uint64_t name_at = names.sh_offset + section.sh_name;
    const size_t name_size = std::strlen(kSectionName) + 1;
    if (name_at > file.size() || file.size() - name_at < name_size ||
        std::memcmp(file.data() + name_at, kSectionName, name_size) != 0) {
      continue;
    }
    Elf64_Nhdr note;
    if (section.sh_type != SHT_NOTE || !read_at(file, section.sh_offset, note)) {
      return fail(path, std::string(kSectionName) + " is not a note");
    }
    const uint64_t start = section.sh_offset + sizeof(note) + ((note.n_namesz + 3) & ~3u);
    const uint64_t end = start + note.n_descsz;
    if (end > file.size() || end > section.sh_offset + section.sh_size) {
      return fail(path, "the mode block runs past its section");
    }
    if (kModeByteOffset < start || kModeByteOffset >= end) {
      return fail(path, "offset " + std::to_string(kModeByteOffset) +
                            " lies outside the mode block [" + std::to_string(start) + ", " +
                            std::to_string(end) + ")");
    }
    for (uint64_t at = start; at < end; ++at) {
      const unsigned char byte = file[at];
      const bool fine = at == kModeByteOffset ? byte >= 1 && byte <= 4 : byte == 1;
      if (!fine) {
        return fail(path, "the mode block holds " + std::to_string(byte) + " at offset " +
                              std::to_string(at));
      }
    }
    std::printf("%s: offset %llu lies in the mode block [%llu, %llu), mode %d\n", path,
                static_cast<unsigned long long>(kModeByteOffset),
                static_cast<unsigned long long>(start), static_cast<unsigned long long>(end),
                file[kModeByteOffset]);
    return 0;
  }
  return fail(path, std::string("has no ") + kSectionName + " section");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: zel_mode_block_check EXECUTABLE\n", stderr);
    return 2;
  }
  return check(argv[1]);
}
