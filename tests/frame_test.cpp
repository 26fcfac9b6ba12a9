/*
 * Exercises the lock window's frame through the headless backend. Timers and the notice are
 * measured in simulated milliseconds, and the tests also cover reloading a loaded window,
 * destruction deferred to the message loop, the fatal end when a control of an unloaded window is
 * touched, and looks held back while a command runs. Each FrameTest first calls start(), so lock()
 * is loaded. Two free tests check centring arithmetic and cutting a run path at its directory.
 */
#include "app/run_directory.h"
#include "tests/lock_fixture.h"

namespace inkmoss {
namespace {

class FrameTest : public LockFixture {
protected:
    void SetUp() override { start(); }
    // The step timer of the lock window widens the bar by 10 on every tick.
    Control& timer() { return lock().时钟1; }
    // Reads the tick count back from the bar, so a width of 20 counts as 2 ticks.
    int ticks() { return lock().外形框3.width() / 10; }
};

TEST_F(FrameTest, TimerFollowsThePeriodRules) {
    // Trace: setting the same period at 0 ms and again at 50 ms keeps one rhythm, so a tick comes
    // at 100 ms. The 200 set at 150 ms moves the next tick to 350 ms, so there is still 1 tick 199
    // ms on and 2 one millisecond later.
    timer().setPeriod(100);
    backend->advance(50);
    timer().setPeriod(100);  // the same period keeps the rhythm
    backend->advance(50);
    EXPECT_EQ(ticks(), 1);
    backend->advance(50);
    timer().setPeriod(200);  // a new period starts anew from now
    backend->advance(199);
    EXPECT_EQ(ticks(), 1);
    backend->advance(1);
    EXPECT_EQ(ticks(), 2);

    timer().setPeriod(-5);
    EXPECT_EQ(timer().period(), 0);
    backend->advance(1000);
    EXPECT_EQ(ticks(), 2);
    timer().setPeriod(100);
    timer().setPeriod(0);
    backend->advance(1000);
    EXPECT_EQ(ticks(), 2);
}

TEST_F(FrameTest, NoticeLastsTwoSecondsFromItsLatestShowing) {
    lock().showNotice("first");
    backend->advance(1500);
    // This second showing at 1500 ms restarts the countdown, so the notice lasts until 3500 ms
    // rather than 2000 ms, and 时钟3 stops once the notice hides.
    lock().showNotice("second");
    backend->advance(1999);
    EXPECT_EQ(notice(), "second");
    backend->advance(1);
    EXPECT_FALSE(notice());
    EXPECT_FALSE(backend->timerRunning(lock().时钟3));

    lock().showNotice("third");
    backend->advance(500);
    backend->click(lock().超级按钮_关闭9);
    EXPECT_FALSE(notice());
    lock().showNotice("fourth");
    backend->advance(1999);
    EXPECT_EQ(notice(), "fourth") << "a click must not leave a countdown behind";
}

TEST_F(FrameTest, LoadingALoadedWindowOnlyBringsItForward) {
    auto& peer = backend->peerOf(lock());
    lock().编辑框1.setText("kept");
    const int activations = peer.activations;
    EXPECT_TRUE(program->load(lock()));
    EXPECT_EQ(&backend->peerOf(lock()), &peer);
    EXPECT_EQ(peer.activations, activations + 1);
    EXPECT_EQ(lock().编辑框1.text(), "kept");

    peer.minimised = true;
    program->load(lock());
    EXPECT_FALSE(peer.minimised);
    EXPECT_EQ(peer.shows, 1);
}

TEST_F(FrameTest, DestructionWaitsForTheMessageLoopThenQuits) {
    // The destroy only takes effect in runPending. Until then the window stays loaded and its
    // controls writable; afterwards a quit is posted and 时钟3 is stopped.
    program->destroy(lock());
    lock().setVisible(false);  // still loaded: the handler that destroyed it goes on
    lock().编辑框1.setText("still writable");
    EXPECT_FALSE(backend->quitPosted);
    backend->runPending();
    EXPECT_FALSE(lock().loaded());
    EXPECT_TRUE(backend->quitPosted);
    EXPECT_FALSE(backend->timerRunning(lock().时钟3));
}

TEST_F(FrameTest, TouchingAControlOfAnUnloadedWindowIsFatal) {
    backend->pressEscape(lock());
    // Escape unloaded the window, so this read must end the program with exit code -1 after
    // exactly one message box.
    try {
        lock().编辑框1.text();
        FAIL() << "expected the fatal error";
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(end.exitCode, -1);
    }
    ASSERT_EQ(backend->boxes.size(), 1u);
    EXPECT_EQ(backend->boxes[0].caption, ui::fatal_caption);
    EXPECT_EQ(backend->boxes[0].style, 0x10u);
    EXPECT_EQ(backend->boxes[0].text,
              std::string(ui::fatal_head) + "\r\n\r\n" + std::string(ui::fatal_info) + std::string(ui::fatal_not_loaded) + "\r\n");
}

TEST(Geometry, CentringTruncatesTowardZero) {
    // (1280-502)/2 is 389 and (800-319)/2 = 240.5 gives 240. (500-503)/2 = -1.5 gives -1 and
    // (300-319)/2 = -9.5 gives -9, where flooring would give -2 and -10.
    EXPECT_EQ(centredOrigin({1280, 800}, {502, 319}), (Point{389, 240}));
    EXPECT_EQ(centredOrigin({500, 300}, {503, 319}), (Point{-1, -9}));
}

TEST_F(FrameTest, LooksWrittenInACommandShowOnceWhenItEndsOrBeforeADialog) {
    Control& label = lock().透明标签3;
    const auto& shown = static_cast<HeadlessControlPeer*>(label.peer())->looks;
    Look look = label.look();
    std::size_t seenByDialog = 0;
    {
        // Writes inside a command stay pending: reads see them but the peer does not, and an inner
        // command's end flushes nothing. A dialog flushes what is pending before it opens, and the
        // outermost end flushes the rest, so only 0x444444 and 0x555555 ever reach the peer.
        Program::Command command(*program);
        look.text = 0x111111;
        label.setLook(look);
        look.text = 0x222222;
        label.setLook(look);
        lock().setBack(0x333333);
        EXPECT_TRUE(shown.empty()) << "nothing shows while the command runs";
        EXPECT_EQ(label.look().text, 0x222222u) << "a read sees the last write";
        EXPECT_EQ(backend->peerOf(lock()).back, 0xFF8800u);
        {
            Program::Command inner(*program);
            look.text = 0x444444;
            label.setLook(look);
        }
        EXPECT_TRUE(shown.empty()) << "only the outermost command's end shows";
        backend->whileModal = [&] { seenByDialog = shown.size(); };
        lock().ask("?", "", kBoxOk);
        EXPECT_EQ(seenByDialog, 1u) << "a dialog shows the user what was written before it";
        look.text = 0x555555;
        label.setLook(look);
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, 0x444444u);
    EXPECT_EQ(shown[1].text, 0x555555u);
    EXPECT_EQ(backend->peerOf(lock()).back, 0x333333u);

    // Outside a command a write shows at once.
    look.text = 0x666666;
    label.setLook(look);
    EXPECT_EQ(shown.size(), 3u);
}

TEST(RunDirectory, CutsAtTheLastBackslashWalkingDoubleByteCharactersWhole) {
    struct Case {
        std::string path, directory;
    };
    const Case cases[] = {
        {"C:\\Inkmoss.exe", "C:"},
        {"C:\\Program Files\\Inkmoss\\Inkmoss.exe", "C:\\Program Files\\Inkmoss"},
        // 0x95 0x5C is one character whose trail byte looks like a backslash.
        {"D:\\\xC8\xD5\xBC\xC7\\\x95\x5C.exe", "D:\\\xC8\xD5\xBC\xC7"},
        {"D:\\a\x95\x5C\\b.exe", "D:\\a\x95\x5C"},
    };
    // The path is walked character by character, so a 0x5C that trails a double-byte lead is not a
    // separator. The cut drops the backslash itself, which leaves "C:" for a file at the root.
    for (const Case& c : cases) EXPECT_EQ(directoryOf(c.path), c.directory) << c.path;
}

}  // namespace
}  // namespace inkmoss
