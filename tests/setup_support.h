#pragma once

// Support for the tests that run zelsetup and the mode block check as programs: a scratch
// directory and a child process whose standard output is captured.
#include <elf.h>
#include <unistd.h>

#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/child_process.h"
#include "tests/scratch_dir.h"

namespace setup_support {

using zel_test::ScratchDir;

struct Outcome {
  int status = -1;  // the exit status, or -1 when the program did not exit normally
  std::string output;
};

// Runs program with args in directory dir and collects its standard output; env holds NAME=value
// settings added to the child's environment. With as_nobody the child gives up root first, so that
// file permissions bind it as they bind a user.
inline Outcome run_in(const std::filesystem::path& dir, const std::string& program,
                      const std::vector<std::string>& args, bool as_nobody = false,
                      std::vector<std::string> env = {}) {
  const zel_test::ChildResult r = zel_test::run_child(
      program, args, {.dir = dir, .env = std::move(env), .as_nobody = as_nobody});
  return {r.status >= 0 && r.status < 128 ? r.status : -1, r.out};
}

inline std::vector<unsigned char> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_bytes(const std::filesystem::path& path,
                        const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A stand-in for the viewer of size bytes, which differ from their neighbours: when it holds
// offset 3285, the smallest 64-bit ELF file whose ".note.zel.mode" note covers it, mode 1 there.
// Its section headers come right after the ELF header, the note's descriptor from offset 3280 to
// the end of the file.
inline std::vector<unsigned char> viewer_like(size_t size) {
  std::vector<unsigned char> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
  if (size <= 3285) return bytes;
  bytes[3285] = 1;
  const auto put = [&bytes](size_t at, const auto& value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
  };
  constexpr size_t kSections = 64, kNames = 256, kNote = 3264;
  constexpr char kNameTable[] = "\0.shstrtab\0.note.zel.mode";
  Elf64_Ehdr header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = ELFCLASS64;
  header.e_ident[EI_DATA] = ELFDATA2LSB;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = ET_EXEC;
  header.e_machine = EM_X86_64;
  header.e_version = EV_CURRENT;
  header.e_ehsize = sizeof header;
  header.e_shoff = kSections;
  header.e_shentsize = sizeof(Elf64_Shdr);
  header.e_shnum = 3;
  header.e_shstrndx = 1;
  put(0, header);
  Elf64_Shdr none{}, names{}, note{};
  names.sh_name = 1;
  names.sh_type = SHT_STRTAB;
  names.sh_offset = kNames;
  names.sh_size = sizeof kNameTable;
  note.sh_name = 11;
  note.sh_type = SHT_NOTE;
  note.sh_offset = kNote;
  note.sh_size = size - kNote;
  put(kSections, none);
  put(kSections + sizeof(Elf64_Shdr), names);
  put(kSections + 2 * sizeof(Elf64_Shdr), note);
  std::memcpy(bytes.data() + kNames, kNameTable, sizeof kNameTable);
  Elf64_Nhdr note_header{4, static_cast<Elf64_Word>(size - kNote - 16), 1};
  put(kNote, note_header);
  std::memcpy(bytes.data() + kNote + sizeof note_header, "zel", 4);
  return bytes;
}

}  // namespace setup_support
