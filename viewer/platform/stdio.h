#pragma once

#include <string>
#include <string_view>

namespace zel {

// Standard output and the error stream, unbuffered, on the screen at the cursor ("\n" starts a new
// line at column 1) and on the process's real streams (but for what is written in a graphics mode).
int puts(const char* text);
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The error stream gets text, ": ", the description of the last file error, and a line end. The
// description is the one set by set_file_error (for that one report), or else the system's text
// for errno.
void perror(const char* text);
void set_file_error(const std::string& description);
// What puts, printf and perror write through: text on stream fd (1 standard output, 2 the error
// stream), on the screen and, outside the graphics modes, on the real stream.
void write_stream(int fd, std::string_view text);

}  // namespace zel
