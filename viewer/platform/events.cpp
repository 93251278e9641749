#include "viewer/platform/events.h"

namespace zel {

namespace {

machine::ProgramEvents no_one;
machine::ProgramEvents* listener = &no_one;

}  // namespace

void listen_to_program(machine::ProgramEvents* events) {
  listener = events != nullptr ? events : &no_one;
}

machine::ProgramEvents& program_events() {
  return *listener;
}

}  // namespace zel
