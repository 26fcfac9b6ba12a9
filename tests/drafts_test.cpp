// The draft: the changed note kept beside the settings on the virtual clock,
// removed, set aside and offered back after the next unlock, with the files
// real and their failures injected.
#include "app/files.h"
#include "tests/main_fixture.h"

namespace inkmoss {
namespace {

// 今天下雨了, CR LF, an emoji (four bytes), CR LF, 明天见.
const std::string kNote = "\xBD\xF1\xCC\xEC\xCF\xC2\xD3\xEA\xC1\xCB\r\n\x94\x39\xFC\x36\r\n\xC3\xF7\xCC\xEC\xBC\xFB";

class DraftTest : public MainFixture {
protected:
    // Every program of a test runs on one machine: a claim of one is seen by
    // the others while it runs.
    void SetUp() override {
        // The same claims set is handed to every backend of a test, so a second program sees the
        // first's claim.
        backend->claims = machine;
        MainFixture::SetUp();
    }
    void restartOnMachine() {
        restart();
        backend->claims = machine;
    }
    // 编辑框1 of the main window is the control the tests type the note into and read it from.
    Control& note() { return main().编辑框1; }
    // Both read the file and unseal it, giving nullopt where the tests expect no file.
    std::optional<std::string> draft() { return unsealed(fileBytes(ui::draft_file)); }
    std::optional<std::string> oldDraft() { return unsealed(fileBytes(ui::draft_old_file)); }
    // A host path joined with a backslash, in the form the queued file dialog answers use.
    Text path(std::string_view tail) const { return dir.string() + "\\" + Text(tail); }

    // The program ends without a word, as by a kill or a power cut, and is
    // started and unlocked again; the recovery question gets `answers`.
    void rerun(std::deque<int> answers = {}) {
        // After restart, the shared claims set is handed over again.
        restartOnMachine();
        backend->answers = std::move(answers);
        startAndUnlock();
        // 4500 ms after the unlock is when the main window and any draft question come.
        // TheQuestionComesAfterTheUnlock shows nothing at 4499.
        backend->advance(4500);
        ASSERT_TRUE(main().loaded());
    }
    // Only the draft question counts; the other boxes on record, such as the unsaved question, do
    // not.
    std::vector<MessageBoxCall> questions() const {
        std::vector<MessageBoxCall> found;
        for (const MessageBoxCall& box : backend->boxes)
            if (box.text == ui::draft_question) found.push_back(box);
        return found;
    }

public:
    // For the tables of cases.
    void saveAs(const Text& name) {
        // The path is queued before the click that consumes it. The click makes the program save
        // under that path.
        backend->fileAnswers.push_back(path(name));
        backend->click(main().超级按钮_关闭6);
    }
    void openDocument(const Text& name) {
        backend->fileAnswers.push_back(path(name));
        backend->click(main().超级按钮_关闭2);
    }
    // True if the temporary file a draft write goes through is still there afterwards.
    bool strayTemporaryFile() const { return std::filesystem::exists(hostPath(temporaryFor(Text(ui::draft_file)))); }

    // A shared_ptr, so a second HeadlessBackend in the same test can share it.
    std::shared_ptr<std::set<Text>> machine = std::make_shared<std::set<Text>>();
};

struct TimingCase {
    const char* what;
    std::vector<int> changes;  // when the user changes the note, in ms
    std::vector<int> writes;   // when a draft write begins
};

// Worked timing for the last case: a change every second keeps renewing the 2 s wait, so only the
// 30 s limit forces writes. They come at 30500 (500 + 30000) and 60500, and the last change at
// 64500 is written at 66500.
TEST_F(DraftTest, TheDraftFollowsTwoSecondsAfterTheLastChangeAndAtLeastEveryThirtySeconds) {
    std::vector<int> everySecond;
    for (int at = 500; at <= 64500; at += 1000) everySecond.push_back(at);
    const TimingCase cases[] = {
        {"one change", {0}, {2000}},
        {"a change within the wait renews it", {0, 1500, 3000}, {5000}},
        {"two changes apart", {0, 2500}, {2000, 4500}},
        {"changes that go on", everySecond, {30500, 60500, 66500}},
    };
    for (const TimingCase& c : cases) {
        rerun();
        const std::int64_t start = backend->now();
        std::vector<int> writes;
        std::size_t next = 0;
        for (int at = 0; at <= 70000; at += 100) {
            // Advancing to start + at, not by a fixed step, keeps the 100 ms grid exact against
            // the clock.
            backend->advance(static_cast<int>(start + at - backend->now()));
            if (next < c.changes.size() && c.changes[next] == at)
                backend->type(note(), kNote + std::to_string(next++));
            // A write counts at the first step where the background write counter has grown.
            if (backend->backgroundWrites > static_cast<int>(writes.size())) writes.push_back(at);
        }
        EXPECT_EQ(writes, c.writes) << c.what;
        EXPECT_EQ(draft(), kNote + std::to_string(c.changes.size() - 1)) << c.what;
    }
}

TEST_F(DraftTest, TheDraftHoldsExactlyWhatASaveWritesInAFolderMadeWhenMissing) {
    // Removing the settings folder shows the draft write creates it.
    std::filesystem::remove_all(hostPath(ui::settings_folder));
    backend->type(note(), kNote);
    backend->advance(1999);
    EXPECT_EQ(draft(), std::nullopt);
    backend->advance(1);
    EXPECT_EQ(draft(), kNote);
    EXPECT_FALSE(strayTemporaryFile());
    backend->fileAnswers.push_back(path("copy"));
    // Saving through 超级按钮_关闭5 writes copy.TXT with exactly the note's bytes and removes the draft.
    backend->click(main().超级按钮_关闭5);
    EXPECT_EQ(fileBytes("\\copy.TXT"), kNote);
    EXPECT_EQ(draft(), std::nullopt) << "saved: the draft has done its work";
}

TEST_F(DraftTest, TheProgramsOwnWritesAreNoChange) {
    // Opening a file and clicking 超级按钮_关闭3 both replace the text. Neither starts a draft write,
    // even over a minute.
    putFile("\\a.rjb", "document");
    openDocument("a.rjb");
    backend->click(main().超级按钮_关闭3);
    backend->advance(60000);
    EXPECT_EQ(backend->backgroundWrites, 0);
    EXPECT_EQ(draft(), std::nullopt);
}

TEST_F(DraftTest, AnUndoIsAChangeToo) {
    backend->type(note(), "first");
    backend->click(main().超级按钮_关闭3);
    backend->advance(5000);
    EXPECT_EQ(draft(), std::nullopt) << "a clear lets the draft go";
    // The undo brings back "first", and the draft timer treats it as typing.
    backend->undo(note());
    backend->advance(2000);
    EXPECT_EQ(draft(), "first");
}

TEST_F(DraftTest, ASavedNoteHasNoDraftAndAFailedSaveKeepsIt) {
    backend->type(note(), "text");
    backend->advance(2000);
    ASSERT_EQ(draft(), "text");
    // A missing folder: the save fails.
    saveAs("missing\\x");
    EXPECT_EQ(mainNotice(), ui::save_failed);
    EXPECT_EQ(draft(), "text");

    // A change not yet kept, then a save: the timers find nothing to write.
    backend->type(note(), "text and more");
    // The save comes before the 2 s wait ends, so the pending timers find the note saved and write
    // nothing.
    saveAs("x");
    EXPECT_EQ(draft(), std::nullopt);
    backend->advance(60000);
    EXPECT_EQ(draft(), std::nullopt);
    rerun();
    EXPECT_TRUE(questions().empty());
}

TEST_F(DraftTest, ASaveWaitsForTheWriteUnderWaySoTheDraftDoesNotComeBack) {
    // A write now takes 500 ms of virtual time, so at 2000 one is running when the save comes. The
    // save returns only once that write has ended and the draft is gone.
    backend->backgroundWriteMs = 500;
    backend->type(note(), "text");
    backend->advance(2000);
    ASSERT_TRUE(backend->backgroundWriteRunning());
    saveAs("x");
    EXPECT_FALSE(backend->backgroundWriteRunning());
    backend->advance(1000);
    EXPECT_EQ(draft(), std::nullopt);
}

// How the user lets a changed note go; each sets its draft aside as 草稿.old.
struct LetGoCase {
    // `act` lets the note go. `ended` marks the ways that end the program.
    const char* what;
    std::function<void(DraftTest&, HeadlessBackend&, MainWindow&)> act;
    bool ended;
};

TEST_F(DraftTest, EveryWayOfLettingAChangedNoteGoSetsItsNewestTextAside) {
    const LetGoCase cases[] = {
        {"Esc and Yes", [](DraftTest&, HeadlessBackend& b, MainWindow& m) { b.answers = {kAnswerYes}, b.pressEscape(m); },
         false},
        {"退出 and Yes",
         [](DraftTest&, HeadlessBackend& b, MainWindow& m) { b.answers = {kAnswerYes}, b.menuChoice = trayItem(ui::menu_exit), m.onTray(TrayEvent::Menu); },
         true},
        {"clear", [](DraftTest&, HeadlessBackend& b, MainWindow& m) { b.click(m.超级按钮_关闭3); }, false},
        {"open", [](DraftTest& t, HeadlessBackend&, MainWindow&) { t.openDocument("a.rjb"); }, false},
    };
    for (const LetGoCase& c : cases) {
        rerun();
        // An older set-aside draft is there each time, to show it is replaced.
        putSealed(ui::draft_old_file, "an older one");
        putFile("\\a.rjb", "document");
        backend->type(note(), "kept");
        backend->advance(2000);
        ASSERT_EQ(draft(), "kept");
        // Typed after the last write: still part of what the user lets go.
        backend->type(note(), "kept and newer");
        c.act(*this, *backend, main());
        if (c.ended) {
            EXPECT_TRUE(backend->quitPosted) << c.what;
            EXPECT_FALSE(main().loaded()) << c.what;
        }
        EXPECT_EQ(oldDraft(), "kept and newer") << c.what;
        EXPECT_EQ(draft(), std::nullopt) << c.what;
        if (c.ended) continue;
        backend->advance(60000);
        EXPECT_EQ(draft(), std::nullopt) << c.what << ": nothing is left to keep";
    }
}

// Emptied text does not replace the older set-aside draft, although the current draft is removed.
TEST_F(DraftTest, AnEmptiedNoteLetGoLeavesTheOlderDraftAside) {
    putSealed(ui::draft_old_file, "an older one");
    backend->type(note(), "words");
    backend->advance(2000);
    backend->type(note(), "");
    backend->answers = {kAnswerYes};
    backend->pressEscape(main());
    EXPECT_FALSE(main().loaded());
    EXPECT_EQ(oldDraft(), "an older one");
    EXPECT_EQ(draft(), std::nullopt);
}

TEST_F(DraftTest, AClearOrOpenOfUnchangedTextTouchesNoDraft) {
    putSealed(ui::draft_old_file, "an older one");
    putFile("\\a.rjb", "document");
    backend->type(note(), "text");
    // After the save the text is unchanged, so the following clear, open and clear set nothing
    // aside.
    saveAs("x");
    backend->click(main().超级按钮_关闭3);
    openDocument("a.rjb");
    backend->click(main().超级按钮_关闭3);
    EXPECT_EQ(oldDraft(), "an older one");
    EXPECT_EQ(draft(), std::nullopt);

    backend->type(note(), "unsaved");
    // Answering No keeps the program running and its note, so the set-aside draft stays the older
    // one.
    backend->answers = {kAnswerNo};
    backend->pressEscape(main());
    EXPECT_TRUE(main().loaded());
    EXPECT_EQ(oldDraft(), "an older one") << "No keeps the note and its draft";
}

TEST_F(DraftTest, AnOpenOverChangedTextIsUndoneByControlZ) {
    putFile("\\a.rjb", "document");
    backend->type(note(), kNote);
    openDocument("a.rjb");
    // The open replaces the text but sets the typed note aside first.
    EXPECT_EQ(note().text(), "document");
    EXPECT_FALSE(note().modified());
    EXPECT_EQ(mainNotice(), ui::loaded);
    EXPECT_EQ(oldDraft(), kNote);
    backend->undo(note());
    EXPECT_EQ(note().text(), kNote);
    EXPECT_TRUE(note().modified()) << "the note is back: Esc must ask again";
    // The undone note is written as the draft 2 s later, like any change.
    backend->advance(2000);
    EXPECT_EQ(draft(), kNote);
}

TEST_F(DraftTest, TheQuestionComesAfterTheUnlockAndNeverBefore) {
    putSealed(ui::draft_file, kNote);
    restartOnMachine();
    backend->answers = {kAnswerYes};
    bool ownerActive = false;
    // Runs while the box is up. It records whether the main window was loaded and active under the
    // box, then runs what was posted.
    backend->whileModal = [&] {
        ownerActive = main().loaded() && backend->peerOf(main()).active;
        // The box's own loop runs what was posted: the lock window goes.
        backend->runPending();
    };
    start();
    backend->advance(10000);
    // A wrong password shows no box, so nothing of the diary shows before the right one.
    backend->type(lock().编辑框2, "wrong");
    backend->click(lock().超级按钮1);
    backend->runPending();
    EXPECT_TRUE(backend->boxes.empty()) << "nothing of the diary shows before the password";
    backend->type(lock().编辑框2, "pw");
    backend->click(lock().超级按钮1);
    backend->runPending();
    backend->advance(4499);
    EXPECT_TRUE(backend->boxes.empty());
    backend->advance(1);

    ASSERT_EQ(backend->boxes.size(), 1u);
    const MessageBoxCall& box = backend->boxes[0];
    EXPECT_EQ(box.text, ui::draft_question);
    EXPECT_EQ(box.caption, ui::info_caption);
    // The low four bits of the style select the button set.
    EXPECT_EQ(box.style & 0xF, kBoxYesNo);
    EXPECT_EQ(box.owner, &main());
    EXPECT_NE(box.style & kBoxSetForeground, 0u) << "it takes the keyboard";
    EXPECT_TRUE(ownerActive) << "from the main window, active behind it";
    EXPECT_EQ(box.windowsShown, 1) << "the main window stands behind its question, the lock window is gone";
    EXPECT_TRUE(backend->peerOf(main()).shown);

    EXPECT_EQ(note().text(), kNote);
    EXPECT_TRUE(note().modified());
    EXPECT_EQ(mainNotice(), ui::draft_restored);
    backend->advance(60000);
    // The restored text equals the draft file, so no write follows.
    EXPECT_EQ(backend->backgroundWrites, 0) << "the draft on disk is the note already";
    EXPECT_EQ(draft(), kNote);
    backend->answers = {kAnswerNo};
    backend->pressEscape(main());
    ASSERT_EQ(backend->boxes.size(), 2u);
    EXPECT_EQ(backend->boxes[1].text, ui::unsaved_question) << "a restored note is an unsaved one";
}

// The diary locked while the draft's question waited at the unlock (the
// session locked, the machine slept): the lock window stands alone, the
// draft stays for the next unlock, which asks again and brings it back.
TEST_F(DraftTest, ALockWhileTheQuestionWaitsLeavesTheLockWindowAloneAndTheDraftForNextTime) {
    putSealed(ui::draft_file, kNote);
    restartOnMachine();
    // While the question waits, the posted work runs and then the diary locks, as a session lock
    // or sleep would.
    backend->whileModal = [&] {
        backend->runPending();
        main().onAway();
    };
    start();
    backend->type(lock().编辑框2, "pw");
    backend->click(lock().超级按钮1);
    backend->runPending();
    backend->advance(4500);
    backend->runPending();
    ASSERT_EQ(backend->boxes.size(), 1u);
    EXPECT_TRUE(main().loaded());
    EXPECT_FALSE(main().visible()) << "nothing of the diary shows while locked";
    ASSERT_TRUE(lock().loaded());
    EXPECT_TRUE(lock().visible());
    // The lock came before any answer, so the note stays empty and the draft file is kept.
    EXPECT_EQ(note().text(), "");
    EXPECT_EQ(draft(), kNote);

    // The next unlock asks again, and Yes restores the draft.
    backend->answers = {kAnswerYes};
    backend->type(lock().编辑框2, "pw");
    backend->click(lock().超级按钮1);
    backend->runPending();
    backend->advance(4500);
    backend->runPending();
    EXPECT_TRUE(main().visible());
    EXPECT_FALSE(lock().loaded() && lock().visible());
    EXPECT_EQ(note().text(), kNote);
}

TEST_F(DraftTest, NoSetsTheDraftAsideAndStartsEmpty) {
    putSealed(ui::draft_file, kNote);
    putSealed(ui::draft_old_file, "an older one");
    // No moves the draft over the older set-aside one and leaves the note empty and unmodified.
    rerun({kAnswerNo});
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_EQ(note().text(), "");
    EXPECT_FALSE(note().modified());
    EXPECT_EQ(draft(), std::nullopt);
    EXPECT_EQ(oldDraft(), kNote);
    rerun();
    EXPECT_TRUE(questions().empty()) << "asked once";
}

TEST_F(DraftTest, AKilledProgramsDraftIsOfferedWithEveryByte) {
    // The draft is written at 2000, and rerun ends the program without closing it. All of kNote's
    // bytes, CRLFs and the four-byte character included, come back.
    backend->type(note(), kNote);
    backend->advance(2000);
    rerun({kAnswerYes});
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_EQ(note().text(), kNote);
}

TEST_F(DraftTest, AKillDuringAWriteLeavesThePreviousDraft) {
    backend->type(note(), "first");
    backend->advance(2000);
    // "first" is already written. "second"'s write starts at 2000 and takes 500 ms, so at 2100 it
    // is cut, and the restart finds "first".
    backend->backgroundWriteMs = 500;
    backend->type(note(), "second");
    backend->advance(2100);
    ASSERT_TRUE(backend->backgroundWriteRunning());
    rerun({kAnswerYes});
    EXPECT_EQ(note().text(), "first");
}

TEST_F(DraftTest, NothingToOfferAsksNothing) {
    // Neither a missing draft nor an empty one raises the question.
    for (const std::optional<std::string>& left : {std::optional<std::string>(), std::optional<std::string>("")}) {
        std::filesystem::remove_all(hostPath(ui::draft_file));
        if (left) putSealed(ui::draft_file, *left);
        rerun();
        EXPECT_TRUE(questions().empty()) << (left ? "an empty draft" : "no draft");
        EXPECT_EQ(note().text(), "");
    }
}

TEST_F(DraftTest, ADraftThatCannotBeReadIsLeftWhereItIsAndNotOffered) {
    // A folder where the draft should be: there, but nothing to read.
    std::filesystem::create_directories(hostPath(ui::draft_file) / "inside");
    rerun();
    EXPECT_TRUE(questions().empty());
    backend->type(note(), "text");
    backend->advance(2000);
    EXPECT_TRUE(std::filesystem::exists(hostPath(ui::draft_file) / "inside"));
    EXPECT_EQ(mainNotice(), ui::draft_failed) << "this run's text is not kept: the user hears of it";
    backend->answers = {kAnswerYes};
    backend->pressEscape(main());
    EXPECT_TRUE(std::filesystem::exists(hostPath(ui::draft_file) / "inside"));
    EXPECT_EQ(oldDraft(), std::nullopt);
}

TEST_F(DraftTest, AFailedWriteIsReportedOncePerRunAndTheProgramGoesOn) {
    // A folder where the write's temporary file goes, and one that cannot be
    // removed: every write fails.
    std::filesystem::create_directories(hostPath(temporaryFor(Text(ui::draft_file))) / "inside");
    backend->type(note(), "one");
    backend->advance(2000);
    EXPECT_EQ(mainNotice(), ui::draft_failed);
    backend->advance(2000);
    EXPECT_EQ(mainNotice(), std::nullopt);
    for (const char* text : {"two", "three"}) {
        backend->type(note(), text);
        backend->advance(2000);
        EXPECT_EQ(mainNotice(), std::nullopt) << text;
    }
    EXPECT_EQ(backend->backgroundWrites, 3);
    // The save is unaffected by the failing draft writes.
    saveAs("x");
    EXPECT_EQ(fileBytes("\\x.RJB"), "three");
    EXPECT_EQ(mainNotice(), ui::saved_rjb);

    rerun();
    backend->type(note(), "next run");
    backend->advance(2000);
    // rerun starts a new run, so its first failure is reported again.
    EXPECT_EQ(mainNotice(), ui::draft_failed) << "once per run, so each run says it";
}

// Another program holding the file (a scanner, a backup) fails a write only
// for a while: the draft is tried again without waiting for more typing.
TEST_F(DraftTest, AFailedWriteIsTriedAgainWithinTheLongestWaitWithoutAKeystroke) {
    // The obstacle sits inside the temporary file's path. Removing its parent unblocks the write.
    const auto obstacle = hostPath(temporaryFor(Text(ui::draft_file))) / "inside";
    std::filesystem::create_directories(obstacle);
    backend->type(note(), "last words");
    backend->advance(2000);
    ASSERT_EQ(mainNotice(), ui::draft_failed);
    std::filesystem::remove_all(obstacle.parent_path());
    // Worked: the failure was at 2000, so the retry comes 30 s later, at 32000. At 31000 nothing
    // is written yet, and at 32000 the draft is there.
    backend->advance(29000);
    EXPECT_FALSE(fileBytes(ui::draft_file)) << "not before the longest wait";
    backend->advance(1000);
    EXPECT_EQ(unsealed(fileBytes(ui::draft_file)), "last words");
    const int writes = backend->backgroundWrites;
    backend->advance(60000);
    EXPECT_EQ(backend->backgroundWrites, writes) << "written: nothing more to try";
}

TEST_F(DraftTest, EveryFailingFileCallOfAWriteLeavesThePreviousDraft) {
    // Over two pieces of writing, so a short write in the middle is tried too.
    const std::string newer = std::string(1'500'000, 'x') + "\r\nend";
    backend->type(note(), "previous");
    backend->advance(2000);
    backend->type(note(), newer);
    backend->fileCalls = 0;
    // fileCalls is reset just before this write, so it counts only the write's own calls.
    backend->advance(2000);
    ASSERT_EQ(draft(), newer);
    const int calls = backend->fileCalls;
    EXPECT_EQ(calls, 7) << "the folder, create, two writes, flush, close, move";

    // Each round fails one call in turn, from the folder call to the move.
    for (int failing = 1; failing <= calls; ++failing) {
        putSealed(ui::draft_file, "previous");
        backend->type(note(), newer);
        backend->fileCalls = 0;
        backend->failFileCall = failing;
        backend->advance(2000);
        // The folder is there already: its call failing changes nothing.
        EXPECT_EQ(draft(), failing == 1 ? newer : "previous") << "call " << failing;
        EXPECT_FALSE(strayTemporaryFile()) << "call " << failing;
    }
}

TEST_F(DraftTest, AtTheEndOfTheSessionTheNewestTextIsOnDiskBeforeTheAnswer) {
    // A write of "older" running 800 ms is under way when kNote is typed. onSessionEnding returns
    // only after the newest text is on disk and no write is left running.
    backend->backgroundWriteMs = 800;
    backend->type(note(), "older");
    backend->advance(2000);
    ASSERT_TRUE(backend->backgroundWriteRunning());
    backend->type(note(), kNote);
    main().onSessionEnding();
    EXPECT_EQ(draft(), kNote);
    EXPECT_FALSE(backend->backgroundWriteRunning());

    // Unchanged: nothing to write.
    saveAs("x");
    const int writes = backend->backgroundWrites;
    // After the save there is no draft and nothing to write.
    main().onSessionEnding();
    EXPECT_EQ(backend->backgroundWrites, writes);
    EXPECT_EQ(draft(), std::nullopt);
}

TEST_F(DraftTest, MinimisingWritesTheDraftFirst) {
    backend->type(note(), kNote);
    // Minimising through 超级按钮_关闭 starts a write at once. advance(0) lets it finish.
    backend->click(main().超级按钮_关闭);
    EXPECT_EQ(backend->backgroundWrites, 1);
    EXPECT_TRUE(peer().minimised);
    backend->advance(0);
    EXPECT_EQ(draft(), kNote);
    backend->advance(60000);
    EXPECT_EQ(backend->backgroundWrites, 1) << "its timers have nothing left to do";
}

TEST_F(DraftTest, OneWriteRunsAtATimeAndANewerCopyReplacesAWaitingOne) {
    // "a" writes from 2000 to 3000. Each click of 超级按钮_关闭1 asks for a write while one runs, and
    // "c" takes "b"'s waiting place. Worked: "a" is on disk at 3000, "c" at 4000, two writes in
    // all.
    backend->backgroundWriteMs = 1000;
    backend->type(note(), "a");
    backend->advance(2000);
    ASSERT_TRUE(backend->backgroundWriteRunning());
    for (const char* text : {"b", "c"}) {
        backend->type(note(), text);
        backend->click(main().超级按钮_关闭1);
    }
    backend->advance(999);
    EXPECT_EQ(draft(), std::nullopt);
    backend->advance(1);
    EXPECT_EQ(draft(), "a");
    backend->advance(1000);
    EXPECT_EQ(draft(), "c");
    EXPECT_EQ(backend->backgroundWrites, 2) << "b was replaced while it waited";
}

TEST_F(DraftTest, TheEndWaitsForAWriteUnderWay) {
    backend->backgroundWriteMs = 1000;
    backend->type(note(), kNote);
    backend->advance(2000);
    ASSERT_TRUE(backend->backgroundWriteRunning());
    // end() returns only after the running write is on disk.
    program->end();
    EXPECT_TRUE(backend->quitPosted);
    EXPECT_EQ(draft(), kNote);
}

TEST_F(DraftTest, ASecondCopyNeitherOffersNorOverwritesTheFirstsDraft) {
    putSealed(ui::draft_file, "left from before");
    rerun({kAnswerYes});
    ASSERT_EQ(questions().size(), 1u);

    // The second copy, from the same folder, while the first runs.
    HeadlessBackend secondBackend(dir);
    secondBackend.claims = machine;
    auto second = std::make_unique<Inkmoss>(secondBackend, kCheapCost);
    second->start();
    secondBackend.type(second->lock().编辑框2, "pw");
    secondBackend.click(second->lock().超级按钮1);
    secondBackend.advance(4500);
    ASSERT_TRUE(second->main().loaded());
    EXPECT_TRUE(secondBackend.boxes.empty());
    EXPECT_EQ(second->main().编辑框1.text(), "");
    secondBackend.type(second->main().编辑框1, "second");
    secondBackend.advance(2000);
    EXPECT_EQ(draft(), "left from before");
    // Its draft writes fail, and 超级按钮_关闭9 shows the failure notice. At Esc and Yes nothing is set
    // aside.
    EXPECT_EQ(second->main().超级按钮_关闭9.text(), ui::draft_failed) << "its text is not kept: it says so";
    secondBackend.answers = {kAnswerYes};
    secondBackend.pressEscape(second->main());
    EXPECT_EQ(oldDraft(), std::nullopt);

    // The first goes on keeping its own.
    backend->type(note(), "first");
    backend->advance(2000);
    EXPECT_EQ(draft(), "first");

    // Once the first has ended, the next copy owns the draft.
    second.reset();
    rerun({kAnswerYes});
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_EQ(note().text(), "first");
}

}  // namespace
}  // namespace inkmoss
