#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "app/control.h"
#include "app/window.h"
#include "editor/drafts.h"
#include "documents/note_documents.h"
#include "vault/vault.h"

namespace inkmoss {

// The note editor: the text area, the tool column, the title line and the
// notification-area icon that brings it back.
class MainWindow : public Window {
public:
    // The windows it takes over from and opens.
    struct Siblings {
        Window& lock;
        Window& skins;
        Window& about;
        Window& journal;
        Window& changePassword;
        // A note was saved: whatever lists the notes looks again.
        std::function<void()> noteSaved;
        // The diary locked: whatever holds a password goes.
        std::function<void()> locked;
        // The status bar's line about this day in earlier years, from the
        // listing of the notes folder; empty when there are none. Runs on a
        // worker: it may use only the backend's thread-safe calls.
        std::function<Text(Backend& backend, const Text& folder, Date today)> pastYearsLine;
    };
    MainWindow(Program& program, Siblings siblings, Vault& vault);

    static constexpr std::string_view kTrayTip = "Inkmoss";

    Control todayLabel;  // "今天": today's note, under the time
    Control pastLine;  // the status bar: "那年今日：…", opens the journal there
    Control pastTimer;  // looks at the earlier years once shown, then at each new day
    Control 透明标签6;  // "日记本": opens the journal
    Control 透明标签5;  // the version, bottom left
    Control 透明标签3;  // the banner
    Control 透明标签2;  // "关于软件": opens the about window
    Control 透明标签1;  // "推广": opens the promotion page
    Control 时钟1;  // hides the notice
    Control 时钟2;  // keeps the draft once the typing pauses
    Control 时钟3;  // keeps the draft while the typing goes on
    Control 时钟4;  // looks for a user gone idle, to lock
    Control 超级按钮_关闭9;  // the notice
    Control 超级按钮_关闭7;  // "A": opens the skin window
    Control 超级按钮_关闭4;  // "T": the note's font and text colour
    Control 超文本浏览框1;  // the hidden web view that plays the radio
    Control 超级按钮_关闭8;  // the music switch
    Control 超级按钮_关闭6;  // "≡": saves as .RJB
    Control 编辑框1;  // the note
    Control 超级按钮_关闭5;  // "≡Txt": saves as .TXT
    Control 编辑框2;  // hidden: the note's document, opened or saved; empty for a new note
    Control 标签1;  // hidden: the encoding the open document came in
    Control 通用对话框1;  // the open, save and font dialogs
    Control 超级按钮_关闭3;  // "-": clears the note
    Control 超级按钮_关闭2;  // "+": opens a document
    Control 透明标签4;  // the title line
    Control 超级按钮_关闭1;  // "-": minimises
    Control 超级按钮_关闭;  // "×": minimises too

    void onCreated() override;
    bool readyToShow() const override;
    void onFacePressed() override;
    void onTray(TrayEvent event) override;
    bool mayClose() override;
    bool onShortcut(char letter) override;
    void onSessionEnding() override;
    void onAway() override;
    bool readyToShowAgain() override;

    struct MenuItem {
        std::string_view text;
        void (MainWindow::*selected)();
    };
    // The hidden top-level menu 托盘, shown only as the tray's pop-up menu.
    static std::span<const MenuItem> 托盘();

    // Opens the document at `path` into the text area as "+" does once its
    // dialog has been confirmed with that path. `opened` runs once the note
    // is in: at once, or, for a note written under another password, once
    // that password's derivation has come back from its worker. Nothing runs
    // when the note is refused, or when a lock or a newer open comes first.
    void openNoteFile(const Text& path, std::function<void()> opened = {});
    // "锁定" and Ctrl+L, here or in another window: the diary locks now.
    void lockByHand();
    // The status bar's line about this day in earlier years, hidden when empty.
    void showPastYears(const Text& line);

private:
    static std::span<const Row<MainWindow>> layout();

    void minimise();
    void openAbout();
    void openJournal();
    // The journal at its "那年今日", as the status bar's line and Ctrl+Y open it.
    void openPastYears();
    // The line is looked up once the window is on the screen, on a worker,
    // and again whenever the day has changed.
    void lookAtPastYearsSoon();
    void lookAtPastYears();
    void openChangePassword();
    void openPromotion();
    void exitProgram();
    void showCentred();
    // The note behind the lock window until the password brings it back;
    // `reason` is what the lock window tells.
    void lockAway(std::string_view reason);
    // The note's words sealed with the key, out of the text area; whether
    // they are. And back again.
    bool putAway(std::string_view reason);
    void bringBack();
    // While locked: whether what was typed is on disk, writing the sealed
    // note as the draft if it is not yet.
    bool awayOnDisk();
    void draftFailed();
    void checkAway();
    void showLock();
    void offerDraft();
    void askAboutDraft(Text& draft);
    void takeTheLocksPlace();
    void noteChanged();
    void keepDraft();
    void openNote();
    // The opened note's text goes into the text area, as the open of `path` read it.
    void showOpened(const Text& path, const DiskState& state, const NoteText& note, const Text& text);
    void clearNote();
    // An empty new note, the changed one set aside as "-" sets it.
    void startNewNote();
    void openToday();
    void addTimeLine();
    bool holdsToday(Date today) const;
    void saveRjb();
    void saveTxt();
    void saveAs(std::string_view extension, std::string_view savedNotice);
    void write(const Text& target, std::string_view extension, std::string_view savedNotice);
    enum class Settled { Write, Merge, Stop, SaveElsewhere };
    // For a merge, `theirs` gets the other machine's version.
    Settled settleChangesMadeElsewhere(const Text& target, NoteText& theirs);
    // The path the user confirmed for the save, asked again after a "否" to
    // replacing a file; nothing when cancelled or refused. An encrypted save
    // turns the extension and notice into its own.
    std::optional<Text> chooseSaveTarget(std::string_view& extension, std::string_view& savedNotice);
    int preselectedType(std::string_view extension) const;
    void rememberType(int type);
    bool mayWritePlain(bool sealed);
    // Hands the note's text of an opened document to `use`: at once, or for
    // an encrypted one written under another password, once the password
    // asked for has opened it on a worker. The window goes on meanwhile.
    // `use` never runs when the note is refused (a notice says why), nor
    // when the answer comes after a lock or after another note was asked
    // for: that answer is wiped unused.
    void withTextOf(const NoteText& note, std::function<void(const Text&)> use);
    void derived(int ask, Vault::Opened opened, const std::function<void(const Text&)>& use);
    void chooseFont();
    void openSkins();
    void switchMusic();

    Siblings siblings_;
    Vault& vault_;
    Drafts drafts_;
    // The file the text came from or went to last, as it was then.
    SeenNote seen_;
    // The note while the diary is locked: never in the text area, where any
    // program on the desktop could read it, but sealed with the key of the
    // unlock that the next unlock brings back.
    struct Away {
        std::string sealed;
        EditView view;
        bool modified = false;
        bool onDisk = false;  // the draft holds it
        std::string_view reason;
    };
    std::optional<Away> away_;
    // The draft question of the unlock was cut short by a lock: the next
    // unlock asks it again.
    bool draftUnanswered_ = false;
    // The note came from an encrypted document, or was saved as one.
    bool cameSealed_ = false;
    // The type of the last save of a new note, as the settings keep it.
    int lastType_ = 0;
    // Counts the notes asked for, and the locks: a derivation that comes
    // back after either is no longer awaited.
    int asks_ = 0;
    // Derivations of other passwords' notes not yet come back; the wait
    // cursor shows while there are any.
    int deriving_ = 0;
    // The day the status bar's line was last looked up for.
    Date pastDay_;
};

}  // namespace inkmoss
