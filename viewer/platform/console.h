#pragma once

#include <string>
#include <string_view>

namespace zel {

// The text console, 80 by 25 cells, columns and rows counted from 1. Only 7, 8, 10 and 13 act as
// controls; every other code, 9 and 254 among them, is written as its code-page-437 glyph. Writing
// past column 80 goes on at column 1 of the next row; past the last cell the screen scrolls up.
void clrscr();
void gotoxy(int column, int row);
void cputs(const char* text);
void putch(int code);
int wherex();
int wherey();
// Waits for one key and returns it without echo.
int getch();
// Reads a line with echo into a line-input record: byte 0 the capacity with the line end, byte 1
// receives the length, the text from byte 2 ended by a NUL. Backspace edits; Escape clears the
// line. Returns the text's address.
char* cgets(char* record);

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
