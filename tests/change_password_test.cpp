// "修改密码": a new password for the same data key, and the question a weak
// password meets, at the change and at the registration.
#include <vector>

#include "keys/change_password_window.h"
#include "tests/main_fixture.h"

namespace inkmoss {
namespace {

// At 19 characters this is longer than any weak case, and the eight-character weak cases are not
// asked about, so it is expected to meet no weak-password question.
constexpr std::string_view kNewPassword = "a longer passphrase";

class ChangePassword : public MainFixture {
protected:
    ChangePasswordWindow& window() { return program->changePassword(); }
    // Opens the window through the tray menu. Other tests use the 'P' shortcut instead.
    void openByMenu() {
        backend->menuChoice = trayItem(ui::menu_change_password);
        main().onTray(TrayEvent::Menu);
        ASSERT_TRUE(window().loaded());
        backend->advance(0);  // painted, so the next step runs the user's command
    }
    // Empty texts are skipped rather than typed, which leaves that entry blank; the again_missing
    // and no_new cases depend on this.
    void fill(std::string_view old, std::string_view fresh, std::string_view again) {
        for (auto [entry, text] :
             {std::pair{&window().oldEntry, old}, std::pair{&window().passwordEntry, fresh}, std::pair{&window().repeatEntry, again}})
            if (!text.empty()) backend->type(*entry, text);
    }
    // The window's notice if it is showing, nullopt otherwise.
    std::optional<std::string> changeNotice() {
        // A hidden notice gives nullopt, so a case that expects a notice fails with a clear
        // mismatch rather than comparing stale text.
        if (!window().notice.visible()) return std::nullopt;
        return window().notice.text();
    }
    // The settings file byte for byte, with a recovery block beside the
    // password's that a change must keep.
    std::string withRecoveryBlock() {
        // Writes the [ZH] section with CRLF lines: MM is the current stored block and HF is a
        // marker that a successful change must leave untouched.
        putFile(ui::password_file, "[ZH]\r\nMM=" + storedPassword() + "\r\nHF=recovery block\r\n");
        return *fileBytes(ui::password_file);
    }
    // Whether `password` unlocks a new run of the program.
    bool unlocksNextRun(std::string_view password) {
        // restart and start begin a fresh run. runPending lets the unlock's derivation finish
        // before unlocked() is read.
        restart();
        start();
        backend->type(lock().编辑框2, password);
        backend->click(lock().超级按钮1);
        backend->runPending();
        return program->vault().unlocked();
    }
};

TEST_F(ChangePassword, EveryOldNoteOpensAtOnceAndOnlyTheNewPasswordUnlocksFromThen) {
    const std::string oldNote = *program->vault().seal("写在修改之前");
    const std::string oldBlock = storedPassword();
    withRecoveryBlock();

    openByMenu();
    EXPECT_EQ(window().focus(), &window().oldEntry);
    fill("pw", kNewPassword, kNewPassword);
    backend->pressEnter();
    // runOne handles only the Enter. The derivation is left queued, so the busy state can be
    // checked before runPending completes it.
    ASSERT_TRUE(backend->runOne()) << "Enter";
    EXPECT_TRUE(backend->peerOf(window()).waiting) << "the wait cursor while the worker derives";
    EXPECT_FALSE(window().confirmButton.enabled());
    backend->runPending();
    ASSERT_FALSE(backend->boxes.empty());
    EXPECT_EQ(backend->boxes.back().text, ui::change_done);
    EXPECT_FALSE(window().loaded()) << "done, the window goes";

    const std::string newBlock = storedPassword();
    EXPECT_NE(newBlock, oldBlock);
    EXPECT_TRUE(Vault::isKeyBlock(newBlock));
    EXPECT_EQ(profileRead(*fileBytes(ui::password_file), "ZH", "HF"), "recovery block") << "the recovery block stays";
    ASSERT_TRUE(program->vault().unlocked());
    // The unlocked key now carries the new block, and the settings file holds that same block.
    EXPECT_EQ(program->vault().storedBlock(), newBlock) << "the key of this unlock carries the new block";
    // A note sealed before the change still opens, which shows the data key itself is unchanged;
    // only the block that wraps it is replaced.
    EXPECT_EQ(program->vault().open(oldNote).text, "写在修改之前");
    const std::string newNote = *program->vault().seal("写在修改之后");
    EXPECT_EQ(Vault(backend->crypto()).open(newNote, kNewPassword).text, "写在修改之后");
    // With the old password a note sealed after the change is refused, not damaged.
    EXPECT_EQ(Vault(backend->crypto()).open(newNote, "pw").outcome, Vault::Opened::Outcome::Refused);

    EXPECT_FALSE(unlocksNextRun("pw"));
    EXPECT_EQ(notice(), std::string(ui::wrong_password));
    ASSERT_TRUE(unlocksNextRun(kNewPassword));
    EXPECT_EQ(program->vault().open(oldNote).text, "写在修改之前");
    EXPECT_EQ(program->vault().open(newNote).text, "写在修改之后");
}

// One way a change is turned down. retyped points to the entry expected to get focus, and derived
// marks the one case that runs the costly check of the old password.
struct Refusal {
    const char* name;
    std::string_view old, fresh, again;
    std::string_view notice;
    Control ChangePasswordWindow::*retyped;
    bool derived;  // the old password was tried
};

class RefusedChange : public ChangePassword, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedChange, WritesNothingAndTheOldPasswordStays) {
    const Refusal& r = GetParam();
    const std::string before = withRecoveryBlock();
    const std::string block = program->vault().storedBlock();
    // backgroundWork counts derivations. Only wrong_old gets far enough to add exactly one; the
    // other cases are refused before any work starts.
    const int work = backend->backgroundWork;
    ASSERT_TRUE(backend->pressShortcut(main(), 'P'));
    ASSERT_TRUE(window().loaded());
    fill(r.old, r.fresh, r.again);
    backend->click(window().confirmButton);
    backend->runPending();
    EXPECT_EQ(changeNotice(), std::string(r.notice));
    EXPECT_EQ(window().focus(), &(window().*r.retyped));
    // The whole text is selected only after a derivation, ready to be typed over.
    if (r.derived) EXPECT_EQ((window().*r.retyped).editView(), kWholeTextSelected);
    EXPECT_EQ(backend->backgroundWork, work + (r.derived ? 1 : 0));
    EXPECT_TRUE(window().confirmButton.enabled()) << "another try may start";
    EXPECT_EQ(fileBytes(ui::password_file), before);
    EXPECT_EQ(program->vault().storedBlock(), block);
    EXPECT_TRUE(unlocksNextRun("pw"));
}

// Each case name becomes the test's suffix. "a longer passphrasE" differs only in the case of its
// last letter, so the comparison of the two new entries is case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedChange,
    ::testing::Values(
        Refusal{"wrong_old", "nope", kNewPassword, kNewPassword, ui::change_old_wrong, &ChangePasswordWindow::oldEntry, true},
        Refusal{"new_ones_differ", "pw", kNewPassword, "a longer passphrasE", ui::change_mismatch, &ChangePasswordWindow::repeatEntry, false},
        Refusal{"again_missing", "pw", kNewPassword, "", ui::change_mismatch, &ChangePasswordWindow::repeatEntry, false},
        Refusal{"no_old", "", kNewPassword, kNewPassword, ui::change_enter_old, &ChangePasswordWindow::oldEntry, false},
        Refusal{"no_new", "pw", "", "", ui::change_enter_new, &ChangePasswordWindow::passwordEntry, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A lock, Esc or "×" while the new block is made: the result finds no
// window, or a window on its way out, and the settings stay as they were.
enum class Interrupt { Lock, Escape, CloseButton };

struct Interruption {
    const char* name;
    // Whether the derivation's result is already on its way back.
    bool derived;
    Interrupt by;
};

class InterruptedChange : public ChangePassword, public ::testing::WithParamInterface<Interruption> {};

TEST_P(InterruptedChange, WritesNothing) {
    const Interruption& i = GetParam();
    const std::string before = withRecoveryBlock();
    const std::string block = program->vault().storedBlock();
    openByMenu();
    fill("pw", kNewPassword, kNewPassword);
    backend->click(window().confirmButton);
    // With derived set, the worker runs first and its result sits queued, so the interrupt lands
    // between the derivation and its handling.
    if (i.derived) ASSERT_TRUE(backend->runOne()) << "the worker ran; its result waits in the queue";
    switch (i.by) {
    case Interrupt::Lock:
        main().lockByHand();
        break;
    case Interrupt::Escape:
        backend->pressEscape(window());
        break;
    case Interrupt::CloseButton:
        backend->click(window().closeButton);
        break;
    }
    backend->runPending();
    // A lock also locks the vault, so only the other interrupts can compare the stored block with
    // the one from before.
    const bool locked = i.by == Interrupt::Lock;
    EXPECT_FALSE(window().loaded());
    EXPECT_EQ(fileBytes(ui::password_file), before);
    EXPECT_EQ(program->vault().unlocked(), !locked);
    if (!locked) EXPECT_EQ(program->vault().storedBlock(), block);
    EXPECT_TRUE(unlocksNextRun("pw"));
}

INSTANTIATE_TEST_SUITE_P(Cases, InterruptedChange,
                         ::testing::Values(Interruption{"lock_while_deriving", false, Interrupt::Lock},
                                           Interruption{"lock_with_the_result_on_its_way", true, Interrupt::Lock},
                                           Interruption{"esc_while_deriving", false, Interrupt::Escape},
                                           Interruption{"esc_with_the_result_on_its_way", true, Interrupt::Escape},
                                           Interruption{"close_with_the_result_on_its_way", true, Interrupt::CloseButton}),
                         [](const auto& info) { return std::string(info.param.name); });

// The modal question is answered with "use anyway" before the lock fires inside it. No derivation
// may start, and neither the file nor the window may survive.
TEST_F(ChangePassword, ALockWhileTheWeakPasswordQuestionIsOpenStartsNothing) {
    const std::string before = *fileBytes(ui::password_file);
    const int work = backend->backgroundWork;
    openByMenu();
    fill("pw", "short", "short");
    // The user's "仍然使用" comes just before the lock ends the question.
    backend->answersFirst = true;
    backend->whileModal = [this] { main().lockByHand(); };
    backend->click(window().confirmButton);
    backend->runPending();
    EXPECT_EQ(backend->backgroundWork, work);
    EXPECT_FALSE(window().loaded());
    EXPECT_EQ(fileBytes(ui::password_file), before);
    EXPECT_FALSE(program->vault().unlocked());
}

// The question a weak password meets, at the change and at the
// registration: asked, never a refusal.
struct WeakCase {
    const char* name;
    std::string_view password;
    bool asked;
    bool useAnyway;
};

// Seven characters and digits only are asked about; eight characters, ASCII or Chinese, are not.
// Each asked password appears twice, once kept and once replaced.
const auto kWeakCases = ::testing::Values(WeakCase{"seven_characters_kept", "seven77", true, true},
                                          WeakCase{"seven_characters_another", "seven77", true, false},
                                          WeakCase{"digits_only_kept", "1234567890", true, true},
                                          WeakCase{"digits_only_another", "1234567890", true, false},
                                          WeakCase{"eight_characters", "eight888", false, false},
                                          WeakCase{"eight_chinese_characters", "八个汉字的密码好", false, false});

class WeakPasswordAtChange : public ChangePassword, public ::testing::WithParamInterface<WeakCase> {};

TEST_P(WeakPasswordAtChange, IsAskedAboutAndChosenAnotherLeavesAllAsItWas) {
    const WeakCase& w = GetParam();
    backend->eitherAnswers[Text(ui::weak_password_question)] = w.useAnyway;
    const std::string before = storedPassword();
    openByMenu();
    fill("pw", w.password, w.password);
    backend->click(window().confirmButton);
    backend->runPending();
    EXPECT_EQ(askedAboutWeakPassword(), w.asked);
    // For example, seven_characters_another is asked and declined, so nothing changes: the window
    // stays with the new-password entry focused and selected, and "pw" still unlocks.
    const bool changed = !w.asked || w.useAnyway;
    EXPECT_EQ(storedPassword() != before, changed);
    EXPECT_EQ(window().loaded(), !changed);
    if (!changed) {
        EXPECT_EQ(window().focus(), &window().passwordEntry) << "back at the new password";
        EXPECT_EQ(window().passwordEntry.editView(), kWholeTextSelected) << "selected, to be typed over";
        EXPECT_EQ(window().passwordEntry.text(), w.password);
    }
    EXPECT_TRUE(unlocksNextRun(changed ? w.password : "pw"));
}

INSTANTIATE_TEST_SUITE_P(Cases, WeakPasswordAtChange, kWeakCases, [](const auto& info) { return std::string(info.param.name); });

class WeakPasswordAtRegistration : public LockFixture, public ::testing::WithParamInterface<WeakCase> {};

// Registration uses the lock window's 编辑框3 and 超级按钮2. A declined weak password leaves no stored
// block and no derivation, so the question comes before any key is made.
TEST_P(WeakPasswordAtRegistration, IsAskedAboutAndChosenAnotherKeepsTheRow) {
    const WeakCase& w = GetParam();
    backend->eitherAnswers[Text(ui::weak_password_question)] = w.useAnyway;
    start();
    backend->type(lock().编辑框3, w.password);
    backend->click(lock().超级按钮2);
    backend->runPending();
    EXPECT_EQ(askedAboutWeakPassword(), w.asked);
    const bool registered = !w.asked || w.useAnyway;
    EXPECT_EQ(Vault::isKeyBlock(storedPassword()), registered);
    EXPECT_EQ(lock().编辑框3.visible(), !registered);
    if (!registered) {
        EXPECT_EQ(storedPassword(), "");
        EXPECT_EQ(backend->backgroundWork, 0) << "nothing derived";
        EXPECT_EQ(lock().focus(), &lock().编辑框3);
        EXPECT_EQ(lock().编辑框3.editView(), kWholeTextSelected);
        EXPECT_EQ(lock().编辑框3.text(), w.password);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WeakPasswordAtRegistration, kWeakCases, [](const auto& info) { return std::string(info.param.name); });

// Once locked, the same tray choice opens nothing and the lock window stays loaded.
TEST_F(ChangePassword, IsNotOfferedPastTheLock) {
    main().lockByHand();
    backend->runPending();
    backend->menuChoice = trayItem(ui::menu_change_password);
    main().onTray(TrayEvent::Menu);
    EXPECT_FALSE(window().loaded());
    EXPECT_TRUE(lock().loaded()) << "the lock window answers instead";
}

}  // namespace
}  // namespace inkmoss
