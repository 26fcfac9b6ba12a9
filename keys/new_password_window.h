#pragma once
#include <span>

#include "app/control.h"
#include "app/window.h"
#include "keys/new_password_form.h"
#include "vault/vault.h"

namespace inkmoss {

// Asks for a new password after an unlock with one an earlier version kept
// in plain text: it is still in old copies and backups of the settings. The
// question comes back at every run until a new password is set; "以后再说"
// puts it off until the next run only.
class NewPasswordWindow : public Window, public NewPasswordForm {
public:
    NewPasswordWindow(Program& program, Vault& vault);

    Control titleLine;
    Control closeNotice;  // the timed notice
    Control noticeTimer;
    Control explanation;
    // The new password and its repeat: NewPasswordForm's.
    Control setButton;  // "设置新密码"
    Control laterButton;  // "以后再说"
    Control heldPassword;  // hidden, wiped like an entry: the password of this unlock, which opens the stored block

    // Whether the stored password is one to replace, and this run has not put
    // the question off.
    bool due() const;
    // Marks the password as one to replace: written when a plain password
    // becomes its key block, so the question survives the plain value.
    bool markDue();
    // Asks, holding `password` (this unlock's) until the question is
    // answered; `password` is wiped. Does nothing when not due.
    void offer(Text& password);
    bool onEnter() override;
    // Esc: as "以后再说".
    bool mayClose() override;
    // The diary locked: the question goes with the password it holds, and
    // comes back at the next unlock.
    void withdraw();

private:
    static std::span<const Row<NewPasswordWindow>> layout();

    void setPassword();
    void changed(Vault::Attempt attempt);
    void later();
    void waitForKey(bool waiting);
    void close();

    Vault& vault_;
    // A run's answer, not the window's: the window is made anew each time.
    bool putOff_ = false;
};

}  // namespace inkmoss
