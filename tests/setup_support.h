#pragma once

// Support for the tests that run zelsetup and the mode block check as programs: a scratch
// directory and a child process whose standard output is captured.
#include <unistd.h>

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

// size bytes that differ from their neighbours, with mode 1 at offset 3285 when the file has it.
inline std::vector<unsigned char> viewer_like(size_t size) {
  std::vector<unsigned char> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
  if (size > 3285) bytes[3285] = 1;
  return bytes;
}

}  // namespace setup_support
