// Locking again when the user goes away: the session's lock, the machine's
// sleep and ten minutes without input hide the note behind the lock window,
// and the password brings everything back as it was.
#include "app/deployment.h"
#include "tests/main_fixture.h"

namespace inkmoss {
namespace {

class RelockTest : public MainFixture {
protected:
    Control& note() { return main().编辑框1; }
    bool locked() { return !program->vault().unlocked(); }
    void unlockAgain(std::string_view password = "pw") {
        backend->type(lock().编辑框2, password);
        backend->pressEnter();
        backend->runPending();
    }
};

TEST_F(RelockTest, GoingAwayHidesTheNoteBehindTheLockWindowAndThePasswordBringsItBackIntact) {
    backend->type(note(), "今天");
    Look look = note().look();
    look.text = 0x0000FF;
    note().setLook(look);
    main().onAway();

    EXPECT_TRUE(locked());
    EXPECT_FALSE(peer().shown) << "the note is out of sight";
    ASSERT_TRUE(lock().loaded());
    EXPECT_TRUE(backend->peerOf(lock()).shown);
    EXPECT_EQ(unsealed(fileBytes(ui::draft_file)), "今天") << "the draft went to disk first";

    unlockAgain("wrong");
    EXPECT_EQ(notice(), std::string(ui::wrong_password));
    EXPECT_FALSE(peer().shown);
    unlockAgain();
    backend->advance(4500);
    EXPECT_TRUE(peer().shown);
    EXPECT_FALSE(lock().loaded()) << "the lock window goes with the hand-over";
    EXPECT_FALSE(locked());
    EXPECT_EQ(note().text(), "今天");
    EXPECT_TRUE(note().modified());
    EXPECT_EQ(note().look().text, 0x0000FFu);
    EXPECT_TRUE(backend->boxes.empty()) << "no draft is offered to a note that never left";
}

TEST_F(RelockTest, WhileLockedTheTrayShowsTheLockWindowAndNeverTheNote) {
    main().onAway();
    backend->pressEscape(lock());
    ASSERT_FALSE(lock().loaded());
    main().onTray(TrayEvent::DoubleClick);
    EXPECT_TRUE(lock().loaded()) << "a double click on the icon";
    EXPECT_FALSE(peer().shown);
    backend->pressEscape(lock());
    backend->menuChoice = 2;  // 显示窗口
    main().onTray(TrayEvent::Menu);
    EXPECT_TRUE(lock().loaded());
    EXPECT_FALSE(peer().shown);
}

// The journal lists the notes by their first lines and opens any of them in
// the editor: it is the diary as much as the note is.
TEST_F(RelockTest, GoingAwayClosesTheJournalAndWhileLockedTheTrayOpensTheLockWindowInstead) {
    putFile(Text(ui::notes_folder) + "\\2026-12-13.rjb", "secret first line");
    backend->menuChoice = 3;  // 日记本
    main().onTray(TrayEvent::Menu);
    ASSERT_TRUE(program->journal().loaded());
    main().onAway();
    backend->runPending();
    EXPECT_FALSE(program->journal().loaded());

    backend->pressEscape(lock());
    backend->menuChoice = 3;
    main().onTray(TrayEvent::Menu);
    EXPECT_FALSE(program->journal().loaded()) << "nothing of the diary while locked";
    EXPECT_TRUE(lock().loaded());
    EXPECT_FALSE(peer().shown);

    unlockAgain();
    backend->advance(4500);
    backend->menuChoice = 3;
    main().onTray(TrayEvent::Menu);
    EXPECT_TRUE(program->journal().loaded()) << "and all of it again after the password";
}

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

TEST_F(RelockTest, ExitFromTheTrayWhileLockedAsksNothingAndKeepsTheDraft) {
    backend->type(note(), "unsaved");
    main().onAway();
    backend->menuChoice = 1;  // 退出
    main().onTray(TrayEvent::Menu);
    EXPECT_TRUE(backend->quitPosted);
    EXPECT_TRUE(backend->boxes.empty()) << "nobody may answer for the note while it is locked";
    EXPECT_EQ(unsealed(fileBytes(ui::draft_file)), "unsaved");
}

}  // namespace
}  // namespace inkmoss
