#pragma once
#include <functional>
#include <span>

#include "app/control.h"
#include "app/window.h"
#include "journal/index_keeper.h"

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
        // Ctrl+L: the diary locks.
        std::function<void()> lock;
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
    Date dayShown() const;

    Links links_;
    journal::IndexKeeper keeper_;
};

}  // namespace inkmoss
