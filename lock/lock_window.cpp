#include "lock/lock_window.h"

#include <array>
#include <memory>

#include "app/backend.h"
#include "app/looks.h"
#include "app/program.h"
#include "app/ui_texts.h"
#include "app/settings.h"
#include "app/profile.h"
#include "update/version_notice.h"

namespace inkmoss {

using namespace looks;

namespace {

const WindowDesign kDesign{"LockWindow", ui::title_lock, {502, 319}};

constexpr Look kBlueButton(int height) {
    return colourButton({{}, height, 700}, {kWhite, kDeepBlue}, {kBlack, 0xFD9F02}, {kBlack, kDeepBlue});
}

constexpr Look kDownloadLink{
    .font = {{}, 12, 700, 134},
    .text = kWhite,
    .back = kWindowBack,
    .hotText = kWhite,
    .align = Align::Centre,
};
constexpr Look kForgottenLink{.text = kWhite, .back = kWindowBack, .hotText = kBlack};
constexpr Look kProgressFrame{.back = kDeepBlue, .line = kDeepBlue};
constexpr Look kProgressBar{.back = kWindowBack, .line = kWindowBack};

using L = LockWindow;
using K = Kind;

}  // namespace

std::span<const Row<LockWindow>> LockWindow::layout() {
    // Stacking order: the first row lies on top.
    static const std::array<Row<LockWindow>, 29> rows{{
        {&L::超级链接框2, {"超级链接框2", K::Hyperlink, {0, 296, 157, 24}, ui::lock_download, false, kDownloadLink}},
        {&L::透明标签11, {"透明标签11", K::TransparentLabel, {56, 216, 48, 28}, ui::lock_placeholder, false, label(kBlack)}},
        {&L::透明标签9, {"透明标签9", K::TransparentLabel, {50, 251, 46, 20}, ui::lock_placeholder, false, label(kBlack)}},
        {&L::标签1, {"标签1", K::Label, {128, 249, 32, 24}, "1.0", false, label(kBlack)}, &L::unlock},
        {&L::超级按钮2, {"超级按钮2", K::ColourButton, {431, 210, 40, 24}, ui::lock_confirm, false, kBlueButton(12)}, &L::registerPassword},
        {&L::编辑框3, {"编辑框3", K::EditBox, {403, 186, 95, 21}, "", false, kPasswordEntry}},
        {&L::图片框3, {"图片框3", K::PictureBox, {402, 185, 97, 23}, "", false, kWhiteBacking}},
        {&L::透明标签8, {"透明标签8", K::TransparentLabel, {352, 184, 75, 28}, ui::lock_register, false, label(kWhite)}},
        {&L::编辑框2, {"编辑框2", K::EditBox, {210, 203, 136, 20}, "", true, kPasswordEntry}},
        {&L::图片框1, {"图片框1", K::PictureBox, {209, 202, 138, 22}, "", true, kWhiteBacking}},
        {&L::forgotLink, {"forgotLink", K::Hyperlink, {352, 205, 72, 18}, ui::lock_forgotten, false, kForgottenLink}, &L::forgotPassword},
        {&L::透明标签7, {"透明标签7", K::TransparentLabel, {136, 198, 75, 28}, ui::lock_password, true, label(kWhite)}},
        {&L::时钟3, {"时钟3", K::Timer, {}, "", false, {}}, &L::hideNotice},
        {&L::超级按钮_关闭9, {"超级按钮_关闭9", K::ColourButton, {161, 282, 192, 34}, ui::lock_notice, false, kNotice, nullptr, Fit::WidenAboutCentre}, &L::hideNotice},
        {&L::外形框3, {"外形框3", K::ShapeBox, {69, 148, 135, 34}, "", false, kProgressBar}},
        {&L::透明标签6, {"透明标签6", K::TransparentLabel, {226, 191, 80, 20}, ui::lock_placeholder, false, label(kBlack, {ui::face_xingshu_vertical, 17, 400})}},
        {&L::时钟2, {"时钟2", K::Timer, {}, "", false, {}}, &L::handOver},
        {&L::时钟1, {"时钟1", K::Timer, {}, "", false, {}}, &L::step},
        {&L::外形框2, {"外形框2", K::ShapeBox, {95, 138, 0, 34}, "", false, kProgressBar}},
        {&L::外形框1, {"外形框1", K::ShapeBox, {68, 147, 382, 36}, "", false, kProgressFrame}},
        {&L::透明标签5, {"透明标签5", K::TransparentLabel, {136, 168, 75, 28}, ui::lock_name, true, label(kWhite)}},
        {&L::超级按钮1, {"超级按钮1", K::ColourButton, {203, 248, 100, 32}, ui::lock_open, true, kBlueButton(14)}, &L::unlock},
        {&L::编辑框1, {"编辑框1", K::EditBox, {210, 172, 136, 20}, "", true, kEntry}},
        {&L::图片框2, {"图片框2", K::PictureBox, {209, 171, 138, 22}, "", true, kWhiteBacking}},
        {&L::透明标签4, {"透明标签4", K::TransparentLabel, {4, 8, 48, 12}, ui::title_lock, true, label(kBlack), nullptr, Fit::WidenToText}},
        {&L::超级按钮_关闭, {"超级按钮_关闭", K::ColourButton, {475, 0, 27, 24}, ui::close_mark, true, kCloseButton}, &L::close},
        {&L::透明标签3, {"透明标签3", K::TransparentLabel, {113, 111, 267, 18}, ui::lock_motto, true, label(kWhite, {ui::face_lanting, 19, 400})}},
        {&L::透明标签2, {"透明标签2", K::TransparentLabel, {382, 87, 40, 12}, ".Rjb", true, label(kWhite, {ui::face_xingshu, 16, 700})}},
        {&L::透明标签1, {"透明标签1", K::TransparentLabel, {112, 66, 272, 35}, ui::lock_banner, true, label(kWhite, {ui::face_yahei, 37, 400}), nullptr, Fit::ShrinkFontToWidth}},
    }};
    return rows;
}

LockWindow::LockWindow(Program& program, Window& next, Vault& vault, Keys keys)
    : Window(program, kDesign), next_(next), vault_(vault), keys_(std::move(keys)) {
    build(*this, layout());
    useNotice(超级按钮_关闭9, 时钟3);
}

void LockWindow::onCreated() {
    Backend& backend = program().backend();
    const Text runDirectory = program().runDirectory();
    编辑框1.setText(readSetting(backend, runDirectory, kNameFile));
    if (!编辑框1.text().empty()) 编辑框1.setEnabled(false);
    外形框3.setWidth(0);
    编辑框3.setText(readSetting(backend, runDirectory, kPasswordFile));
    if (编辑框3.text().empty()) {
        for (Control* control : {&编辑框3, &图片框3, &超级按钮2, &透明标签8}) control->setVisible(true);
    }
    offerRecovery();
    // What the user types first: a new password, or the one that unlocks.
    // An empty name is optional and one Shift+Tab away.
    setFocus(编辑框3.visible() ? 编辑框3 : 编辑框2);
}

void LockWindow::onFirstPainted() {
    // Looked up behind the window, so no network keeps it from the screen.
    // A late answer finds the user at the window, perhaps typing the
    // password: a box would catch the Enter meant for unlocking, so the link
    // alone tells of the new version.
    lookUpVersionNews(program().backend(), *this, [this](const VersionNews& news, bool withinGrace) {
        if (!keepNews(news)) return;
        if (withinGrace)
            program().backend().messageBox(ui::new_version, ui::info_caption,
                                           kBoxOk | kBoxIconExclamation | kBoxTaskModal);
        showDownloadLink();
    });
}

bool LockWindow::keepNews(const VersionNews& news) {
    透明标签11.setText(news.version);
    透明标签9.setText(news.address);
    return news.differsFrom(标签1.text());
}

void LockWindow::showDownloadLink() {
    超级链接框2.setAddress(透明标签9.text());
    超级链接框2.setText(Text(ui::download_prefix) + 透明标签11.text() + Text(ui::download_suffix));
    超级链接框2.setVisible(true);
}

void LockWindow::onFacePressed() { startDrag(); }

// Enter in the box of a new password registers it, as "确定" does;
// anywhere else it tries to unlock, through the label the form gives it.
bool LockWindow::onEnter() {
    if (focus() == &forgotLink)
        forgotLink.fire();
    else if (编辑框3.visible() && focus() == &编辑框3)
        超级按钮2.fire();
    else
        标签1.fire();
    return true;
}

void LockWindow::waitForKey(bool waiting) {
    for (Control* control : {&超级按钮1, &编辑框2, &超级按钮2, &编辑框3}) control->setEnabled(!waiting);
    showWaiting(waiting);
}

void LockWindow::unlock() {
    // One attempt at a time, and none once the bar runs.
    if (!超级按钮1.enabled() || 外形框1.visible()) return;
    const Text stored = 编辑框3.text();
    Text typed = 编辑框2.text();
    if (stored.empty() || typed.empty()) {
        showNotice(stored.empty() && typed.empty() ? ui::enter_password : ui::wrong_password);
        return;
    }
    waitForKey(true);
    Crypto& crypto = program().backend().crypto();
    // A diary without a recovery block gets its code from the same worker,
    // so the code is there before the hand-over.
    struct Outcome {
        Vault::Attempt attempt;
        std::optional<Vault::Recovery> recovery;
    };
    auto outcome = std::make_shared<Outcome>();
    program().backend().runInBackground(
        [&crypto, outcome, typed, stored, cost = vault_.cost(), wanted = !hasRecovery()]() mutable {
            outcome->attempt = Vault::attempt(crypto, typed, stored, cost);
            crypto.wipe(typed);
            if (wanted && outcome->attempt.key) outcome->recovery = Vault::makeRecovery(crypto, *outcome->attempt.key, cost);
        },
        *this, [this, outcome] { unlocked(std::move(outcome->attempt), std::move(outcome->recovery)); });
    crypto.wipe(typed);
}

bool LockWindow::hasRecovery() {
    return !readSetting(program().backend(), program().runDirectory(), kRecoveryFile).empty();
}

void LockWindow::offerRecovery() { forgotLink.setVisible(!编辑框3.text().empty() && hasRecovery()); }

void LockWindow::forgotPassword() {
    if (!超级按钮1.enabled() || 外形框1.visible()) return;
    keys_.forgotPassword();
}

void LockWindow::recovered(std::shared_ptr<const Vault::Key> key, const Text& passwordBlock) {
    if (!loaded() || 外形框1.visible() || vault_.unlocked()) return;
    编辑框3.setText(passwordBlock);
    Vault::Attempt attempt;
    attempt.outcome = Vault::Attempt::Outcome::Unlocked;
    attempt.key = std::move(key);
    unlocked(std::move(attempt), std::nullopt);
}

void LockWindow::unlocked(Vault::Attempt attempt, std::optional<Vault::Recovery> recovery) {
    waitForKey(false);
    if (attempt.outcome != Vault::Attempt::Outcome::Unlocked) {
        using enum Vault::Attempt::Outcome;
        showNotice(attempt.outcome == Wrong     ? ui::wrong_password
                   : attempt.outcome == Damaged ? ui::key_block_damaged
                                                : ui::password_unverifiable);
        // The disabled entry lost the keyboard; the next try starts there.
        setFocus(编辑框2);
        return;
    }
    // A password kept in plain text gives way to its key block, an older
    // block to one of the current derivation. Should the write fail, the
    // unlock goes on and the next one tries again. One typed into the
    // registration box but never registered stays unstored.
    Backend& backend = program().backend();
    const Text runDirectory = program().runDirectory();
    const bool stored = readSetting(backend, runDirectory, kPasswordFile) == 编辑框3.text();
    // Marked before the plain value goes, so the question outlives it.
    if (attempt.plain && stored) keys_.passwordWasPlain();
    if (!attempt.replacement.empty() && stored &&
        writeSetting(backend, runDirectory, kPasswordFile, attempt.replacement))
        编辑框3.setText(attempt.replacement);
    vault_.adopt(std::move(attempt.key));
    // The name is a convenience: a failed write goes unnoticed. Cut where a
    // character begins, a long name does not come back with half of one.
    writeSetting(backend, runDirectory, kNameFile, readableBeginning(编辑框1.text()));
    for (Control* control : {&透明标签5, &透明标签4, &超级按钮1, &编辑框2, &透明标签7, &forgotLink, &图片框1, &超级按钮_关闭, &编辑框1, &图片框2})
        control->setVisible(false);
    外形框1.setVisible(true);
    外形框3.setVisible(true);
    时钟1.setPeriod(100);
    时钟2.setPeriod(4500);
    if (recovery) keys_.showRecovery(*recovery);
}

void LockWindow::registerPassword() {
    if (!超级按钮2.enabled()) return;
    // A password that could not unlock at the next start keeps the row, so
    // the user can choose another: an empty one, one too long to type back,
    // one whose key block never reached the disk.
    Text password = 编辑框3.text();
    if (password.empty()) {
        showNotice(ui::enter_password);
        return;
    }
    if (readableBeginning(password).size() != password.size()) {
        showNotice(ui::password_too_long);
        return;
    }
    // Asked, never refused: the user may know why a short one will do.
    if (Vault::isWeakPassword(password) &&
        !askEither(ui::weak_password_question, ui::info_caption, ui::weak_use_anyway, ui::weak_choose_another)) {
        program().backend().crypto().wipe(password);
        setFocus(编辑框3);
        编辑框3.setEditView(kWholeTextSelected);
        return;
    }
    waitForKey(true);
    Crypto& crypto = program().backend().crypto();
    struct Outcome {
        std::optional<Vault::Attempt> created;
        std::optional<Vault::Recovery> recovery;
    };
    auto outcome = std::make_shared<Outcome>();
    program().backend().runInBackground(
        [&crypto, outcome, password, cost = vault_.cost()]() mutable {
            outcome->created = Vault::create(crypto, password, cost);
            crypto.wipe(password);
            if (outcome->created) outcome->recovery = Vault::makeRecovery(crypto, *outcome->created->key, cost);
        },
        *this, [this, outcome] { registered(std::move(outcome->created), std::move(outcome->recovery)); });
    crypto.wipe(password);
}

void LockWindow::registered(std::optional<Vault::Attempt> created, std::optional<Vault::Recovery> recovery) {
    waitForKey(false);
    if (!created || !writeSetting(program().backend(), program().runDirectory(), kPasswordFile, created->replacement)) {
        showNotice(ui::password_not_saved);
        setFocus(编辑框3);
        return;
    }
    // From here on the box holds what the settings hold: the key block.
    编辑框3.setText(created->replacement);
    for (Control* control : {&编辑框3, &图片框3, &超级按钮2, &透明标签8}) control->setVisible(false);
    setFocus(编辑框2);
    ask(ui::password_warning, ui::info_caption, kBoxOk | kBoxIconExclamation);
    // Without a code now, the next unlock makes one.
    if (recovery) keys_.showRecovery(*recovery);
}

// The program ends here: the note behind the lock is asked about only where
// its words are on no disk.
void LockWindow::close() {
    if (next_.loaded() && !next_.marked() && !next_.mayClose()) return;
    forgetPassword();
    program().end();
}

}  // namespace inkmoss
