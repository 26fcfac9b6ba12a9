#include "keys/new_password_form.h"

#include "app/backend.h"
#include "app/profile.h"
#include "app/program.h"
#include "vault/vault.h"

namespace inkmoss {

bool NewPasswordForm::accepted(Window& window) {
    Crypto& crypto = window.program().backend().crypto();
    Text password = passwordEntry.text();
    Text repeated = repeatEntry.text();
    const bool typed = !password.empty();
    const bool same = password == repeated;
    // Cut where a character begins, the settings would keep a shorter one
    // than the user types at the next start.
    const bool readable = readableBeginning(password).size() == password.size();
    const bool weak = Vault::isWeakPassword(password);
    crypto.wipe(password);
    crypto.wipe(repeated);
    if (!typed) {
        window.showNotice(ui::forgotten_enter_password);
        window.setFocus(passwordEntry);
        return false;
    }
    if (!same) {
        window.showNotice(ui::forgotten_mismatch);
        retype(window, repeatEntry);
        return false;
    }
    if (!readable) {
        window.showNotice(ui::password_too_long);
        retype(window, passwordEntry);
        return false;
    }
    // Asked, never refused: the user may know why a short one will do.
    if (weak && !window.askEither(ui::weak_password_question, ui::info_caption, ui::weak_use_anyway, ui::weak_choose_another)) {
        retype(window, passwordEntry);
        return false;
    }
    return true;
}

void NewPasswordForm::forget() {
    for (Control* entry : {&passwordEntry, &repeatEntry}) entry->wipeText();
}

void NewPasswordForm::retype(Window& window, Control& entry) {
    window.setFocus(entry);
    entry.setEditView(kWholeTextSelected);
}

}  // namespace inkmoss
