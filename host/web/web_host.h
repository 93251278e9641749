#pragma once

#include <memory>

#include "machine/host.h"
#include "machine/machine.h"

// The browser host: the display in the page's canvas (id "canvas"), the page's mouse and keyboard
// in. Its hooks wait for the next animation frame when no input is there, so the viewer's own
// polling loops run unchanged in the page (built with ASYNCIFY). One host a page.
namespace zel::host {

// A text cell of the screen, 1-based.
struct TextCell {
  int column, row;
};

// file_marker: the cell clicked to put a file the page gives into the program's FILE field.
std::unique_ptr<machine::Host> open_web_host(machine::Machine& machine, TextCell file_marker);

// Puts the last picture on the canvas and tells the page that the program ended with status.
void web_host_finish(machine::Machine& machine, int status);

}  // namespace zel::host
