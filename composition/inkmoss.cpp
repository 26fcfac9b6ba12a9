#include "composition/inkmoss.h"

#include "app/backend.h"

namespace inkmoss {

// A window may be told of a sibling made after it: it only keeps the
// reference, and touches no window before the program starts.
Inkmoss::Inkmoss(Backend& backend, unsigned iterations)
    : Program(backend),
      vault_(backend.crypto(), iterations),
      lock_(*this, main_, vault_),
      main_(*this, {.lock = lock_, .skins = skin_, .about = about_}, vault_),
      skin_(*this, main_),
      about_(*this) {}

void Inkmoss::start() { Program::start(lock_); }

}  // namespace inkmoss
