#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <span>

#include "app/control.h"
#include "app/window.h"
#include "journal/index_keeper.h"
#include "journal/import_run.h"
#include "journal/journal_rows.h"

namespace inkmoss {

class Vault;

// The diary as a whole: every note of the notes folder and its subfolders
// in a list, newest first by month, a search over what they say, a month
// calendar with the days written in bold, the notes of this day in earlier
// years, a preview of the chosen note with the search's words marked, and
// the export of what is listed as one web page.
class JournalWindow : public Window {
public:
    struct Links {
        // Opens a note into the editor as its open button does.
        std::function<void(const Text& path)> openNote;
        // The window whose colours it wears.
        const Window& scheme;
        // Whose key opens the encrypted notes.
        const Vault& vault;
        // Ctrl+L: the diary locks.
        std::function<void()> lock;
        // A window that lives as long as the program: an import goes on
        // through it when the journal closes.
        Window& lasting;
        // Says a line where the user is while the journal is closed.
        std::function<void(const Text&)> tell;
        // The line about this day in earlier years, each time the notes
        // were looked at; empty when there are none.
        std::function<void(const Text&)> pastYearsFound;
    };
    JournalWindow(Program& program, Links links);

    Control 透明标签1;
    Control 超级按钮_关闭;
    Control 时钟1;
    Control 超级按钮_关闭9;
    Control 编辑框1;
    Control 超级按钮1;
    Control 超级按钮2;
    Control 列表框1;
    Control 月历1;
    Control 标签1;
    Control 透明标签2;
    Control pastHeading;  // "那年今日"
    Control pastYears;  // the notes of this day in earlier years
    Control preview;  // the chosen note, to read
    Control previewTimer;  // the preview's wait for a pause in the typing
    Control 通用对话框1;
    Control sealAllButton;      // "全部加密"
    Control mergeButton;
    Control progressTrack;  // how far "全部加密" or an import has come
    Control progressDone;
    Control sealImports;
    Control importButton;
    Control diaryFolderButton;

    void onCreated() override;
    void onFacePressed() override;
    void onActivated(bool active) override;
    bool onShortcut(char letter) override;
    bool onEnter() override;
    void onRowChosen(Control& list) override;
    void onDestroyed() override;

    // A note was saved or the folder may have changed: the list follows if
    // the window is open.
    void notesChanged();

    const journal::Index& index() const { return keeper_.index(); }

private:
    static std::span<const Row<JournalWindow>> layout();

    void close();
    void refresh();
    void showNotes();
    // The rows of the search and the day shown, and the preview of the
    // first: at once, or `typed`, once the typing pauses.
    void showFound(bool typed);
    void searchChanged();
    // The rest of a search the first screen did not finish, on a worker; a
    // newer search or listing cancels it, and its rows never follow newer ones.
    void searchRest(Text search, Date day, bool typed);
    void showListing(journal::Listing listing, bool typed);
    void previewFollows();
    void dayChosen();
    void showAll();
    void openChosen();
    void openPastYear();
    // Shows `note` in the preview, every match of the search's words marked;
    // none shows how to begin when the folder holds no note.
    void showPreview(const journal::EntryPointer& note);
    void showPastYears();
    // "那年今日" with the keyboard in it and its first note in the preview.
    void choosePastYear();
    journal::EntryPointer noteAt(const Control& list, int row) const;
    void exportListed();
    // "全部加密": the notes one at a time, each on a worker, the bar
    // stepping after each.
    struct SealRun;
    void sealAll();
    void sealNext(std::shared_ptr<SealRun> run);
    Date dayShown() const;
    void toggleSealImports();
    void importExport();
    void importNextBatch();
    void importBatchWritten();
    void importFinished();
    // The bar and the button as the import under way stands.
    void showImport();
    void chooseFolder();
    void mergeChosen();

    Links links_;
    journal::IndexKeeper keeper_;
    // The import under way, between its batches on the worker.
    std::shared_ptr<journal::ImportRun> import_;
    // The number of the newest listing: a search on a worker that is not
    // the newest stops, and its rows are dropped.
    std::shared_ptr<std::atomic<int>> newestListing_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace inkmoss
