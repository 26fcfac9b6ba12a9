#include "journal/journal_window.h"

#include <array>
#include <map>

#include "app/backend.h"
#include "app/common_dialog.h"
#include "app/files.h"
#include "app/looks.h"
#include "app/program.h"
#include "app/dates.h"
#include "documents/seal_all.h"
#include "documents/diary_folder.h"
#include "documents/note_names.h"
#include "journal/journal_export.h"
#include "journal/journal_rows.h"
#include "journal/journal_search.h"
#include "journal/past_years_line.h"
#include "vault/vault.h"

namespace inkmoss {

using namespace looks;

namespace {

const WindowDesign kDesign{"JournalWindow", ui::journal_title, {960, 480}};

constexpr Look kBox{.font = kPlainFont, .text = kBlack, .back = kWhite};
// The system draws the list and the calendar in its own font, the size their
// rows and days are made for.
constexpr Look kCalendar{.text = kBlack, .back = kWhite};
constexpr Look kDayLabel{.font = {ui::face_yahei, 16, 700}, .text = kWhite, .back = kWindowBack};
constexpr Look kSummary = label(kWhite, {ui::face_yahei, 16, 700, 134});
constexpr Look kProgressTrack{.back = kWhite, .line = kDeepBlue};
constexpr Look kProgressDone{.back = kDeepBlue, .line = kDeepBlue};
// The note's own words, to read: the form's face, a size for reading.
constexpr Look kPreview{.font = {ui::face_yahei, 18, 400, 134}, .text = kBlack, .back = kWhite, .multiline = true};

// The rows a keystroke answers with at once, about a screen of the list,
// and the notes it looks at for them before the worker takes over.
constexpr std::size_t kFirstScreen = 24;
constexpr std::size_t kNotesAtOnce = 300;
// While the user types, the preview waits for a pause this long: laying
// out a note costs many times what the rows of a keystroke cost.
constexpr int kPreviewPauseMs = 150;

constexpr std::array kColumns{
    ListColumn{ui::journal_column_month, 78, Align::Left, true},
    ListColumn{ui::journal_column_date, 80},
    ListColumn{ui::journal_column_title, 172},
    ListColumn{ui::journal_column_length, 46, Align::Right},
};
constexpr std::array kPastColumns{
    ListColumn{ui::journal_past_column_year, 96},
    ListColumn{ui::journal_column_title, 130},
};

using J = JournalWindow;
using K = Kind;

}  // namespace

std::span<const Row<JournalWindow>> JournalWindow::layout() {
    // Stacking order: the first row lies on top.
    static const std::array<Row<JournalWindow>, 23> rows{{
        {&J::透明标签1, {"透明标签1", K::TransparentLabel, {8, 8, 96, 12}, ui::journal_title, true, label(kBlack), nullptr, Fit::WidenToText}, &J::startDrag},
        {&J::超级按钮_关闭, {"超级按钮_关闭", K::ColourButton, {933, -3, 27, 24}, ui::close_mark, true, kCloseButton}, &J::close},
        {&J::时钟1, {"时钟1", K::Timer, {}, "", false, {}}, &J::hideNotice},
        {&J::超级按钮_关闭9, {"超级按钮_关闭9", K::ColourButton, {384, 390, 192, 34}, "", false, kNotice, nullptr, Fit::WidenAboutCentre}, &J::hideNotice},
        {&J::编辑框1, {"编辑框1", K::EditBox, {16, 36, 270, 26}, "", true, kBox}, &J::searchChanged},
        {&J::超级按钮1, {"超级按钮1", K::ColourButton, {294, 36, 52, 26}, ui::journal_all, true, kButton}, &J::showAll},
        {&J::超级按钮2, {"超级按钮2", K::ColourButton, {354, 36, 52, 26}, ui::journal_export, true, kButton}, &J::exportListed},
        {&J::列表框1, {"列表框1", K::ListView, {16, 72, 400, 368}, "", true, kCalendar, nullptr, Fit::None, false, kColumns}, &J::openChosen},
        {&J::月历1, {"月历1", K::MonthCalendar, {428, 72, 230, 160}, "", true, kCalendar}, &J::dayChosen},
        {&J::标签1, {"标签1", K::Label, {428, 240, 230, 24}, "", false, kDayLabel}},
        {&J::pastHeading, {"pastHeading", K::Label, {428, 272, 230, 22}, ui::journal_past_heading, true, kDayLabel}},
        {&J::pastYears, {"pastYears", K::ListView, {428, 296, 230, 144}, "", true, kCalendar, nullptr, Fit::None, false, kPastColumns}, &J::openPastYear},
        {&J::preview, {"preview", K::TextView, {670, 72, 274, 368}, "", true, kPreview}},
        {&J::previewTimer, {"previewTimer", K::Timer, {}, "", false, {}}, &J::previewFollows},
        {&J::透明标签2, {"透明标签2", K::TransparentLabel, {16, 450, 400, 18}, "", true, kSummary, nullptr, Fit::WidenToText}},
        {&J::通用对话框1, {"通用对话框1", K::CommonDialog, {}, "", false, {}}},
        {&J::sealAllButton, {"sealAllButton", K::ColourButton, {428, 36, 88, 26}, ui::seal_all, true, kButton}, &J::sealAll},
        {&J::mergeButton, {"mergeButton", K::ColourButton, {524, 36, 64, 26}, ui::merge_button, true, kButton}, &J::mergeChosen},
        {&J::importButton, {"importButton", K::ColourButton, {596, 36, 64, 26}, ui::import_button, true, kButton}, &J::importExport},
        {&J::sealImports, {"sealImports", K::ColourButton, {668, 36, 152, 26}, ui::import_seal_off, true, kButton}, &J::toggleSealImports},
        {&J::diaryFolderButton, {"diaryFolderButton", K::ColourButton, {828, 36, 116, 26}, ui::diary_folder_button, true, kButton}, &J::chooseFolder},
        // How far "全部加密" or an import has come: one bar, as one runs at a time.
        {&J::progressTrack, {"progressTrack", K::ShapeBox, {428, 64, 516, 6}, "", false, kProgressTrack}},
        {&J::progressDone, {"progressDone", K::ShapeBox, {0, 0, 0, 6}, "", true, kProgressDone, "progressTrack"}},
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
    keeper_.ownerLoaded(program().runDirectory() + Text(ui::journal_title_cache));
    showNotes();
    refresh();
    // An import begun before the journal last closed is still going.
    showImport();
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
    if (letter == 'Y') {
        setFocus(pastYears);
        choosePastYear();
        return true;
    }
    if (letter != 'F') return false;
    setFocus(编辑框1);
    return true;
}

bool JournalWindow::onEnter() {
    if (focus() == &月历1)
        月历1.fire();
    else if (focus() == &pastYears)
        openPastYear();
    else
        openChosen();
    return true;
}

// Arrows or a click in either list: the preview follows.
void JournalWindow::onRowChosen(Control& list) { showPreview(noteAt(list, list.selectedRow())); }

void JournalWindow::notesChanged() {
    if (loaded()) refresh();
}

void JournalWindow::close() { program().destroy(*this); }

// Closed, by the user or by the lock: the encrypted notes' words go with it.
void JournalWindow::onDestroyed() { keeper_.ownerClosed(); }

void JournalWindow::refresh() {
    keeper_.refresh(*this, notesFolder(program()), [this] { showNotes(); },
                    links_.vault.opener());
}

void JournalWindow::showNotes() {
    showFound(false);
    showPastYears();
    // What stays the same is not drawn again.
    if (std::vector<Date> days = journal::daysWritten(index()); days != 月历1.markedDays()) 月历1.setMarkedDays(std::move(days));
    if (Text summary = journal::summaryLine(index(), program().backend().today()); summary != 透明标签2.text())
        透明标签2.setText(summary);
}

void JournalWindow::showFound(bool typed) {
    const Text search = 编辑框1.text();
    const Date day = dayShown();
    // A keystroke is answered at once with the first screen of rows; the
    // rest of ten years of notes is searched on a worker.
    const bool searching = !journal::searchWords(search).empty();
    journal::Listing listing =
        journal::listNotes(index(), search, day, searching ? journal::ListingLimits{kFirstScreen, kNotesAtOnce} : journal::ListingLimits{});
    ++*newestListing_;
    if (!listing.complete) searchRest(search, day, typed);
    showListing(std::move(listing), typed);
}

void JournalWindow::showListing(journal::Listing listing, bool typed) {
    // What the search found first, its words marked, before any row is
    // chosen; while the user types, once the typing pauses.
    previewTimer.setPeriod(0);
    if (typed) previewTimer.setPeriod(kPreviewPauseMs);
    else showPreview(listing.notes.empty() ? nullptr : listing.notes.front());
    // Another letter that finds the same rows draws nothing, and the row
    // the user chose stays chosen.
    if (listing.rows != 列表框1.rows()) 列表框1.setRows(std::move(listing.rows));
}

void JournalWindow::previewFollows() {
    previewTimer.setPeriod(0);
    const int chosen = 列表框1.selectedRow();
    showPreview(noteAt(列表框1, chosen < 0 ? 0 : chosen));
}

void JournalWindow::searchRest(Text search, Date day, bool typed) {
    const std::shared_ptr<std::atomic<int>> newest = newestListing_;
    const int mine = *newest;
    auto found = std::make_shared<journal::Listing>();
    const auto stale = [newest, mine] { return *newest != mine; };
    program().backend().runInBackground(
        [found, stale, index = index(), search = std::move(search), day](std::stop_token end) {
            *found = journal::listNotes(index, search, day, {.stop = [&] { return stale() || end.stop_requested(); }});
        },
        *this,
        [this, found, stale, typed] {
            if (!stale() && found->complete) showListing(std::move(*found), typed);
        });
}

// A keystroke changes the rows and the preview only: the calendar, the
// totals and the earlier years follow the notes, not the search.
void JournalWindow::searchChanged() { showFound(true); }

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

void JournalWindow::openPastYear() {
    const int chosen = pastYears.selectedRow();
    if (chosen >= 0) links_.openNote(pastYears.rows()[static_cast<std::size_t>(chosen)].key);
}

journal::EntryPointer JournalWindow::noteAt(const Control& list, int row) const {
    if (row < 0 || row >= static_cast<int>(list.rows().size())) return nullptr;
    const Text& path = list.rows()[static_cast<std::size_t>(row)].key;
    for (const journal::EntryPointer& note : index().entries())
        if (note->path == path) return note;
    return nullptr;
}

void JournalWindow::showPreview(const journal::EntryPointer& note) {
    Text text;
    std::vector<TextSpan> marks;
    if (note) {
        text = note->readable ? note->text : note->title;
        marks = journal::everyMatch(text, journal::searchWords(编辑框1.text()));
    } else if (index().entries().empty() && keeper_.listed()) {
        text = Text(ui::journal_empty_head) + "\r\n\r\n" + Text(ui::journal_empty_where) + "\r\n" +
               notesFolder(program()) + "\r\n\r\n" + Text(ui::journal_empty_how);
    }
    // A batch of the index read, the same note chosen: nothing to draw
    // again. Another word over the same note marks it anew, and the control
    // keeps its text: laying out a long note again costs more than the rest
    // of a keystroke.
    if (text != preview.text()) preview.setText(text);
    if (marks != preview.highlights()) preview.setHighlights(std::move(marks));
}

void JournalWindow::showPastYears() {
    journal::Listing past = journal::pastYears(index(), program().backend().today());
    if (links_.pastYearsFound && keeper_.listed()) links_.pastYearsFound(journal::pastYearsLine(past));
    const std::string_view heading = past.rows.empty() ? ui::journal_past_none : ui::journal_past_heading;
    if (heading != pastHeading.text()) pastHeading.setText(heading);
    if (past.rows == pastYears.rows()) return;
    pastYears.setRows(std::move(past.rows));
    // Asked for before the notes were listed, or its rows written anew.
    if (focus() == &pastYears) choosePastYear();
}

void JournalWindow::choosePastYear() {
    if (pastYears.rows().empty() || pastYears.selectedRow() >= 0) return;
    pastYears.setSelectedRow(0);
    showPreview(noteAt(pastYears, 0));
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
    const bool jrnl = journal::wantsJrnl(dialog.fileName, dialog.initialFilter + 1);
    const Text target = jrnl ? journal::withJrnlExtension(dialog.fileName) : journal::withPageExtension(dialog.fileName);
    // The dialog asked about the name as typed; a longer name is ours to ask about.
    if (target != dialog.fileName && program().backend().fileExists(target) &&
        ask(ui::replace_question, ui::info_caption, kBoxYesNo | kBoxIconExclamation) != kAnswerYes) {
        showNotice(ui::journal_export_cancelled);
        return;
    }
    const journal::Listing listing = journal::listNotes(index(), 编辑框1.text(), dayShown());
    const bool written = replaceFile(program().backend(), target,
                                     jrnl ? journal::exportJrnl(listing.notes) : journal::exportPage(listing.notes));
    showNotice(written ? ui::journal_exported : ui::journal_export_failed);
}

struct JournalWindow::SealRun {
    std::vector<Text> notes;
    std::size_t next = 0;
    std::map<SealStep, int> steps;
    SealTools tools;
};

void JournalWindow::sealAll() {
    // One run at a time, and only with the key of this unlock.
    if (!sealAllButton.enabled() || !links_.vault.unlocked()) return;
    auto run = std::make_shared<SealRun>();
    run->notes = notesToSeal(program().backend(), diaryFolder(program().backend(), program().runDirectory()));
    run->tools = sealTools(links_.vault);
    sealAllButton.setEnabled(false);
    progressDone.setWidth(0);
    progressTrack.setVisible(true);
    sealNext(std::move(run));
}

void JournalWindow::sealNext(std::shared_ptr<SealRun> run) {
    // A lock forgets the key and closes this window: a run still going
    // stops at the note it is on, and every note stays whole.
    if (run->next < run->notes.size() && links_.vault.unlocked()) {
        Backend& backend = program().backend();
        auto step = std::make_shared<SealStep>(SealStep::Kept);
        backend.runInBackground(
            [&backend, run, step, path = run->notes[run->next]] { *step = sealNote(backend, path, run->tools); },
            *this, [this, run, step] {
                ++run->steps[*step];
                ++run->next;
                progressDone.setWidth(static_cast<int>(progressTrack.width() * run->next / run->notes.size()));
                sealNext(run);
            });
        return;
    }
    keeper_.forgetTitles(program().backend());
    sealAllButton.setEnabled(true);
    progressTrack.setVisible(false);
    showNotice(journal::filledIn(ui::seal_all_done,
                                 {std::to_string(run->steps[SealStep::Sealed]), std::to_string(run->steps[SealStep::Renewed]),
                                  std::to_string(run->steps[SealStep::Kept])}));
    refresh();
}

}  // namespace inkmoss
