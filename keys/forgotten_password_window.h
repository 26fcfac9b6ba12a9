#pragma once
#include <functional>
#include <memory>
#include <span>

#include "app/control.h"
#include "app/window.h"
#include "keys/new_password_form.h"
#include "vault/vault.h"

namespace inkmoss {

// "忘记密码？": the recovery code and a new password, typed twice. The code
// opens the recovery block on a worker; the new password's block replaces
// the old one in the settings (the recovery block stays, and so does the
// code), and the key goes to the unlock as a password's would.
class ForgottenPasswordWindow : public Window, public NewPasswordForm {
public:
    // The key the code opened; the new password's block is stored already.
    using Recovered = std::function<void(std::shared_ptr<const Vault::Key> key, const Text& passwordBlock)>;
    ForgottenPasswordWindow(Program& program, Vault& vault, Recovered recovered);

    Control titleLine;
    Control closeButton;  // "×": gives up, nothing written
    Control closeNotice;  // the timed notice
    Control noticeTimer;
    Control explanation;
    Control codeCaption;
    Control codeEntry;
    Control codeBacking;
    // The new password and its repeat: NewPasswordForm's.
    Control confirmButton;  // "设置新密码并开启"

    // Loads the window with its entries empty.
    void present();
    bool onEnter() override;
    // Esc: the typed code and passwords go with the window; not while the
    // code is being tried.
    bool mayClose() override;
    // The session locked: a question about a weak password ends as 换一个
    // would, and nothing is derived.
    void onAway() override;

private:
    static std::span<const Row<ForgottenPasswordWindow>> layout();

    void recoverWithCode();
    void tried(Vault::Attempt attempt);
    void waitForKey(bool waiting);
    void close();
    void forgetTyped();

    Vault& vault_;
    Recovered recovered_;
};

}  // namespace inkmoss
