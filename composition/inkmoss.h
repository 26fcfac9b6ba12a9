#pragma once
#include "about/about_window.h"
#include "app/program.h"
#include "editor/main_window.h"
#include "journal/journal_window.h"
#include "keys/forgotten_password_window.h"
#include "keys/new_password_window.h"
#include "keys/recovery_window.h"
#include "keys/change_password_window.h"
#include "lock/lock_window.h"
#include "skins/skin_window.h"
#include "vault/vault.h"

namespace inkmoss {

// The program as it is put together: its eight windows, each told the
// others it loads, destroys or writes into, and the one it starts with.
// The only place that names them all; the frame below serves them unnamed.
class Inkmoss : public Program {
public:
    // `cost`: what the key derivation of a new key block costs.
    explicit Inkmoss(Backend& backend, Vault::Cost cost = Vault::kCost);

    LockWindow& lock() { return lock_; }
    MainWindow& main() { return main_; }
    SkinWindow& skin() { return skin_; }
    AboutWindow& about() { return about_; }
    JournalWindow& journal() { return journal_; }
    RecoveryWindow& recovery() { return recovery_; }
    ForgottenPasswordWindow& forgotten() { return forgotten_; }
    NewPasswordWindow& newPassword() { return newPassword_; }
    ChangePasswordWindow& changePassword() { return changePassword_; }

    // Prepares the process and loads the lock window.
    void start();

    Vault& vault() { return vault_; }

private:
    void openInEditor(const Text& path);

    Vault vault_;
    LockWindow lock_;
    MainWindow main_;
    SkinWindow skin_;
    AboutWindow about_;
    JournalWindow journal_;
    RecoveryWindow recovery_;
    ForgottenPasswordWindow forgotten_;
    NewPasswordWindow newPassword_;
    ChangePasswordWindow changePassword_;
};

}  // namespace inkmoss
