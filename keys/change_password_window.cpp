#include "keys/change_password_window.h"

#include <array>
#include <memory>

#include "app/backend.h"
#include "app/looks.h"
#include "app/profile.h"
#include "app/program.h"
#include "app/settings.h"
#include "app/ui_texts.h"

namespace inkmoss {

using namespace looks;

namespace {

const WindowDesign kDesign{"ChangePasswordWindow", ui::change_title, {340, 236}};

constexpr Look kBlueButton =
    colourButton({{}, 12, 700}, {kWhite, kDeepBlue}, {kBlack, 0xFD9F02}, {kBlack, kDeepBlue});
constexpr Look kPasswordEntry{.text = kBlack, .back = kWindowBack, .password = true};
constexpr Look kWhiteBacking{.back = kWhite};

using C = ChangePasswordWindow;
using K = Kind;

}  // namespace

std::span<const Row<ChangePasswordWindow>> ChangePasswordWindow::layout() {
    // Stacking order: the first row lies on top.
    static const std::array<Row<ChangePasswordWindow>, 15> rows{{
        {&C::titleLine, {"titleLine", K::TransparentLabel, {4, 8, 48, 12}, ui::change_title, true, label(kBlack), nullptr, Fit::WidenToText}},
        {&C::closeButton, {"closeButton", K::ColourButton, {313, 0, 27, 24}, ui::close_mark, true, kCloseButton}, &C::cancel},
        {&C::noticeTimer, {"noticeTimer", K::Timer, {}, "", false, {}}, &C::hideNotice},
        {&C::notice, {"notice", K::ColourButton, {74, 196, 192, 34}, "", false, kNotice, nullptr, Fit::WidenAboutCentre}, &C::hideNotice},
        {&C::oldLabel, {"oldLabel", K::TransparentLabel, {40, 50, 84, 20}, ui::change_old, true, label(kWhite)}},
        {&C::oldEntry, {"oldEntry", K::EditBox, {130, 50, 168, 20}, "", true, kPasswordEntry}},
        {&C::oldBacking, {"oldBacking", K::PictureBox, {129, 49, 170, 22}, "", true, kWhiteBacking}},
        {&C::newLabel, {"newLabel", K::TransparentLabel, {40, 86, 84, 20}, ui::change_new, true, label(kWhite)}},
        {&C::newEntry, {"newEntry", K::EditBox, {130, 86, 168, 20}, "", true, kPasswordEntry}},
        {&C::newBacking, {"newBacking", K::PictureBox, {129, 85, 170, 22}, "", true, kWhiteBacking}},
        {&C::againLabel, {"againLabel", K::TransparentLabel, {40, 122, 84, 20}, ui::change_again, true, label(kWhite)}},
        {&C::againEntry, {"againEntry", K::EditBox, {130, 122, 168, 20}, "", true, kPasswordEntry}},
        {&C::againBacking, {"againBacking", K::PictureBox, {129, 121, 170, 22}, "", true, kWhiteBacking}},
        {&C::confirmButton, {"confirmButton", K::ColourButton, {130, 158, 80, 28}, ui::change_confirm, true, kBlueButton}, &C::change},
        {&C::cancelButton, {"cancelButton", K::ColourButton, {218, 158, 80, 28}, ui::change_cancel, true, kBlueButton}, &C::cancel},
    }};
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
    for (Control* control : {&oldEntry, &newEntry, &againEntry, &confirmButton}) control->setEnabled(!waiting);
    showWaiting(waiting);
}

void ChangePasswordWindow::retype(Control& entry) {
    setFocus(entry);
    entry.setEditView(kWholeTextSelected);
}

void ChangePasswordWindow::change() {
    // One change at a time, and none past a lock.
    if (!confirmButton.enabled() || !vault_.unlocked()) return;
    if (oldEntry.text().empty()) {
        showNotice(ui::change_enter_old);
        setFocus(oldEntry);
        return;
    }
    Text fresh = newEntry.text();
    if (fresh.empty()) {
        showNotice(ui::change_enter_new);
        setFocus(newEntry);
        return;
    }
    const bool same = fresh == againEntry.text();
    // Cut where a character begins, the settings would keep a shorter one
    // than the user types at the next start.
    const bool readable = readableBeginning(fresh).size() == fresh.size();
    const bool weak = Vault::isWeakPassword(fresh);
    vault_.crypto().wipe(fresh);
    if (!same) {
        showNotice(ui::change_mismatch);
        retype(againEntry);
        return;
    }
    if (!readable) {
        showNotice(ui::password_too_long);
        retype(newEntry);
        return;
    }
    if (weak && !askEither(ui::weak_password_question, ui::info_caption, ui::weak_use_anyway, ui::weak_choose_another)) {
        retype(newEntry);
        return;
    }
    // Locked while the question was open: the window is on its way out.
    if (marked() || !vault_.unlocked()) return;
    Text old = oldEntry.text();
    fresh = newEntry.text();
    waitForKey(true);
    Crypto& crypto = vault_.crypto();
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
    crypto.wipe(old);
    crypto.wipe(fresh);
}

void ChangePasswordWindow::changed(Vault::Attempt attempt) {
    waitForKey(false);
    // Locked meanwhile: the window goes, and the settings stay as they are.
    if (marked() || !vault_.unlocked()) return;
    using enum Vault::Attempt::Outcome;
    if (attempt.outcome != Unlocked) {
        showNotice(attempt.outcome == Wrong ? ui::change_old_wrong
                   : attempt.outcome == Damaged ? ui::key_block_damaged
                                                : ui::password_unverifiable);
        retype(oldEntry);
        return;
    }
    if (!writeSetting(program().backend(), program().runDirectory(), kPasswordFile, attempt.replacement)) {
        showNotice(ui::change_not_saved);
        setFocus(confirmButton);
        return;
    }
    vault_.adopt(std::move(attempt.key));
    forget();
    ask(ui::change_done, ui::info_caption, kBoxOk | kBoxIconInformation);
    if (!marked()) program().destroy(*this);
}

void ChangePasswordWindow::forget() {
    for (Control* entry : {&oldEntry, &newEntry, &againEntry}) entry->wipeText();
}

}  // namespace inkmoss
