// "导入" and "日记位置": another diary's export read into notes of the diary
// folder, and the choice of that folder.
#include <algorithm>

#include "app/backend.h"
#include "app/common_dialog.h"
#include "app/dates.h"
#include "app/program.h"
#include "app/ui_texts.h"
#include "documents/conflict_copies.h"
#include "documents/diary_folder.h"
#include "imports/export_files.h"
#include "journal/journal_rows.h"
#include "journal/journal_window.h"
#include "vault/vault.h"

namespace inkmoss {

namespace journal {

namespace {

// Enough notes that the worker's round trips cost nothing beside the
// writes, few enough that the bar moves several times a second.
constexpr std::size_t kBatch = 50;

Text problemText(const imports::Problem& problem) {
    using Kind = imports::Problem::Kind;
    switch (problem.kind) {
    case Kind::BrokenJson:
        return filledIn(ui::import_broken_json, {std::to_string(problem.line), std::to_string(problem.column)});
    case Kind::BrokenYaml:
        return filledIn(ui::import_broken_yaml,
                        {problem.file, std::to_string(problem.line), std::to_string(problem.column)});
    case Kind::Empty:
        return Text(ui::import_empty);
    case Kind::Unknown:
    case Kind::None:
        break;
    }
    return Text(ui::import_unknown);
}

}  // namespace

void ImportRun::writeBatch(FileSystem& files) {
    const std::size_t count = std::min(kBatch, notes.size() - next);
    const int done = writer.write(files, std::span(notes).subspan(next, count));
    written += done;
    next += count;
    stopped = done < static_cast<int>(count);
    if (finished()) writer.finish(files);
}

void ImportRun::stop(FileSystem& files) {
    stopped = true;
    writer.finish(files);
}

}  // namespace journal

void JournalWindow::toggleSealImports() {
    const bool sealed = sealImports.text() == ui::import_seal_on;
    sealImports.setText(sealed ? ui::import_seal_off : ui::import_seal_on);
}

void JournalWindow::importExport() {
    if (import_) return;
    DialogProperties& dialog = 通用对话框1.dialog();
    dialog.type = DialogType::Open;
    dialog.filter = ui::import_filter;
    dialog.initialFilter = 0;
    dialog.fileName.clear();
    Backend& backend = program().backend();
    if (showCommonDialog(通用对话框1) != 1) {
        showNotice(ui::import_cancelled);
        return;
    }
    imports::ExportFile file = imports::readExportFile(
        backend, dialog.fileName,
        [&backend](std::string_view zone, std::int64_t utc) { return backend.zoneOffsetMinutes(zone, utc); });
    if (!file.readable || !file.reading.ok()) {
        ask(file.readable ? journal::problemText(file.reading.problem) : Text(ui::import_unreadable), ui::import_caption,
            kBoxOk | kBoxIconExclamation);
        return;
    }
    const Text folder = diaryFolder(backend, program().runDirectory());
    if (!reachDiaryFolder(backend, program().runDirectory())) {
        ask(journal::filledIn(ui::diary_folder_missing, {folder}), ui::import_caption, kBoxOk | kBoxIconExclamation);
        return;
    }
    const Date undatedDay = file.fileDay ? file.fileDay : backend.today();
    const int undated = imports::undatedCount(file.reading);
    imports::Seal seal;
    if (sealImports.text() == ui::import_seal_on) seal = links_.vault.sealer();
    import_ = std::make_shared<journal::ImportRun>(journal::ImportRun{
        .notes = std::move(file.reading.notes),
        .writer = imports::NoteWriter(folder, undatedDay, std::move(seal)),
        .undatedDay = undatedDay,
        .undated = undated,
    });
    showImport();
    importNextBatch();
}

// The import goes on when the journal closes: its batches answer to a
// window that lives as long as the program.
void JournalWindow::importNextBatch() {
    Backend& backend = program().backend();
    backend.runInBackground([run = import_, &backend] { run->writeBatch(backend); }, links_.lasting,
                            [this] { importBatchWritten(); });
}

void JournalWindow::importBatchWritten() {
    // Locked meanwhile: the key goes with the lock, so an encrypted import
    // stops where it stands.
    if (import_->sealed() && !links_.vault.unlocked()) import_->stop(program().backend());
    if (import_->finished()) {
        importFinished();
        return;
    }
    if (loaded() && !marked()) showImport();
    importNextBatch();
}

void JournalWindow::showImport() {
    progressTrack.setVisible(import_ != nullptr);
    importButton.setEnabled(import_ == nullptr);
    if (import_) progressDone.setWidth(static_cast<int>(progressTrack.width() * import_->next / import_->notes.size()));
}

// Closed meanwhile, the journal says the count on the main window; its
// list shows the notes when it next opens.
void JournalWindow::importFinished() {
    const std::shared_ptr<journal::ImportRun> run = std::move(import_);
    Text summary = journal::filledIn(ui::import_done, {std::to_string(run->written)});
    if (run->undated > 0) summary += journal::filledIn(ui::import_undated, {std::to_string(run->undated), dateText(run->undatedDay)});
    if (run->stopped)
        summary += journal::filledIn(ui::import_stopped, {std::to_string(run->notes.size() - run->written)});
    if (!loaded() || marked()) {
        links_.tell(summary);
        return;
    }
    showImport();
    refresh();
    ask(summary, ui::import_caption, kBoxOk | (run->stopped ? kBoxIconExclamation : kBoxIconInformation));
}

// A sync service's conflict copy joins its note: both versions kept, the
// copy moved aside into `已合并` of the diary folder.
void JournalWindow::mergeChosen() {
    const std::vector<ListRow>& rows = 列表框1.rows();
    const int chosen = 列表框1.selectedRow();
    const auto entry = chosen < 0 || chosen >= static_cast<int>(rows.size())
                           ? index().entries().end()
                           : std::ranges::find_if(index().entries(), [&](const journal::EntryPointer& note) {
                                 return note->path == rows[chosen].key;
                             });
    if (entry == index().entries().end() || (*entry)->conflictOf.empty()) {
        showNotice(ui::merge_not_a_copy);
        return;
    }
    const Text movedTo = diaryFolder(program().backend(), program().runDirectory()) + Text(ui::merged_folder);
    switch (mergeConflictCopy(program().backend(), (*entry)->path, (*entry)->conflictOf, links_.vault, movedTo)) {
    case CopyMerge::Merged:
        showNotice(ui::merged_copy);
        break;
    case CopyMerge::Unreadable:
        showNotice(ui::merge_unreadable);
        break;
    case CopyMerge::Closed:
        showNotice(ui::merge_closed);
        break;
    case CopyMerge::NotWritten:
        showNotice(ui::merge_not_written);
        break;
    case CopyMerge::NotMoved:
        showNotice(ui::merge_not_moved);
        break;
    }
    refresh();
}

// The save dialog picks a folder by a name in it; nothing is written there.
void JournalWindow::chooseFolder() {
    DialogProperties& dialog = 通用对话框1.dialog();
    dialog.type = DialogType::Save;
    dialog.filter = ui::diary_folder_filter;
    dialog.initialFilter = 0;
    dialog.fileName = ui::diary_folder_name;
    dialog.initialDirectory = diaryFolder(program().backend(), program().runDirectory());
    const bool confirmed = showCommonDialog(通用对话框1) == 1;
    const Text folder = folderOf(dialog.fileName);
    dialog.fileName.clear();
    if (!confirmed || folder.empty() || !chooseDiaryFolder(program().backend(), program().runDirectory(), folder)) {
        showNotice(ui::diary_folder_not_chosen);
        return;
    }
    showNotice(ui::diary_folder_chosen);
    refresh();
}

}  // namespace inkmoss
