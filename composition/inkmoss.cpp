#include "composition/inkmoss.h"

namespace inkmoss {

// A window may be told of a sibling made after it: it only keeps the
// reference, and touches no window before the program starts.
Inkmoss::Inkmoss(Backend& backend)
    : Program(backend),
      lock_(*this, main_),
      main_(*this, {.lock = lock_, .skins = skin_, .about = about_}),
      skin_(*this, main_),
      about_(*this) {}

void Inkmoss::start() { Program::start(lock_); }

}  // namespace inkmoss
