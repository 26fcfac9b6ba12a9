#include "keys/new_password_window.h"

#include <array>
#include <memory>

#include "app/backend.h"
#include "app/looks.h"
#include "app/program.h"
#include "app/settings.h"

namespace inkmoss {

using namespace looks;

namespace {

const WindowDesign kDesign{"NewPasswordWindow", ui::new_password_title, {420, 270}};

const NewPasswordForm::Place kNewPassword{{20, 110, 90, 22}, {111, 111, 168, 20}, kCaption};

using N = NewPasswordWindow;
using K = Kind;

}  // namespace

std::span<const Row<NewPasswordWindow>> NewPasswordWindow::layout() {
    // Stacking order: the first row lies on top.
    static const auto rows = joinedRows(
        std::to_array<Row<N>>({
            {&N::titleLine, {"titleLine", K::TransparentLabel, {8, 8, 96, 12}, ui::new_password_title, true, label(kBlack), nullptr, Fit::WidenToText}},
            {&N::noticeTimer, {"noticeTimer", K::Timer, {}, "", false, {}}, &N::hideNotice},
            {&N::closeNotice, {"closeNotice", K::ColourButton, {114, 228, 192, 34}, "", false, kNotice, nullptr, Fit::WidenAboutCentre}, &N::hideNotice},
            {&N::explanation, {"explanation", K::TransparentLabel, {20, 30, 380, 70}, ui::new_password_explained, true, kExplanation}},
        }),
        NewPasswordForm::rows<N>(kNewPassword),
        std::to_array<Row<N>>({
            {&N::setButton, {"setButton", K::ColourButton, {180, 190, 110, 28}, ui::new_password_set, true, kButton}, &N::setPassword},
            {&N::laterButton, {"laterButton", K::ColourButton, {300, 190, 100, 28}, ui::new_password_later, true, kButton}, &N::later},
            {&N::heldPassword, {"heldPassword", K::EditBox, {0, 0, 0, 0}, "", false, kPasswordEntry}},
        }));
    return rows;
}

NewPasswordWindow::NewPasswordWindow(Program& program, Vault& vault) : Window(program, kDesign), vault_(vault) {
    build(*this, layout());
    useNotice(closeNotice, noticeTimer);
}

bool NewPasswordWindow::due() const {
    return !putOff_ && !readSetting(program().backend(), program().runDirectory(), kNewPasswordDue).empty();
}

bool NewPasswordWindow::markDue() { return writeSetting(program().backend(), program().runDirectory(), kNewPasswordDue, "1"); }

void NewPasswordWindow::offer(Text& password) {
    Crypto& crypto = program().backend().crypto();
    // Without the password of this unlock the stored block cannot be
    // wrapped anew: a recovery by code sets its own password anyway.
    if (password.empty() || !due() || (loaded() && !marked()) || !program().load(*this)) {
        crypto.wipe(password);
        return;
    }
    heldPassword.setText(password);
    crypto.wipe(password);
    setFocus(passwordEntry);
}

bool NewPasswordWindow::onEnter() {
    setButton.fire();
    return true;
}

void NewPasswordWindow::waitForKey(bool waiting) {
    for (Control* control : {&passwordEntry, &repeatEntry, &setButton, &laterButton}) control->setEnabled(!waiting);
    showWaiting(waiting);
}

void NewPasswordWindow::setPassword() {
    if (!setButton.enabled()) return;
    Backend& backend = program().backend();
    Crypto& crypto = backend.crypto();
    if (!accepted(*this)) return;
    // A lock withdrew the question while a weak password was asked about.
    if (marked()) return;
    Text password = passwordEntry.text();
    waitForKey(true);
    auto outcome = std::make_shared<Vault::Attempt>();
    backend.runInBackground(
        [&crypto, outcome, old = heldPassword.text(), password,
         stored = readSetting(backend, program().runDirectory(), kPasswordFile), cost = vault_.cost()]() mutable {
            *outcome = Vault::change(crypto, old, stored, password, cost);
            crypto.wipe(old);
            crypto.wipe(password);
        },
        *this, [this, outcome] { changed(std::move(*outcome)); });
    crypto.wipe(password);
}

void NewPasswordWindow::changed(Vault::Attempt attempt) {
    waitForKey(false);
    // The stored block changed behind this run (another copy of the program
    // on the same settings): the held password no longer opens it.
    if (attempt.outcome != Vault::Attempt::Outcome::Unlocked) {
        showNotice(ui::password_unverifiable);
        return;
    }
    Backend& backend = program().backend();
    if (!writeSetting(backend, program().runDirectory(), kPasswordFile, attempt.replacement)) {
        showNotice(ui::password_not_saved);
        return;
    }
    // Should the mark stay, the question merely comes once more.
    writeSetting(backend, program().runDirectory(), kNewPasswordDue, "");
    // The same data key: new notes carry the new block, older ones open as
    // they did.
    if (vault_.unlocked()) vault_.adopt(std::move(attempt.key));
    heldPassword.wipeText();
    ask(ui::new_password_done, ui::info_caption, kBoxOk | kBoxIconInformation);
    close();
}

void NewPasswordWindow::later() {
    if (!laterButton.enabled()) return;
    putOff_ = true;
    close();
}

bool NewPasswordWindow::mayClose() {
    if (!laterButton.enabled()) return false;
    putOff_ = true;
    heldPassword.wipeText();
    NewPasswordForm::forget();
    return true;
}

void NewPasswordWindow::withdraw() {
    if (loaded() && !marked()) close();
}

void NewPasswordWindow::close() {
    heldPassword.wipeText();
    NewPasswordForm::forget();
    program().destroy(*this);
}

}  // namespace inkmoss
