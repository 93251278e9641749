#pragma once

namespace zel {

// Views follow their model file on disk (--watch): each SHOW watches the file it reads.
extern bool watch_model_file;
// The first pass goes straight to the view, as if SHOW had been clicked with the options as they
// start (--show); the options screen comes after it.
extern bool show_at_start;

// The viewer's whole run: options screen and views until EXIT. Ends by throwing ProgramExit.
[[noreturn]] void main(int argc, char** argv);

}  // namespace zel
