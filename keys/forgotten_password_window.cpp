/*
 * Runs the dialog that unlocks with the recovery code and sets a new password. recoverWithCode()
 * reads the recovery block from the settings, checks what was typed, disables every control
 * including the close mark, and runs Vault::recover on a background worker. tried() receives the
 * result, writes the new password block, clears the due mark for a new password, closes the window
 * and passes the key and the block to the Recovered callback. Whether the window has been marked
 * or the vault unlocked meanwhile is checked both before the worker starts and after it ends.
 */
#include "keys/forgotten_password_window.h"

#include <array>

#include "app/backend.h"
#include "app/looks.h"
#include "app/program.h"
#include "app/settings.h"

namespace inkmoss {

using namespace looks;

namespace {

const WindowDesign kDesign{"ForgottenPasswordWindow", ui::forgotten_title, {420, 290}};

// The code entry sits at 89, the password at 125 and its repeat kRowStep lower at 161, all above
// the confirm button at 204.
const NewPasswordForm::Place kNewPassword{{20, 124, 90, 22}, {111, 125, 168, 20}, kCaption};

using F = ForgottenPasswordWindow;
using K = Kind;

}  // namespace

// Built once from eight rows, the form's six and the confirm button, fifteen in all.
std::span<const Row<ForgottenPasswordWindow>> ForgottenPasswordWindow::layout() {
    // Stacking order: the first row lies on top.
    static const auto rows = joinedRows(
        std::to_array<Row<F>>({
            {&F::titleLine, {"titleLine", K::TransparentLabel, {8, 8, 96, 12}, ui::forgotten_title, true, label(kBlack), nullptr, Fit::WidenToText}},
            {&F::closeButton, {"closeButton", K::ColourButton, {393, 0, 27, 24}, ui::close_mark, true, kCloseButton}, &F::close},
            {&F::noticeTimer, {"noticeTimer", K::Timer, {}, "", false, {}}, &F::hideNotice},
            {&F::closeNotice, {"closeNotice", K::ColourButton, {114, 250, 192, 34}, "", false, kNotice, nullptr, Fit::WidenAboutCentre}, &F::hideNotice},
            {&F::explanation, {"explanation", K::TransparentLabel, {20, 32, 380, 44}, ui::forgotten_explained, true, kExplanation}},
            {&F::codeCaption, {"codeCaption", K::TransparentLabel, {20, 88, 90, 22}, ui::forgotten_code, true, kCaption}},
            {&F::codeEntry, {"codeEntry", K::EditBox, {111, 89, 288, 20}, "", true, kEntry}},
            {&F::codeBacking, {"codeBacking", K::PictureBox, {110, 88, 290, 22}, "", true, kWhiteBacking}},
        }),
        NewPasswordForm::rows<F>(kNewPassword),
        std::to_array<Row<F>>({
            {&F::confirmButton, {"confirmButton", K::ColourButton, {250, 204, 150, 28}, ui::forgotten_confirm, true, kButton}, &F::recoverWithCode},
        }));
    return rows;
}

ForgottenPasswordWindow::ForgottenPasswordWindow(Program& program, Vault& vault, Recovered recovered)
    : Window(program, kDesign), vault_(vault), recovered_(std::move(recovered)) {
    build(*this, layout());
    useNotice(closeNotice, noticeTimer);
}

void ForgottenPasswordWindow::present() {
    // If the program does not load the window, no focus is set.
    if (!program().load(*this)) return;
    setFocus(codeEntry);
}

// Enter tries the code wherever the caret is, as "设置新密码并开启" does.
bool ForgottenPasswordWindow::onEnter() {
    confirmButton.fire();
    return true;
}

void ForgottenPasswordWindow::waitForKey(bool waiting) {
    // The close mark is disabled too; with mayClose refusing meanwhile, the window stays until
    // tried() runs.
    for (Control* control : {&codeEntry, &passwordEntry, &repeatEntry, &confirmButton, &closeButton})
        control->setEnabled(!waiting);
    showWaiting(waiting);
}

void ForgottenPasswordWindow::recoverWithCode() {
    if (!confirmButton.enabled()) return;
    Backend& backend = program().backend();
    // Read anew on each try, so a recovery block stored since the window opened is found.
    const Text stored = readSetting(backend, program().runDirectory(), kRecoveryFile);
    if (stored.empty() || codeEntry.text().empty()) {
        // A missing recovery block is reported first, whatever the code entry holds.
        showNotice(stored.empty() ? ui::forgotten_no_code : ui::forgotten_enter_code);
        return;
    }
    // The new password is checked only once a code is known to be typed.
    if (!accepted(*this)) return;
    // Closed while a weak password was asked about, or unlocked by the
    // password meanwhile: nothing to recover.
    if (marked()) return;
    if (vault_.unlocked()) {
        close();
        return;
    }
    // The code is copied straight into the worker's lambda; only this password copy lives on the
    // window side, and it is wiped after the call.
    Text password = passwordEntry.text();
    waitForKey(true);
    Crypto& crypto = backend.crypto();
    // The worker fills it and the completion moves it out; shared ownership keeps it alive for
    // both.
    auto outcome = std::make_shared<Vault::Attempt>();
    backend.runInBackground(
        [&crypto, outcome, code = codeEntry.text(), password, stored, cost = vault_.cost()]() mutable {
            *outcome = Vault::recover(crypto, code, stored, password, cost);
            crypto.wipe(code);
            crypto.wipe(password);
        },
        *this, [this, outcome] { tried(std::move(*outcome)); });
    crypto.wipe(password);
}

void ForgottenPasswordWindow::tried(Vault::Attempt attempt) {
    waitForKey(false);
    using enum Vault::Attempt::Outcome;
    if (attempt.outcome != Unlocked) {
        showNotice(attempt.outcome == Wrong     ? ui::forgotten_wrong_code
                   : attempt.outcome == Damaged ? ui::forgotten_damaged
                                                : ui::password_unverifiable);
        // Focus returns to the code entry whatever the failure, since the new password was already
        // accepted.
        setFocus(codeEntry);
        return;
    }
    // Unlocked by the password meanwhile: the old password stands.
    if (vault_.unlocked()) {
        close();
        return;
    }
    // The new password counts only once the next start finds it; the code
    // stays valid, so the user may simply try again.
    if (!writeSetting(program().backend(), program().runDirectory(), kPasswordFile, attempt.replacement)) {
        // The window stays open with what was typed, so confirm can be pressed again.
        showNotice(ui::password_not_saved);
        return;
    }
    // The password that replaced one kept in plain text is the user's own.
    if (!readSetting(program().backend(), program().runDirectory(), kNewPasswordDue).empty())
        writeSetting(program().backend(), program().runDirectory(), kNewPasswordDue, "");
    // The typed text is wiped and the window destroyed before the callback gets the key; `attempt`
    // is a parameter, so its fields are still there to pass on.
    close();
    recovered_(std::move(attempt.key), attempt.replacement);
}

void ForgottenPasswordWindow::close() {
    forgetTyped();
    program().destroy(*this);
}

void ForgottenPasswordWindow::onAway() { endDialogs(); }

bool ForgottenPasswordWindow::mayClose() {
    // Refused while the code is tried, since waitForKey is the only place that disables
    // confirmButton.
    if (!confirmButton.enabled()) return false;
    forgetTyped();
    return true;
}

void ForgottenPasswordWindow::forgetTyped() {
    codeEntry.wipeText();
    NewPasswordForm::forget();
}

}  // namespace inkmoss
