#pragma once

#include <memory>
#include <string>

#include "machine/host.h"

namespace zel::host {

// The scripted host (ZEL_SCRIPT): reads the whole script first; a malformed line ends the run with
// status 2 and "script: line N: ..." on stderr (thrown as ProgramExit). A script that begins with
// nomouse takes the mouse out of the machine.
std::unique_ptr<machine::Host> open_script_host(machine::Machine& machine,
                                                const std::string& script_path);

}  // namespace zel::host
