#include "journal/journal_window.h"

#include <array>

#include "app/backend.h"
#include "app/common_dialog.h"
#include "app/files.h"
#include "app/looks.h"
#include "app/program.h"
#include "app/dates.h"
#include "journal/journal_export.h"
#include "journal/journal_rows.h"
#include "vault/vault.h"

namespace inkmoss {

using namespace looks;

namespace {

const WindowDesign kDesign{"JournalWindow", ui::journal_title, {672, 470}};

constexpr Look kButton = colourButton({ui::face_yahei, 16, 400}, {kWhite, kDeepBlue}, {kBlack, kWindowBack}, {kWhite, kBlack});
constexpr Look kBox{.font = {ui::face_yahei, 16, 400}, .text = kBlack, .back = kWhite};
// The system draws the list and the calendar in its own font, the size their
// rows and days are made for.
constexpr Look kCalendar{.text = kBlack, .back = kWhite};
constexpr Look kDayLabel{.font = {ui::face_yahei, 16, 700}, .text = kWhite, .back = kWindowBack};
constexpr Look kSummary = label(kWhite, {ui::face_yahei, 16, 700, 134});

constexpr std::array kColumns{
    ListColumn{ui::journal_column_month, 78, Align::Left, true},
    ListColumn{ui::journal_column_date, 80},
    ListColumn{ui::journal_column_title, 172},
    ListColumn{ui::journal_column_length, 46, Align::Right},
};

using J = JournalWindow;
using K = Kind;

}  // namespace

std::span<const Row<JournalWindow>> JournalWindow::layout() {
    // Stacking order: the first row lies on top.
    static const std::array<Row<JournalWindow>, 12> rows{{
        {&J::透明标签1, {"透明标签1", K::TransparentLabel, {8, 8, 96, 12}, ui::journal_title, true, label(kBlack), nullptr, Fit::WidenToText}, &J::startDrag},
        {&J::超级按钮_关闭, {"超级按钮_关闭", K::ColourButton, {645, -3, 27, 24}, ui::close_mark, true, kCloseButton}, &J::close},
        {&J::时钟1, {"时钟1", K::Timer, {}, "", false, {}}, &J::hideNotice},
        {&J::超级按钮_关闭9, {"超级按钮_关闭9", K::ColourButton, {240, 380, 192, 34}, "", false, kNotice}, &J::hideNotice},
        {&J::编辑框1, {"编辑框1", K::EditBox, {16, 36, 270, 26}, "", true, kBox}, &J::searchChanged},
        {&J::超级按钮1, {"超级按钮1", K::ColourButton, {294, 36, 52, 26}, ui::journal_all, true, kButton}, &J::showAll},
        {&J::超级按钮2, {"超级按钮2", K::ColourButton, {354, 36, 52, 26}, ui::journal_export, true, kButton}, &J::exportListed},
        {&J::列表框1, {"列表框1", K::ListView, {16, 72, 400, 358}, "", true, kCalendar, nullptr, Fit::None, false, kColumns}, &J::openChosen},
        {&J::月历1, {"月历1", K::MonthCalendar, {428, 72, 230, 160}, "", true, kCalendar}, &J::dayChosen},
        {&J::标签1, {"标签1", K::Label, {428, 244, 230, 24}, "", false, kDayLabel}},
        {&J::透明标签2, {"透明标签2", K::TransparentLabel, {16, 440, 400, 18}, "", true, kSummary, nullptr, Fit::WidenToText}},
        {&J::通用对话框1, {"通用对话框1", K::CommonDialog, {}, "", false, {}}},
    }};
    return rows;
}

JournalWindow::JournalWindow(Program& program, Links links) : Window(program, kDesign), links_(std::move(links)) {
    build(*this, layout());
    useNotice(超级按钮_关闭9, 时钟1);
}

void JournalWindow::onCreated() {
    // The colours of the scheme the editor wears now.
    if (links_.scheme.loaded()) setBack(links_.scheme.back());
    setFocus(编辑框1);
    月历1.setSelectedDate(program().backend().today());
    // What was known when it last closed shows at once; the look at the
    // folder follows.
    keeper_.ownerLoaded();
    showNotes();
    refresh();
}

void JournalWindow::onFacePressed() { startDrag(); }

// Back from the editor or another program: a note may have been written
// meanwhile. The look compares sizes and write times and reads only what
// changed.
void JournalWindow::onActivated(bool active) {
    if (active) refresh();
}

bool JournalWindow::onShortcut(char letter) {
    if (letter == 'L' && links_.lock) {
        links_.lock();
        return true;
    }
    if (letter != 'F') return false;
    setFocus(编辑框1);
    return true;
}

bool JournalWindow::onEnter() {
    if (focus() == &月历1)
        月历1.fire();
    else
        openChosen();
    return true;
}

void JournalWindow::notesChanged() {
    if (loaded()) refresh();
}

void JournalWindow::close() { program().destroy(*this); }

// Closed, by the user or by the lock: the encrypted notes' words go with it.
void JournalWindow::onDestroyed() { keeper_.ownerClosed(); }

void JournalWindow::refresh() {
    keeper_.refresh(*this, program().runDirectory() + Text(ui::notes_folder), [this] { showNotes(); },
                    links_.vault.opener());
}

void JournalWindow::showNotes() {
    journal::Listing listing = journal::listNotes(index(), 编辑框1.text(), dayShown());
    列表框1.setRows(std::move(listing.rows));
    // A keystroke changes the rows only: what stays the same is not drawn again.
    if (std::vector<Date> days = journal::daysWritten(index()); days != 月历1.markedDays()) 月历1.setMarkedDays(std::move(days));
    if (Text summary = journal::summaryLine(index(), program().backend().today()); summary != 透明标签2.text())
        透明标签2.setText(summary);
}

void JournalWindow::searchChanged() { showNotes(); }

// The day's heading is the filter: shown, the list holds that day only.
void JournalWindow::dayChosen() {
    标签1.setText(journal::filledIn(ui::journal_day_heading, {dateText(月历1.selectedDate())}));
    标签1.setVisible(true);
    showNotes();
}

Date JournalWindow::dayShown() const {
    if (!标签1.visible()) return {};
    return dateInName(标签1.text()).value_or(Date{});
}

void JournalWindow::showAll() {
    标签1.setVisible(false);
    编辑框1.setText("");
    showNotes();
    setFocus(编辑框1);
}

void JournalWindow::openChosen() {
    const std::vector<ListRow>& rows = 列表框1.rows();
    if (rows.empty()) return;
    const int chosen = 列表框1.selectedRow();
    // Enter straight after typing opens the best match: the first.
    links_.openNote(rows[chosen < 0 ? 0 : chosen].key);
}

void JournalWindow::exportListed() {
    DialogProperties& dialog = 通用对话框1.dialog();
    dialog.type = DialogType::Save;
    dialog.filter = ui::journal_page_filter;
    if (dialog.fileName.empty()) dialog.fileName = ui::journal_export_name;
    if (showCommonDialog(通用对话框1) != 1) {
        showNotice(ui::journal_export_cancelled);
        return;
    }
    const Text target = journal::withPageExtension(dialog.fileName);
    // The dialog asked about the name as typed; a longer name is ours to ask about.
    if (target != dialog.fileName && program().backend().fileExists(target) &&
        ask(ui::replace_question, ui::info_caption, kBoxYesNo | kBoxIconExclamation) != kAnswerYes) {
        showNotice(ui::journal_export_cancelled);
        return;
    }
    const journal::Listing listing = journal::listNotes(index(), 编辑框1.text(), dayShown());
    const bool written = replaceFile(program().backend(), target, journal::exportPage(listing.notes));
    showNotice(written ? ui::journal_exported : ui::journal_export_failed);
}

}  // namespace inkmoss
