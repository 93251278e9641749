#include "machine/ega.h"

void Ega::out_byte(uint16_t port, uint8_t value) {
  switch (port) {
    case EgaSequencer::kIndexPort:
      sequencer_.select(value);
      break;
    case EgaSequencer::kDataPort:
      sequencer_.write(value);
      break;
    case EgaGraphicsController::kIndexPort:
      graphics_.select(value);
      break;
    case EgaGraphicsController::kDataPort:
      graphics_.write(value);
      break;
    default:
      break;
  }
}

void Ega::reset() {
  sequencer_.reset();
  graphics_.reset();
  memory_.clear();
}
