#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "viewer/platform/mesh_outcome.h"

namespace zel {

// The file-name record holds code-page-437 text of at most this many characters.
constexpr size_t kRecordNameLength = 37;

// The record text for a model name from the command line (UTF-8, or any bytes). A name that fits
// and that code page 437 can write is its own text. Any other is remembered whole, for exactly the
// text given back: the name's end after "...", cut after a "/" where one lets it fit, and a
// character code page 437 lacks (or a byte that is not UTF-8) written as "?".
std::string record_text_of(std::string_view command_line_name);

// The path of the file a record's text names: a command-line name's remembered whole path, else
// the text turned from code page 437 into the system's UTF-8.
std::string path_of_record(const char* record_text);

// Forgets every whole name remembered behind a record's text.
void forget_record_names();

// The program's mesh reader, from its settings (none in the browser).
extern MeshReader mesh_reader;

// A model file open for reading, named by a record's text: a command-line name's remembered whole
// path, else the text turned from code page 437 into the system's UTF-8. A file that is not a
// regular file (a pipe, a terminal, a device) is read in slices: while it has nothing to give, the
// host's between_file_reads runs about ten times a second, and what it throws to end the program
// comes out of end_if_stopped. A mesh is imported at each opening, and its text read in place of
// the file.
class ModelFile {
 public:
  explicit ModelFile(const char* record_text);
  ~ModelFile();
  ModelFile(const ModelFile&) = delete;
  ModelFile& operator=(const ModelFile&) = delete;

  // The stream to read, or null when the file cannot be opened: then problem() says why (a
  // refused mesh), or errno when it is empty.
  std::FILE* stream() const { return stream_; }
  const std::string& problem() const { return problem_; }
  // A mesh's faces as the reader gave them; empty for a model file.
  const std::string& faces() const { return faces_; }
  // Whether a read never waits for more to come: a regular file or an imported mesh's text, not
  // a pipe or a device read in slices.
  bool reads_never_wait() const { return stream_ != nullptr && !slices_; }
  // After the reads: ends the program if the host asked for it while a read waited.
  void end_if_stopped();

  struct Slices;

 private:
  std::FILE* stream_ = nullptr;
  std::unique_ptr<Slices> slices_;
  std::string imported_;  // a mesh's model text, which the stream reads
  std::string faces_;
  std::string problem_;
};

}  // namespace zel
