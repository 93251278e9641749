#pragma once

namespace zel {

// The viewer's whole run: options screen and views until EXIT. Ends by throwing ProgramExit.
[[noreturn]] void main(int argc, char** argv);

}  // namespace zel
