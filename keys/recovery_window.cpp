#include "keys/recovery_window.h"

#include <array>

#include "app/backend.h"
#include "app/common_dialog.h"
#include "app/files.h"
#include "app/looks.h"
#include "app/program.h"
#include "app/settings.h"

namespace inkmoss {

using namespace looks;

namespace {

const WindowDesign kDesign{"RecoveryWindow", ui::recovery_title, {420, 280}};

constexpr Look kTick = colourButton(kPlainFont, {kWhite, kWindowBack}, {kBlack, kWindowBack}, {kBlack, kWindowBack});
constexpr Look kCode{.font = {{}, 22, 700}, .text = kBlack, .back = kWhite, .align = Align::Centre, .wrap = true};

using R = RecoveryWindow;
using K = Kind;

}  // namespace

std::span<const Row<RecoveryWindow>> RecoveryWindow::layout() {
    // Stacking order: the first row lies on top.
    static const std::array<Row<RecoveryWindow>, 11> rows{{
        {&R::titleLine, {"titleLine", K::TransparentLabel, {8, 8, 96, 12}, ui::recovery_title, true, label(kBlack), nullptr, Fit::WidenToText}},
        {&R::noticeTimer, {"noticeTimer", K::Timer, {}, "", false, {}}, &R::hideNotice},
        {&R::closeNotice, {"closeNotice", K::ColourButton, {114, 200, 192, 34}, "", false, kNotice, nullptr, Fit::WidenAboutCentre}, &R::hideNotice},
        {&R::explanation, {"explanation", K::TransparentLabel, {20, 30, 380, 56}, ui::recovery_explained, true, kExplanation}},
        {&R::codeLines, {"codeLines", K::TransparentLabel, {20, 92, 380, 64}, "", true, kCode}},
        {&R::storedBlock, {"storedBlock", K::Label, {0, 0, 0, 0}, "", false, label(kBlack)}},
        {&R::copyButton, {"copyButton", K::ColourButton, {20, 166, 80, 26}, ui::recovery_copy, true, kButton}, &R::copy},
        {&R::saveButton, {"saveButton", K::ColourButton, {110, 166, 110, 26}, ui::recovery_save, true, kButton}, &R::save},
        {&R::keptBox, {"keptBox", K::ColourButton, {20, 204, 300, 26}, ui::recovery_kept_unticked, true, kTick}, &R::toggleKept},
        {&R::goOnButton, {"goOnButton", K::ColourButton, {320, 242, 80, 26}, ui::recovery_go_on, true, kButton}, &R::goOn},
        {&R::saveDialog, {"saveDialog", K::CommonDialog, {}, "", false, {}}},
    }};
    return rows;
}

RecoveryWindow::RecoveryWindow(Program& program) : Window(program, kDesign) {
    build(*this, layout());
    useNotice(closeNotice, noticeTimer);
}

Text RecoveryWindow::displayed(std::string_view code) {
    Text shown;
    std::size_t group = 0;
    for (std::size_t at = 0; at < code.size(); ++at) {
        if (code[at] != '-') {
            shown += code[at];
            continue;
        }
        shown += ++group % 4 == 0 ? "\r\n" : " ";
    }
    return shown;
}

void RecoveryWindow::present(const Vault::Recovery& recovery) {
    if (loaded() && !storedBlock.text().empty()) return;
    if (!program().load(*this)) return;
    codeLines.setText(displayed(recovery.code));
    storedBlock.setText(recovery.stored);
    keptBox.setText(ui::recovery_kept_unticked);
    setFocus(copyButton);
}

bool RecoveryWindow::ticked() const { return keptBox.text() == ui::recovery_kept_ticked; }

void RecoveryWindow::toggleKept() {
    keptBox.setText(ticked() ? ui::recovery_kept_unticked : ui::recovery_kept_ticked);
}

void RecoveryWindow::copy() {
    showNotice(program().backend().copyText(codeLines.text()) ? ui::recovery_copied : ui::recovery_not_copied);
}

void RecoveryWindow::save() {
    DialogProperties& dialog = saveDialog.dialog();
    dialog.type = DialogType::Save;
    dialog.filter = ui::recovery_file_filter;
    dialog.defaultExtension = "txt";
    if (dialog.fileName.empty()) dialog.fileName = ui::recovery_file_name;
    if (showCommonDialog(saveDialog) != 1) {
        showNotice(ui::recovery_save_cancelled);
        return;
    }
    // The texts are GB18030, which Notepad reads as it is.
    const Text bytes = Text(ui::recovery_file_line) + "\r\n" + codeLines.text() + "\r\n";
    showNotice(replaceFile(program().backend(), dialog.fileName, bytes) ? ui::recovery_saved : ui::recovery_not_saved);
}

void RecoveryWindow::goOn() {
    if (!ticked()) {
        showNotice(ui::recovery_tick_first);
        return;
    }
    if (!writeSetting(program().backend(), program().runDirectory(), kRecoveryFile, storedBlock.text())) {
        showNotice(ui::recovery_not_stored);
        return;
    }
    forget();
    program().destroy(*this);
}

bool RecoveryWindow::mayClose() {
    if (storedBlock.text().empty()) return true;
    showNotice(ui::recovery_tick_first);
    return false;
}

void RecoveryWindow::withdraw() {
    if (!loaded() || marked()) return;
    forget();
    program().destroy(*this);
}

void RecoveryWindow::forget() {
    codeLines.setText("");
    storedBlock.setText("");
}

}  // namespace inkmoss
