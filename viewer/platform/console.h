#pragma once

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

}  // namespace zel
