/*
 * Runs the dialog that replaces the password: the old one is typed once, and the new one twice
 * through NewPasswordForm's controls. change() checks what was typed, disables the form and has
 * Vault::change build a new block on a background worker. The worker gets copies of the passwords
 * and of this unlock's stored block and cost. changed() then takes the result, writes the
 * replacement block to the password file and only after that hands the key to the vault. A shared
 * Attempt carries the result from the worker to the window, and forget() wipes the entries
 * whenever the window goes.
 */
#include "keys/change_password_window.h"

#include <array>
#include <memory>

#include "app/backend.h"
#include "app/looks.h"
#include "app/program.h"
#include "app/settings.h"
#include "app/ui_texts.h"

namespace inkmoss {

using namespace looks;

namespace {

const WindowDesign kDesign{"ChangePasswordWindow", ui::change_title, {340, 236}};

constexpr Look kBlueButton =
    colourButton({{}, 12, 700}, {kWhite, kDeepBlue}, {kBlack, 0xFD9F02}, {kBlack, kDeepBlue});
// The rows stand 36 apart: the old password at 50, the new one at 86, its repeat kRowStep lower at
// 122, and the buttons at 158.
const NewPasswordForm::Place kNewPassword{{40, 86, 84, 20}, {130, 86, 168, 20}, label(kWhite)};

using C = ChangePasswordWindow;
using K = Kind;

}  // namespace

// Built once from seven rows, NewPasswordForm's six and two buttons, fifteen in all; each backing
// follows its entry, so the entry lies above it.
std::span<const Row<ChangePasswordWindow>> ChangePasswordWindow::layout() {
    // Stacking order: the first row lies on top.
    static const auto rows = joinedRows(
        std::to_array<Row<C>>({
            {&C::titleLine, {"titleLine", K::TransparentLabel, {4, 8, 48, 12}, ui::change_title, true, label(kBlack), nullptr, Fit::WidenToText}},
            {&C::closeButton, {"closeButton", K::ColourButton, {313, 0, 27, 24}, ui::close_mark, true, kCloseButton}, &C::cancel},
            {&C::noticeTimer, {"noticeTimer", K::Timer, {}, "", false, {}}, &C::hideNotice},
            {&C::notice, {"notice", K::ColourButton, {74, 196, 192, 34}, "", false, kNotice, nullptr, Fit::WidenAboutCentre}, &C::hideNotice},
            {&C::oldLabel, {"oldLabel", K::TransparentLabel, {40, 50, 84, 20}, ui::change_old, true, label(kWhite)}},
            {&C::oldEntry, {"oldEntry", K::EditBox, {130, 50, 168, 20}, "", true, kPasswordEntry}},
            {&C::oldBacking, {"oldBacking", K::PictureBox, {129, 49, 170, 22}, "", true, kWhiteBacking}},
        }),
        NewPasswordForm::rows<C>(kNewPassword),
        std::to_array<Row<C>>({
            {&C::confirmButton, {"confirmButton", K::ColourButton, {130, 158, 80, 28}, ui::change_confirm, true, kBlueButton}, &C::change},
            {&C::cancelButton, {"cancelButton", K::ColourButton, {218, 158, 80, 28}, ui::change_cancel, true, kBlueButton}, &C::cancel},
        }));
    return rows;
}

ChangePasswordWindow::ChangePasswordWindow(Program& program, Vault& vault) : Window(program, kDesign), vault_(vault) {
    build(*this, layout());
    useNotice(notice, noticeTimer);
}

void ChangePasswordWindow::onCreated() { setFocus(oldEntry); }

void ChangePasswordWindow::onFacePressed() { startDrag(); }

bool ChangePasswordWindow::onEnter() {
    confirmButton.fire();
    return true;
}

bool ChangePasswordWindow::mayClose() {
    forget();
    return true;
}

void ChangePasswordWindow::cancel() {
    forget();
    program().destroy(*this);
}

void ChangePasswordWindow::waitForKey(bool waiting) {
    // Cancel and the close mark stay enabled, so the user can still leave during a derivation.
    for (Control* control : {&oldEntry, &passwordEntry, &repeatEntry, &confirmButton}) control->setEnabled(!waiting);
    showWaiting(waiting);
}

void ChangePasswordWindow::change() {
    // One change at a time, and none past a lock.
    if (!confirmButton.enabled() || !vault_.unlocked()) return;
    // The old password is checked here, before accepted() looks at the new one.
    if (oldEntry.text().empty()) {
        showNotice(ui::change_enter_old);
        setFocus(oldEntry);
        return;
    }
    // accepted() may hold a modal question about a weak password, and the vault may lock or the
    // window be marked while it is open.
    if (!accepted(*this)) return;
    // Locked while the question was open: the window is on its way out.
    if (marked() || !vault_.unlocked()) return;
    Text old = oldEntry.text();
    Text fresh = passwordEntry.text();
    waitForKey(true);
    Crypto& crypto = vault_.crypto();
    // The worker fills it and the completion moves it out; shared ownership keeps it alive for as
    // long as either one needs it.
    auto attempt = std::make_shared<Vault::Attempt>();
    // The block of this unlock's own key: whatever the settings hold now,
    // the new block then wraps the key every note of this unlock is sealed
    // with.
    program().backend().runInBackground(
        [&crypto, attempt, old, fresh, stored = vault_.storedBlock(), cost = vault_.cost()]() mutable {
            *attempt = Vault::change(crypto, old, stored, fresh, cost);
            crypto.wipe(old);
            crypto.wipe(fresh);
        },
        *this, [this, attempt] { changed(std::move(*attempt)); });
    // The worker's lambda holds its own copies, so these window-side copies are wiped at once.
    crypto.wipe(old);
    crypto.wipe(fresh);
}

void ChangePasswordWindow::changed(Vault::Attempt attempt) {
    // The controls are enabled again first, so every outcome below leaves the form usable.
    waitForKey(false);
    // Locked meanwhile: the window goes, and the settings stay as they are.
    if (marked() || !vault_.unlocked()) return;
    using enum Vault::Attempt::Outcome;
    if (attempt.outcome != Unlocked) {
        // Wrong and Damaged each get their own notice; any other failed outcome counts as
        // unverifiable.
        showNotice(attempt.outcome == Wrong ? ui::change_old_wrong
                   : attempt.outcome == Damaged ? ui::key_block_damaged
                                                : ui::password_unverifiable);
        retype(*this, oldEntry);
        return;
    }
    // On a failed write the vault keeps its key and the old block stays in force; focus goes to
    // confirm so the change can be tried again.
    if (!writeSetting(program().backend(), program().runDirectory(), kPasswordFile, attempt.replacement)) {
        showNotice(ui::change_not_saved);
        setFocus(confirmButton);
        return;
    }
    // Adopted only after the write, so the key in memory and the block on disk carry the same
    // password.
    vault_.adopt(std::move(attempt.key));
    // Wiped before the modal box, so no entry holds the typed passwords while the box is open.
    forget();
    ask(ui::change_done, ui::info_caption, kBoxOk | kBoxIconInformation);
    // A lock during the box may already have marked the window.
    if (!marked()) program().destroy(*this);
}

void ChangePasswordWindow::forget() {
    oldEntry.wipeText();
    NewPasswordForm::forget();
}

}  // namespace inkmoss
