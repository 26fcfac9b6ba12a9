// Locking again when the user goes away: the session's lock, the machine's
// sleep, ten minutes without input and the user's own command put the note
// behind the lock window, its words sealed and out of the text area, and
// the password brings everything back as it was.
#include "app/deployment.h"
#include <functional>
#include "tests/main_fixture.h"

namespace inkmoss {
namespace {

// The helpers work on the main window's 编辑框1 and on what the headless backend keeps for it.
// `locked()` reads only the vault, so a lock window closed by Escape still counts as locked.
class RelockTest : public MainFixture {
protected:
    Control& note() { return main().编辑框1; }
    // The static_cast is unchecked, so the peer behind note() must be a HeadlessControlPeer; the
    // tests read typed, undoText, wipes and view through it.
    HeadlessControlPeer& editPeer() { return static_cast<HeadlessControlPeer&>(*note().peer()); }
    bool locked() { return !program->vault().unlocked(); }
    // Types into the lock window's 编辑框2, presses Enter and runs the queued work. The main window
    // is shown only after the progress bar runs, so callers still advance 4500 ms before they look
    // at the note.
    void unlockAgain(std::string_view password = "pw") {
        backend->type(lock().编辑框2, password);
        backend->pressEnter();
        backend->runPending();
    }
};

TEST_F(RelockTest, GoingAwayForgetsTheWordsInTheWindowAndThePasswordBringsThemBackIntact) {
    backend->type(note(), "今天");
    // Caret, selection and scroll are set on the peer before the lock so the check after the
    // unlock can prove they come back unchanged.
    editPeer().view = {1, 2, 0};
    Look look = note().look();
    // A text colour of 0x0000FF is stored through setLook. The check after the unlock compares it
    // as an unsigned literal.
    look.text = 0x0000FF;
    note().setLook(look);
    main().onAway();

    EXPECT_TRUE(locked());
    EXPECT_FALSE(peer().shown) << "the note is out of sight";
    ASSERT_TRUE(lock().loaded());
    EXPECT_TRUE(backend->peerOf(lock()).shown);
    EXPECT_EQ(notice(), std::string(ui::locked_by_hand));
    // The draft is read back through unsealed, so it reached the disk sealed, and it holds the
    // words the text area lost.
    EXPECT_EQ(unsealed(fileBytes(ui::draft_file)), "今天") << "the draft went to disk first";
    EXPECT_EQ(editPeer().typed, "") << "nothing left to read in the hidden window";
    EXPECT_FALSE(editPeer().undoText) << "nor in its undo";
    // Exactly one wipe: the lock clears the edit peer once, not once per step.
    EXPECT_EQ(editPeer().wipes, 1);
    EXPECT_FALSE(note().enabled()) << "a window without the key takes no text";

    // A wrong password keeps the key away: the notice turns to wrong_password and the main window
    // stays hidden.
    unlockAgain("wrong");
    EXPECT_EQ(notice(), std::string(ui::wrong_password));
    EXPECT_FALSE(peer().shown);
    unlockAgain();
    // 4500 ms lets the unlock's bar run out and hand over. At 1000 ms the bar is still running, as
    // the next test shows.
    backend->advance(4500);
    EXPECT_TRUE(peer().shown);
    EXPECT_FALSE(lock().loaded()) << "the lock window goes with the hand-over";
    EXPECT_FALSE(locked());
    EXPECT_EQ(note().text(), "今天");
    EXPECT_TRUE(note().modified());
    EXPECT_TRUE(note().enabled());
    EXPECT_EQ(editPeer().view, (EditView{1, 2, 0})) << "caret, selection and scroll";
    EXPECT_EQ(note().look().text, 0x0000FFu);
    // An empty list of message boxes means the unlock brought the words back without offering the
    // draft.
    EXPECT_TRUE(backend->boxes.empty()) << "no draft is offered to a note that never left";
}

// Every way of locking says why on the lock window, and each locks the
// same way.
TEST_F(RelockTest, EachWayOfLockingSaysWhy) {
    // Each case gives a way of locking and the notice it must leave; only the idle case expects
    // locked_idle.
    const struct {
        const char* name;
        std::function<void()> lockIt;
        std::string_view said;
    } cases[] = {
        {"session or sleep", [this] { main().onAway(); }, ui::locked_by_hand},
        {"Ctrl+L", [this] { main().onShortcut('L'); }, ui::locked_by_hand},
        {"Ctrl+L in the journal",
         [this] {
             // Ctrl+L goes to the journal's window here, not the main window's, after the click on
             // 透明标签6.
             backend->click(main().透明标签6);
             program->journal().onShortcut('L');
         },
         ui::locked_by_hand},
        {"锁定 in the tray",
         [this] {
             // menuChoice is the item the fake tray menu returns when onTray(Menu) opens it.
             backend->menuChoice = trayItem(ui::menu_lock);
             main().onTray(TrayEvent::Menu);
         },
         ui::locked_by_hand},
        {"idle",
         [this] {
             // Advances one second at a time and stops at the first second the vault is locked. It
             // allows 15 seconds past kRelockMinutes before giving up, and the ASSERT then fails.
             for (int second = 0; second < deployment::kRelockMinutes * 60 + 15 && !locked(); ++second)
                 backend->advance(1000);
         },
         ui::locked_idle},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The case's name doubles as the note's text, so a wrong text after the unlock shows which
        // case failed.
        backend->type(note(), each.name);
        each.lockIt();
        ASSERT_TRUE(locked());
        EXPECT_EQ(editPeer().typed, "");
        EXPECT_EQ(notice(), std::string(each.said));
        unlockAgain();
        backend->advance(4500);
        EXPECT_EQ(note().text(), each.name);
        // Empties the note so the next case does not start from this one's words.
        backend->type(note(), "");
    }
}

// The unlock holds the key again while its bar runs; a lock then must not
// let the hand-over show the note without it.
TEST_F(RelockTest, ALockDuringTheUnlocksProgressStopsTheHandOver) {
    // The lock may reach the main window, the lock window or both. In "both" the comma operator
    // calls the lock window first.
    const struct {
        const char* name;
        std::function<void()> lockIt;
    } cases[] = {
        {"told to the main window", [this] { main().onAway(); }},
        {"told to the lock window", [this] { lock().onAway(); }},
        {"told to both", [this] { lock().onAway(), main().onAway(); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        backend->type(note(), "words");
        main().onAway();
        unlockAgain();
        // 1000 ms into the unlock's progress, with 外形框1 visible, the key is already held again. A
        // lock now must undo that before the hand-over would come.
        backend->advance(1000);
        ASSERT_TRUE(lock().外形框1.visible()) << "the bar runs";
        each.lockIt();
        // This goes past the point where the hand-over would have happened. The main window must
        // stay hidden and the lock window must be back at an empty 编辑框2.
        backend->advance(4500);
        EXPECT_TRUE(locked());
        EXPECT_FALSE(peer().shown) << "no main window without the key";
        ASSERT_TRUE(lock().loaded());
        EXPECT_TRUE(lock().编辑框2.visible()) << "the password is asked for again";
        EXPECT_FALSE(lock().外形框1.visible());
        EXPECT_EQ(lock().编辑框2.text(), "");
        unlockAgain();
        backend->advance(4500);
        EXPECT_TRUE(peer().shown);
        EXPECT_EQ(note().text(), "words") << "and the next password brings the words back";
    }
}

// On a first unlock the main window was never loaded. A lock during the bar must leave it unloaded
// and ask for the password again.
TEST_F(RelockTest, ALockDuringTheFirstUnlocksProgressAsksForThePasswordAgain) {
    restart();
    startAndUnlock();
    backend->advance(1000);
    lock().onAway();
    EXPECT_EQ(notice(), std::string(ui::locked_by_hand));
    backend->advance(4500);
    EXPECT_TRUE(locked());
    EXPECT_FALSE(main().loaded());
    EXPECT_TRUE(lock().编辑框2.visible());
}

// Where the draft cannot be written the words stay sealed in memory, and
// only then does 退出 ask before it lets them go.
TEST_F(RelockTest, WordsOnNoDiskAreKeptSealedAndExitAsksForThem) {
    // A directory made at the draft's path makes the draft's write fail, so the words can only
    // stay sealed in memory.
    std::filesystem::create_directories(hostPath(ui::draft_file));
    backend->type(note(), "nowhere else");
    main().onAway();
    EXPECT_EQ(editPeer().typed, "");

    backend->menuChoice = trayItem(ui::menu_exit);
    // 否 answers the unsaved question, so no quit is posted and exactly one box was shown.
    backend->answers = {kAnswerNo};
    main().onTray(TrayEvent::Menu);
    EXPECT_FALSE(backend->quitPosted) << "否 keeps the program";
    ASSERT_EQ(backend->boxes.size(), 1u);
    EXPECT_EQ(backend->boxes[0].text, ui::unsaved_question);
    backend->click(lock().超级按钮_关闭);
    EXPECT_FALSE(backend->quitPosted) << "the lock window's × asks too";

    // Once the draft can be written, the question goes with the need for it.
    std::filesystem::remove(hostPath(ui::draft_file));
    backend->menuChoice = trayItem(ui::menu_exit);
    main().onTray(TrayEvent::Menu);
    EXPECT_TRUE(backend->quitPosted);
    EXPECT_EQ(backend->boxes.size(), 2u);
    EXPECT_EQ(unsealed(fileBytes(ui::draft_file)), "nowhere else");
}

// A lock that comes while a dialog or a question is open ends it, and
// nothing after it writes, opens or shows anything: the text area is empty
// by then, and a save would write that emptiness, or the note in plain text.
TEST_F(RelockTest, ALockWhileADialogIsOpenEndsItAndNothingFollows) {
    putFile("\\other.rjb", "other note");
    putFile("\\taken.TXT", "already there");
    const struct {
        const char* name;
        std::function<void()> open;
        // untouched names a file the lock must leave alone. answeredFirst feeds
        // backend->answersFirst in the cases confirmed as the lock came.
        const char* untouched;  // a file that must stay as it was, or be missing
        bool answeredFirst = false;
    } cases[] = {
        {"the save dialog", [this] {
             backend->fileAnswers.push_back(dir.string() + "\\saved");
             backend->click(main().超级按钮_关闭5);
         }, "\\saved.TXT"},
        {"the save dialog confirmed as the lock came", [this] {
             backend->fileAnswers.push_back(dir.string() + "\\saved");
             backend->click(main().超级按钮_关闭5);
         }, "\\saved.TXT", true},
        {"the open dialog confirmed as the lock came", [this] {
             backend->fileAnswers.push_back(dir.string() + "\\other.rjb");
             backend->click(main().超级按钮_关闭2);
         }, "\\other.rjb", true},
        {"the question about a longer name", [this] {
             backend->fileAnswers.push_back(dir.string() + "\\taken");
             backend->answers = {kAnswerYes};
             backend->click(main().超级按钮_关闭5);
         }, "\\taken.TXT"},
        {"the open dialog", [this] {
             backend->fileAnswers.push_back(dir.string() + "\\other.rjb");
             backend->click(main().超级按钮_关闭2);
         }, "\\other.rjb"},
        {"the font dialog", [this] {
             backend->fontAnswers.push_back(FontChoice{});
             backend->click(main().超级按钮_关闭4);
         }, "\\saved.TXT"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        backend->type(note(), "typed");
        const Look look = note().look();
        // The count of ended dialogs is taken before the dialog opens; the lock must end exactly
        // one.
        const int ended = backend->dialogsEnded;
        // whileModal runs the lock while the dialog is open, the way a session lock would arrive
        // mid-dialog.
        backend->whileModal = [this] { main().onAway(); };
        backend->answersFirst = each.answeredFirst;
        each.open();
        backend->answersFirst = false;
        // Leftover answers are dropped so a path this case's ended dialog did not take cannot
        // answer the next case's dialog.
        backend->fileAnswers.clear();
        EXPECT_EQ(backend->dialogsEnded, ended + 1) << "the lock ended the dialog";
        EXPECT_TRUE(locked());
        EXPECT_FALSE(peer().shown);
        EXPECT_EQ(editPeer().typed, "");
        // This fails only when the file exists and is empty. A missing file gives nullopt and
        // passes, and so does the file's earlier content; an empty write from the wiped text area
        // fails.
        EXPECT_NE(fileBytes(each.untouched), std::optional<std::string>("")) << "nothing written";
        // The look is unchanged, so the font dialog's FontChoice{} was not applied after the lock.
        EXPECT_EQ(note().look(), look);
        unlockAgain();
        backend->advance(4500);
        EXPECT_EQ(note().text(), "typed") << "the note as it was";
    }
    // After every case the two files put there first still hold their exact bytes.
    EXPECT_EQ(fileBytes("\\taken.TXT"), "already there");
    EXPECT_EQ(fileBytes("\\other.rjb"), "other note");
}

// Escape unloads the lock window while the vault stays locked. Both a double click on the icon and
// the show item bring back the lock window, never the note.
TEST_F(RelockTest, WhileLockedTheTrayShowsTheLockWindowAndNeverTheNote) {
    main().onAway();
    backend->pressEscape(lock());
    ASSERT_FALSE(lock().loaded());
    main().onTray(TrayEvent::DoubleClick);
    EXPECT_TRUE(lock().loaded()) << "a double click on the icon";
    EXPECT_FALSE(peer().shown);
    backend->pressEscape(lock());
    backend->menuChoice = trayItem(ui::menu_show);
    main().onTray(TrayEvent::Menu);
    EXPECT_TRUE(lock().loaded());
    EXPECT_FALSE(peer().shown);
}

// The journal lists the notes by their first lines and opens any of them in
// the editor: it is the diary as much as the note is.
TEST_F(RelockTest, GoingAwayClosesTheJournalAndWhileLockedTheTrayOpensTheLockWindowInstead) {
    // A note in notes_folder gives the journal a first line to list before the lock.
    putFile(Text(ui::notes_folder) + "\\2026-12-13.rjb", "secret first line");
    backend->menuChoice = trayItem(ui::menu_journal);
    main().onTray(TrayEvent::Menu);
    ASSERT_TRUE(program->journal().loaded());
    main().onAway();
    // The journal is checked after runPending, so its closing may come from queued work.
    backend->runPending();
    EXPECT_FALSE(program->journal().loaded());

    backend->pressEscape(lock());
    backend->menuChoice = trayItem(ui::menu_journal);
    main().onTray(TrayEvent::Menu);
    EXPECT_FALSE(program->journal().loaded()) << "nothing of the diary while locked";
    EXPECT_TRUE(lock().loaded());
    EXPECT_FALSE(peer().shown);

    unlockAgain();
    backend->advance(4500);
    backend->menuChoice = trayItem(ui::menu_journal);
    main().onTray(TrayEvent::Menu);
    EXPECT_TRUE(program->journal().loaded()) << "and all of it again after the password";
}

// Typing once a minute for twice the relock time keeps the vault open. After the last input, one
// second short of kRelockMinutes it is still open; 29 seconds past that point it is locked.
TEST_F(RelockTest, TenMinutesWithoutInputLockButInputKeepsItOpen) {
    const int minutes = deployment::kRelockMinutes;
    for (int minute = 0; minute < 2 * minutes; ++minute) {
        backend->advance(60000);
        backend->type(note(), "still here " + std::to_string(minute));
    }
    EXPECT_FALSE(locked());
    backend->advance(minutes * 60000 - 1000);
    EXPECT_FALSE(locked());
    backend->advance(30000);
    EXPECT_TRUE(locked());
    EXPECT_TRUE(lock().loaded());
}

// The lock window's × posts a quit but keeps the draft. On the next start, kAnswerYes takes the
// offered draft and the note comes back.
TEST_F(RelockTest, EndingFromTheLockedWindowKeepsTheDraftForTheNextStart) {
    backend->type(note(), "unsaved");
    main().onAway();
    backend->click(lock().超级按钮_关闭);
    EXPECT_TRUE(backend->quitPosted);
    restart();
    backend->answers = {kAnswerYes};
    startAndUnlock();
    backend->advance(4500);
    EXPECT_EQ(note().text(), "unsaved");
}

// Exit from the tray while locked posts a quit with no box at all, and the sealed draft holds the
// note.
TEST_F(RelockTest, ExitFromTheTrayWhileLockedAsksNothingAndKeepsTheDraft) {
    backend->type(note(), "unsaved");
    main().onAway();
    backend->menuChoice = trayItem(ui::menu_exit);
    main().onTray(TrayEvent::Menu);
    EXPECT_TRUE(backend->quitPosted);
    EXPECT_TRUE(backend->boxes.empty()) << "nobody may answer for the note while it is locked";
    EXPECT_EQ(unsealed(fileBytes(ui::draft_file)), "unsaved");
}

}  // namespace
}  // namespace inkmoss
