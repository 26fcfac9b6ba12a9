#include "composition/inkmoss.h"

#include "app/backend.h"
#include "journal/past_years_line.h"

namespace inkmoss {

// A window may be told of a sibling made after it: it only keeps the
// reference, and touches no window before the program starts.
Inkmoss::Inkmoss(Backend& backend, Vault::Cost cost)
    : Program(backend),
      vault_(backend.crypto(), cost),
      lock_(*this, main_, vault_,
            {.showRecovery = [this](const Vault::Recovery& code) { recovery_.present(code); },
             .forgotPassword = [this] { forgotten_.present(); },
             .passwordWasPlain = [this] { newPassword_.markDue(); },
             .handedOver = [this](Text& password) { newPassword_.offer(password); },
             .locked = [this] { recovery_.withdraw(); }}),
      main_(*this, {.lock = lock_, .skins = skin_, .about = about_, .journal = journal_,
                    .changePassword = changePassword_,
                    .noteSaved = [this] { journal_.notesChanged(); },
                    .locked =
                        [this] {
                            recovery_.withdraw();
                            newPassword_.withdraw();
                        },
                    .pastYearsLine = journal::pastYearsLineIn},
            vault_),
      skin_(*this, main_),
      about_(*this),
      journal_(*this, {.openNote = [this](const Text& path) { openInEditor(path); },
                       .scheme = main_,
                       .vault = vault_,
                       .lock = [this] { main_.lockByHand(); },
                       .lasting = main_,
                       .tell = [this](const Text& line) { main_.showNotice(line); },
                       .pastYearsFound = [this](const Text& line) { main_.showPastYears(line); }}),
      recovery_(*this),
      forgotten_(*this, vault_,
                 [this](std::shared_ptr<const Vault::Key> key, const Text& block) { lock_.recovered(std::move(key), block); }),
      newPassword_(*this, vault_),
      changePassword_(*this, vault_) {}

// A note chosen in the journal opens in the editor, which comes forward
// with the keyboard in the note once the note is in; never past the lock.
// The journal steps aside, so nothing covers the note and the next Esc is
// the editor's; Ctrl+F brings it back as it was.
void Inkmoss::openInEditor(const Text& path) {
    if (!main_.loaded() || !vault_.unlocked()) return;
    Command command(*this);
    main_.openNoteFile(path, [this] {
        if (journal_.loaded()) journal_.setVisible(false);
        load(main_);
        main_.setFocus(main_.编辑框1);
    });
}

void Inkmoss::start() { Program::start(lock_); }

}  // namespace inkmoss
