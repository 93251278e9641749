#include "setup/mode_block.h"

#include <elf.h>

#include <cerrno>
#include <cstring>

namespace zel::setup {

namespace {

constexpr const char* kSectionName = ".note.zel.mode";

// Reads sizeof(T) bytes at offset; false when the file ends before them or cannot be read.
template <typename T>
bool read_at(std::FILE* file, uint64_t offset, T& value) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
  if (::fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  return std::fread(&value, sizeof value, 1, file) == 1;
}

// Whether the section name at offset is kSectionName.
bool names_the_block(std::FILE* file, uint64_t offset) {
  char name[16] = {};
  if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
  if (::fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  const size_t n = std::fread(name, 1, sizeof name - 1, file);
  const size_t wanted = std::strlen(kSectionName) + 1;
  return n >= wanted && std::memcmp(name, kSectionName, wanted) == 0;
}

}  // namespace

std::optional<ModeBlock> find_mode_block(std::FILE* file, std::string& why) {
  Elf64_Ehdr header;
  if (!read_at(file, 0, header)) {
    why = std::ferror(file) ? std::string("cannot be read: ") + std::strerror(errno)
                            : "is not a 64-bit ELF file";
    return std::nullopt;
  }
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_shentsize != sizeof(Elf64_Shdr)) {
    why = "is not a 64-bit ELF file";
    return std::nullopt;
  }
  Elf64_Shdr names;
  if (!read_at(file, header.e_shoff + uint64_t{header.e_shstrndx} * sizeof(Elf64_Shdr), names)) {
    why = "has no section name table";
    return std::nullopt;
  }
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section;
    if (!read_at(file, header.e_shoff + uint64_t{i} * sizeof(Elf64_Shdr), section)) {
      why = "has a section header past its end";
      return std::nullopt;
    }
    if (!names_the_block(file, names.sh_offset + section.sh_name)) continue;
    Elf64_Nhdr note;
    if (section.sh_type != SHT_NOTE || !read_at(file, section.sh_offset, note)) {
      why = std::string("has a ") + kSectionName + " section that is not a note";
      return std::nullopt;
    }
    ModeBlock block;
    block.start = section.sh_offset + sizeof(note) + ((uint64_t{note.n_namesz} + 3) & ~uint64_t{3});
    block.end = block.start + note.n_descsz;
    const bool sized = ::fseeko(file, 0, SEEK_END) == 0;
    const off_t size = sized ? ::ftello(file) : -1;
    if (block.end > section.sh_offset + section.sh_size || size < 0 ||
        block.end > static_cast<uint64_t>(size)) {
      why = "has a mode block that runs past its section";
      return std::nullopt;
    }
    return block;
  }
  why = std::string("has no ") + kSectionName + " section";
  return std::nullopt;
}

}  // namespace zel::setup
