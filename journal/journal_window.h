#pragma once
#include <functional>
#include <memory>
#include <span>

#include "app/control.h"
#include "app/window.h"
#include "journal/index_keeper.h"
#include "journal/import_run.h"

namespace inkmoss {

class Vault;

// The diary as a whole: every note of the notes folder and its subfolders
// in a list, newest first by month, a search over what they say, a month
// calendar with the days written in bold, and the export of what is listed
// as one web page.
class JournalWindow : public Window {
public:
    struct Links {
        // Opens a note into the editor as its open button does.
        std::function<void(const Text& path)> openNote;
        // The window whose colours it wears.
        const Window& scheme;
        // Whose key opens the encrypted notes.
        const Vault& vault;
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
    Control 通用对话框1;
    Control sealAllButton;      // "全部加密"
    Control sealProgressBar;    // how far the run is, within its frame
    Control sealProgressFrame;
    Control mergeButton;
    Control importProgress;
    Control importProgressDone;
    Control sealImports;
    Control importButton;
    Control diaryFolderButton;

    void onCreated() override;
    void onFacePressed() override;
    void onActivated(bool active) override;
    bool onShortcut(char letter) override;
    bool onEnter() override;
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
    void searchChanged();
    void dayChosen();
    void showAll();
    void openChosen();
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
    void importFinished();
    void chooseFolder();
    void mergeChosen();

    Links links_;
    journal::IndexKeeper keeper_;
    // The import under way, between its batches on the worker.
    std::shared_ptr<journal::ImportRun> import_;
};

}  // namespace inkmoss
