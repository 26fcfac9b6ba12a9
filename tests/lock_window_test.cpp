/*
 * Drives the lock window on the headless backend through the fixture: text is typed into its
 * boxes, buttons are clicked, Enter or Escape is pressed, and then pending work is run or the
 * clock is advanced. Each test checks the notice, which controls show, and what the settings files
 * hold, often across a restart() on the same run directory. Parameterised suites cover unlock
 * outcomes, the 10239-byte limits for passwords and names, and writes blocked by a file or folder
 * in the way. A click only queues the key derivation, so most tests need runPending() before they
 * can see any result.
 */
#include "tests/lock_fixture.h"

namespace inkmoss {
namespace {

using Controls = std::vector<Control*>;

// True only when every control's visible() equals the flag, so passing false checks that all are
// hidden; an empty list gives true.
bool allVisible(const Controls& controls, bool visible) {
    return std::all_of(controls.begin(), controls.end(), [&](Control* c) { return c->visible() == visible; });
}

class LockWindowTest : public LockFixture {
protected:
    // These four controls show together while no password is registered and hide together once one
    // is stored.
    Controls registrationRow() { return {&lock().编辑框3, &lock().图片框3, &lock().超级按钮2, &lock().透明标签8}; }
    // These controls all hide once an unlock succeeds.
    Controls entryControls() {
        auto& w = lock();
        return {&w.透明标签5, &w.透明标签4, &w.超级按钮1, &w.编辑框2, &w.透明标签7, &w.图片框1, &w.超级按钮_关闭, &w.编辑框1, &w.图片框2};
    }
    // Both signs are needed: 外形框1 showing and 时钟1 running. A refused attempt leaves at least one
    // of them false.
    bool unlocking() { return lock().外形框1.visible() && backend->timerRunning(lock().时钟1); }
};

TEST_F(LockWindowTest, FirstRunRegistersCreatesTheFolderAndUnlocks) {
    start();
    auto& w = lock();
    const auto& peer = backend->peerOf(w);
    EXPECT_TRUE(peer.shown);
    // The 502 by 319 window centred in a 1280 by 800 area: left (1280-502)/2 = 389, top
    // (800-319)/2 = 240.
    EXPECT_EQ(peer.place, (Rect{(1280 - 502) / 2, (800 - 319) / 2, 502, 319}));
    EXPECT_TRUE(allVisible(registrationRow(), true));
    EXPECT_TRUE(w.编辑框1.enabled());
    EXPECT_EQ(w.外形框3.width(), 0);
    EXPECT_FALSE(w.外形框1.visible());

    backend->type(w.编辑框3, "secret");
    backend->click(w.超级按钮2);
    backend->runPending();
    EXPECT_TRUE(allVisible(registrationRow(), false));
    // The stored value is a key block, and the next line checks that the typed text appears
    // nowhere in the file's bytes.
    EXPECT_TRUE(Vault::isKeyBlock(storedPassword()));
    EXPECT_EQ(fileBytes(ui::password_file)->find("secret"), std::string::npos);
    EXPECT_EQ(w.编辑框3.text(), storedPassword()) << "the hidden box holds what the settings hold";
    // After the question about the short password, which the user keeps.
    ASSERT_EQ(backend->boxes.size(), 2u);
    EXPECT_EQ(backend->boxes[0].text, ui::weak_password_question);
    EXPECT_EQ(backend->boxes[1].text, ui::password_warning) << "told once that it cannot be recovered";

    backend->type(w.编辑框2, "secret");
    backend->click(w.超级按钮1);
    backend->runPending();
    EXPECT_FALSE(notice());
    EXPECT_TRUE(allVisible(entryControls(), false));
    EXPECT_TRUE(w.外形框1.visible() && w.外形框3.visible());
    // 4500 matches the advance the main fixture makes before the main window is loaded.
    EXPECT_EQ(w.时钟1.period(), 100);
    EXPECT_EQ(w.时钟2.period(), 4500);
    // An unlock writes the name file even when the name is empty.
    EXPECT_EQ(fileBytes(ui::name_file), "[IMYHM]\r\nYHM=\r\n");

    // A new backend on the same directory: the stored password keeps the row hidden, and the box
    // list starts empty.
    restart();
    start();
    EXPECT_TRUE(allVisible(registrationRow(), false));
    EXPECT_EQ(lock().编辑框3.text(), storedPassword());
    EXPECT_TRUE(lock().编辑框1.enabled()) << "an empty name stays editable";
    EXPECT_TRUE(backend->boxes.empty()) << "the warning comes with the registration only";
}

// One unlock case: the value put in the settings as plain text, the text typed, and the notice
// expected.
struct Attempt {
    const char* stored;
    const char* typed;
    std::optional<std::string_view> notice;  // nullopt: the unlock succeeds
};

void PrintTo(const Attempt& a, std::ostream* os) { *os << "stored [" << a.stored << "] typed [" << a.typed << "]"; }

class UnlockAttempt : public LockWindowTest, public ::testing::WithParamInterface<Attempt> {};

TEST_P(UnlockAttempt, AnswersWithTheRightNoticeOrUnlocks) {
    const Attempt& a = GetParam();
    // Only the first character is tested, so "" stores nothing and the case runs as a first run.
    if (*a.stored) storePassword(a.stored);
    start();
    backend->type(lock().编辑框2, a.typed);
    backend->click(lock().超级按钮1);
    backend->runPending();
    if (a.notice) {
        EXPECT_EQ(notice(), std::string(*a.notice));
        EXPECT_FALSE(unlocking());
        EXPECT_TRUE(lock().超级按钮1.visible());
        // A refused attempt writes no name file.
        EXPECT_FALSE(fileBytes(ui::name_file));
    } else {
        EXPECT_FALSE(notice());
        EXPECT_TRUE(unlocking());
    }
}

// An empty entry with nothing stored asks for a password, while any text typed then is wrong. A
// plain-text stored "abc" unlocks only with the same case, as "ABC" shows.
INSTANTIATE_TEST_SUITE_P(Outcomes, UnlockAttempt,
                         ::testing::Values(Attempt{"", "", ui::enter_password}, Attempt{"", "x", ui::wrong_password},
                                           Attempt{"abc", "", ui::wrong_password},
                                           Attempt{"abc", "abd", ui::wrong_password},
                                           Attempt{"abc", "ABC", ui::wrong_password}, Attempt{"abc", "abc", {}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Nothing is stored, yet the same text in 编辑框3 and 编辑框2 unlocks. Only the name file is written,
// and the row stays for a later registration.
TEST_F(LockWindowTest, UnlockingWithoutRegisteringKeepsTheRowAndStoresOnlyTheName) {
    start();
    backend->type(lock().编辑框1, "Lin");
    backend->type(lock().编辑框3, "pw");
    backend->type(lock().编辑框2, "pw");
    backend->click(lock().超级按钮1);
    backend->runPending();
    EXPECT_TRUE(unlocking());
    EXPECT_TRUE(allVisible(registrationRow(), true));
    EXPECT_FALSE(fileBytes(ui::password_file));
    EXPECT_EQ(fileBytes(ui::name_file), "[IMYHM]\r\nYHM=Lin\r\n");
}

// An empty registration is refused before the settings folder is even created.
TEST_F(LockWindowTest, AnEmptyRegistrationStoresNothingAndAsksAgain) {
    start();
    backend->click(lock().超级按钮2);
    backend->runPending();
    EXPECT_EQ(notice(), std::string(ui::enter_password));
    EXPECT_TRUE(allVisible(registrationRow(), true));
    EXPECT_FALSE(std::filesystem::exists(hostPath(ui::settings_folder)));
}

// Letters up to `bytes`, or up to a double-byte character ("中") that ends
// one byte past it when `across` is set.
std::string longText(std::size_t bytes, bool across = false) {
    // Worked sizes: longText(10238, true) is 10237 letters plus two bytes, 10239 in all;
    // longText(10239, true) comes to 10240.
    return across ? std::string(bytes - 1, 'a') + "\xD6\xD0" : std::string(bytes, 'a');
}

struct Registration {
    const char* what;
    std::string password;
    std::optional<std::string_view> notice;  // nullopt: stored
};

void PrintTo(const Registration& r, std::ostream* os) { *os << r.what; }

class RegistrationOfLength : public LockWindowTest, public ::testing::WithParamInterface<Registration> {};

// A password over the limit is refused whole rather than cut, so whatever is stored always unlocks
// with what was typed.
TEST_P(RegistrationOfLength, StoresOnlyAPasswordThatReadsBackWhole) {
    const Registration& r = GetParam();
    start();
    backend->type(lock().编辑框3, r.password);
    backend->click(lock().超级按钮2);
    backend->runPending();
    EXPECT_EQ(notice(), r.notice ? std::optional<std::string>(*r.notice) : std::nullopt);
    // The row stays exactly when the registration was refused.
    EXPECT_TRUE(allVisible(registrationRow(), r.notice.has_value()));

    restart();
    start();
    if (r.notice) {
        EXPECT_TRUE(allVisible(registrationRow(), true)) << "nothing was stored";
        EXPECT_EQ(lock().编辑框3.text(), "");
        return;
    }
    // After the restart, the stored key block is loaded into 编辑框3.
    EXPECT_TRUE(Vault::isKeyBlock(lock().编辑框3.text()));
    backend->type(lock().编辑框2, r.password);
    backend->click(lock().超级按钮1);
    backend->runPending();
    EXPECT_TRUE(unlocking());
}

// The limit is 10239 bytes: 10239 letters are stored and 10240 are refused. A two-byte character
// ending at byte 10239 is accepted, and one ending at 10240 is refused.
INSTANTIATE_TEST_SUITE_P(
    Lengths, RegistrationOfLength,
    ::testing::Values(Registration{"letters_10239", longText(10239), {}},
                      Registration{"letters_10240", longText(10240), ui::password_too_long},
                      Registration{"letters_60000", longText(60000), ui::password_too_long},
                      Registration{"double_byte_ending_at_10239", longText(10238, true), {}},
                      Registration{"double_byte_across_10239", longText(10239, true), ui::password_too_long}),
    [](const auto& info) { return std::string(info.param.what); });

struct NameCase {
    const char* what;
    std::string name;
    // Expected length of the name read back, a prefix of what was typed.
    std::size_t stored;  // bytes that come back at the next start
};

void PrintTo(const NameCase& n, std::ostream* os) { *os << n.what; }

class NameOfLength : public LockWindowTest, public ::testing::WithParamInterface<NameCase> {};

// Unlike a password, a long name is still accepted, cut so that no character is split.
TEST_P(NameOfLength, IsStoredCutAtAWholeCharacterWithinTheReadableLength) {
    const NameCase& n = GetParam();
    storePassword("pw");
    start();
    backend->type(lock().编辑框1, n.name);
    backend->type(lock().编辑框2, "pw");
    backend->click(lock().超级按钮1);
    backend->runPending();
    EXPECT_TRUE(unlocking());

    restart();
    start();
    EXPECT_EQ(lock().编辑框1.text(), n.name.substr(0, n.stored));
}

// 10240 letters come back as 10239. With 10238 letters plus two bytes (10240), the pair is dropped
// and 10238 bytes are left. 10237 letters plus four bytes (10241) come back as 10237, and 10235
// plus four (10239) are kept whole.
INSTANTIATE_TEST_SUITE_P(
    Lengths, NameOfLength,
    ::testing::Values(NameCase{"letters_10239", longText(10239), 10239},
                      NameCase{"letters_10240", longText(10240), 10239},
                      NameCase{"double_byte_ending_at_10239", longText(10238, true), 10239},
                      NameCase{"double_byte_across_10239", longText(10239, true), 10238},
                      // 😀 of four bytes over the cap is left out whole.
                      NameCase{"four_byte_across_10239", longText(10237) + "\x94\x39\xFC\x36", 10237},
                      NameCase{"four_byte_ending_at_10239", longText(10235) + "\x94\x39\xFC\x36", 10239},
                      NameCase{"chinese_only", [] {
                                   // 6000 two-byte characters make 12000 bytes; 10239 is odd, so
                                   // the cut at a whole character lands at 10238.
                                   std::string name;
                                   while (name.size() < 12000) name += "\xD5\xC5";
                                   return name;
                               }(),
                               10238}),
    [](const auto& info) { return std::string(info.param.what); });

// What stands where a settings file or folder belongs, so a write fails.
struct Obstacle {
    const char* what;
    std::string_view path;
    // True puts a folder at the path; false puts a file there.
    bool folder;  // a folder in the way; otherwise a file
};

void PrintTo(const Obstacle& o, std::ostream* os) { *os << o.what; }

class FailedPasswordWrite : public LockWindowTest, public ::testing::WithParamInterface<Obstacle> {
protected:
    // The fixture's constructor has already made the run directory and the program, so this only
    // places the obstacle before the test calls start().
    void SetUp() override {
        const Obstacle& o = GetParam();
        if (o.folder)
            std::filesystem::create_directories(hostPath(o.path));
        else
            putFile(o.path, "not a folder");
    }
};

TEST_P(FailedPasswordWrite, KeepsTheRowAndSaysSo) {
    start();
    backend->type(lock().编辑框3, "secret");
    backend->click(lock().超级按钮2);
    backend->runPending();
    // Nothing is stored, the row stays, and the typed text is kept for another try.
    EXPECT_EQ(notice(), std::string(ui::password_not_saved));
    EXPECT_TRUE(allVisible(registrationRow(), true));
    EXPECT_EQ(lock().编辑框3.text(), "secret") << "the typed password stays for another try";

    // After a restart the program is still unregistered, and the obstacle is left as it was.
    restart();
    start();
    EXPECT_TRUE(allVisible(registrationRow(), true));
    const Obstacle& o = GetParam();
    if (o.folder)
        EXPECT_TRUE(std::filesystem::is_directory(hostPath(o.path)));
    else
        EXPECT_EQ(fileBytes(o.path), "not a folder");
}

// Either a folder stands at the password file's path, or a file stands at the settings folder's
// path.
INSTANTIATE_TEST_SUITE_P(Obstacles, FailedPasswordWrite,
                         ::testing::Values(Obstacle{"password_file_is_a_folder", ui::password_file, true},
                                           Obstacle{"settings_folder_is_a_file", ui::settings_folder, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(LockWindowTest, AFailedNameWriteStaysSilentAndUnlocks) {
    storePassword("pw");
    // A folder at the name file's path makes the name write fail; the unlock goes on and shows no
    // notice.
    std::filesystem::create_directories(hostPath(ui::name_file));
    start();
    backend->type(lock().编辑框1, "Lin");
    backend->type(lock().编辑框2, "pw");
    backend->click(lock().超级按钮1);
    backend->runPending();
    EXPECT_TRUE(unlocking());
    EXPECT_FALSE(notice());
}

// Both files begin with the three-byte mark. The mark is still read as part of a file with a
// stored password, and it is kept when the plain "pw" is replaced by a key block.
TEST_F(LockWindowTest, APasswordFileWithAByteOrderMarkUnlocksAndKeepsTheMark) {
    putFile(ui::password_file, "\xEF\xBB\xBF[ZH]\r\nMM=pw\r\n");
    putFile(ui::name_file, "\xEF\xBB\xBF[IMYHM]\r\nYHM=Lin\r\n");
    start();
    EXPECT_TRUE(allVisible(registrationRow(), false)) << "no second registration";
    EXPECT_EQ(lock().编辑框1.text(), "Lin");
    backend->type(lock().编辑框2, "pw");
    backend->click(lock().超级按钮1);
    backend->runPending();
    EXPECT_TRUE(unlocking());
    EXPECT_EQ(fileBytes(ui::name_file), "\xEF\xBB\xBF[IMYHM]\r\nYHM=Lin\r\n") << "no second section";
    EXPECT_TRUE(fileBytes(ui::password_file)->starts_with("\xEF\xBB\xBF[ZH]\r\nMM=")) << "the key block took its place";
    EXPECT_TRUE(Vault::isKeyBlock(storedPassword()));
}

// Blanks around the text, both kinds of quote, and a lone tab survive the settings round trip.
// Each round first removes the settings folder, so each registration is a first run.
TEST_F(LockWindowTest, APasswordWithBlanksAndQuotesUnlocksAfterARestart) {
    for (const std::string password : {"  two words ", "'quoted'", "\"x\"", "\t"}) {
        std::filesystem::remove_all(hostPath(ui::settings_folder));
        restart();
        start();
        backend->type(lock().编辑框3, password);
        backend->click(lock().超级按钮2);
        backend->runPending();
        restart();
        start();
        backend->type(lock().编辑框2, password);
        backend->click(lock().超级按钮1);
        backend->runPending();
        EXPECT_TRUE(unlocking()) << "password [" << password << "]";
    }
}

TEST_F(LockWindowTest, AStoredNameIsGreyedAndWrittenBackOnEveryUnlock) {
    // The section and key are matched without regard to case, and the blanks around the value are
    // dropped on reading.
    putFile(ui::name_file, "[imyhm]\r\nyhm = \xC0\xEE\xC0\xD7 \r\n");
    storePassword("pw");
    start();
    EXPECT_EQ(lock().编辑框1.text(), "\xC0\xEE\xC0\xD7");
    EXPECT_FALSE(lock().编辑框1.enabled());
    backend->type(lock().编辑框2, "pw");
    backend->click(lock().超级按钮1);
    backend->runPending();
    // The write keeps the key's case but leaves no blanks around "=" or after the value.
    EXPECT_EQ(fileBytes(ui::name_file), "[imyhm]\r\nyhm=\xC0\xEE\xC0\xD7\r\n");
}

// On a first run, Enter in 编辑框3 registers instead of trying an unlock, and focus then moves to
// 编辑框2.
TEST_F(LockWindowTest, EnterRegistersInTheRegistrationBoxAndUnlocksAnywhereElse) {
    start();
    ASSERT_EQ(lock().focus(), &lock().编辑框3) << "a first run starts where the new password goes";
    backend->type(lock().编辑框3, "first");
    backend->pressEnter();
    EXPECT_FALSE(notice()) << "the key waits for the message loop";
    backend->runPending();
    EXPECT_FALSE(notice()) << "no wrong password for a new one";
    EXPECT_TRUE(allVisible(registrationRow(), false));
    EXPECT_EQ(lock().focus(), &lock().编辑框2);
    // The registration opened the recovery window, which must be dealt with before the lock window
    // takes Enter again.
    keepRecoveryCode();
    backend->peerOf(lock()).activate();  // the user comes back to the lock window

    backend->type(lock().编辑框2, "first");
    backend->pressEnter();
    backend->runPending();
    EXPECT_TRUE(unlocking());
}

TEST_F(LockWindowTest, EnterBelongsToTheLockWindowOnlyWhileItIsActive) {
    storePassword("pw");
    start();
    auto& peer = backend->peerOf(lock());
    ASSERT_TRUE(peer.active);

    // With another program active, Enter is not the lock window's.
    backend->activateOtherProgram();
    backend->pressEnter();
    backend->runPending();
    EXPECT_FALSE(notice()) << "Enter belongs to the other program";

    peer.activate();
    // An empty entry against a stored password gives wrong_password, not enter_password as on a
    // first run.
    backend->pressEnter();
    backend->runPending();
    EXPECT_EQ(notice(), std::string(ui::wrong_password));

    backend->type(lock().编辑框2, "pw");
    backend->pressEnter();
    // advance(4500) alone, without runPending(), carries the unlock through to the main window and
    // unloads the lock window.
    backend->advance(4500);
    ASSERT_TRUE(program->main().loaded());
    EXPECT_FALSE(lock().loaded());
}

// While the key is derived, the button and box are disabled, so two queued Enters start nothing.
// backgroundWork counts one derivation only.
TEST_F(LockWindowTest, WhileTheKeyIsDerivedNeitherEnterNorAClickStartsASecondAttempt) {
    storePassword("pw");
    start();
    backend->type(lock().编辑框2, "wrong");
    backend->click(lock().超级按钮1);
    EXPECT_TRUE(backend->peerOf(lock()).waiting) << "the wait cursor while the key is derived";
    EXPECT_FALSE(lock().超级按钮1.enabled());
    EXPECT_FALSE(lock().编辑框2.enabled());
    backend->pressEnter();
    backend->pressEnter();
    backend->runPending();
    EXPECT_EQ(backend->backgroundWork, 1);
    EXPECT_EQ(notice(), std::string(ui::wrong_password));
    EXPECT_FALSE(backend->peerOf(lock()).waiting);
    EXPECT_TRUE(lock().超级按钮1.enabled());
    EXPECT_TRUE(lock().编辑框2.enabled());
}

// Pressing the face starts one drag. The close button and Escape each end the program with no
// question.
TEST_F(LockWindowTest, CloseButtonEscAndFace) {
    start();
    backend->pressFace(lock());
    EXPECT_EQ(backend->peerOf(lock()).drags, 1);

    backend->click(lock().超级按钮_关闭);
    EXPECT_FALSE(lock().loaded()) << "the close button ends the program";
    EXPECT_TRUE(backend->quitPosted);
    EXPECT_TRUE(backend->boxes.empty());

    restart();
    start();
    backend->pressEscape(lock());
    EXPECT_FALSE(lock().loaded());
    EXPECT_TRUE(backend->quitPosted);
}

}  // namespace
}  // namespace inkmoss
