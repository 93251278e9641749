#pragma once

#include "machine/program_events.h"

namespace zel {

// Where the program's events go (ProgramSettings::events); null: nowhere.
void listen_to_program(machine::ProgramEvents* events);

// The listener, or one that takes every event and does nothing.
machine::ProgramEvents& program_events();

}  // namespace zel
