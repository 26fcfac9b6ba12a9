#pragma once
#include <span>

#include "app/control.h"
#include "app/window.h"
#include "keys/new_password_form.h"
#include "vault/vault.h"

namespace inkmoss {

// "修改密码": the old password, the new one twice. The data key stays, so
// every encrypted note and draft opens as before; only the block the
// settings keep is new, and the key of this unlock carries it, so notes
// sealed afterwards do too.
class ChangePasswordWindow : public Window, public NewPasswordForm {
public:
    ChangePasswordWindow(Program& program, Vault& vault);

    Control titleLine;
    Control closeButton;  // "×": leaves the password as it is
    Control noticeTimer;
    Control notice;
    Control oldLabel;
    Control oldEntry;
    Control oldBacking;  // the white behind the entry
    // The new password and its repeat: NewPasswordForm's.
    Control confirmButton;
    Control cancelButton;

    void onCreated() override;
    void onFacePressed() override;
    bool onEnter() override;
    // Esc, also while the key is derived: the derivation's result is then
    // nobody's, and nothing is written.
    bool mayClose() override;

private:
    static std::span<const Row<ChangePasswordWindow>> layout();

    void change();
    void changed(Vault::Attempt attempt);
    void cancel();
    // While the new block is made on a worker: the wait cursor, and nothing
    // that could start a second change.
    void waitForKey(bool waiting);
    // The typed passwords, overwritten where the entries keep them.
    void forget();

    Vault& vault_;
};

}  // namespace inkmoss
