// The ways to a new password on the real platform: the recovery code typed
// into "忘记密码？", and the question after an unlock with a password an
// earlier version kept in plain text. Both end with settings the new
// password opens and the old one no longer does.
#include <windows.h>

#include <cctype>
#include <string>

#include "keys/forgotten_password_window.h"
#include "keys/new_password_window.h"
#include "tests/win32/keys_fixture.h"

namespace inkmoss {
namespace {

class KeysWin32 : public KeysProgram {
protected:
    bool handedOver() { return loopUntil(*backend, [&] { return program->main().loaded() && !program->lock().loaded(); }, 10000); }
};

TEST_F(KeysWin32, TheRecoveryCodeSetsANewPasswordAndUnlocks) {
    Vault::Attempt created = *Vault::create(backend->crypto(), "old secret", kCheapCost);
    const Vault::Recovery recovery = *Vault::makeRecovery(backend->crypto(), *created.key, kCheapCost);
    putSettings("[ZH]\r\nMM=" + created.replacement + "\r\nHF=" + recovery.stored + "\r\n");
    Vault old(backend->crypto(), kCheapCost);
    old.adopt(created.key);
    const std::string note = *old.seal("written before");
    program->start();
    pump();

    ForgottenPasswordWindow& forgotten = program->forgotten();
    ASSERT_TRUE(IsWindowVisible(child(program->lock().forgotLink)));
    SendMessageW(child(program->lock().forgotLink), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(child(program->lock().forgotLink), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_TRUE(pumpUntil([&] { return forgotten.loaded() && IsWindowVisible(handle(forgotten)); }, 2000));
    // The window manager hands the activation over on its own time.
    EXPECT_TRUE(pumpUntil([&] { return GetFocus() == child(forgotten.codeEntry); }, 2000));

    std::wstring loose;
    for (const char c : recovery.code) loose += c == '-' ? L' ' : static_cast<wchar_t>(std::tolower(c));
    type(forgotten.codeEntry, loose);
    fillNewPassword(forgotten, L"新的 secret");
    press(forgotten.confirmButton);
    ASSERT_TRUE(pumpUntil([&] { return program->lock().外形框1.visible(); }, 10000));
    EXPECT_TRUE(forgotten.marked()) << "the window goes with the typed code";
    ASSERT_TRUE(handedOver());
    EXPECT_FALSE(forgotten.loaded());

    const Text newPassword = narrow(L"新的 secret");
    EXPECT_EQ(opens(newPassword), Vault::Attempt::Outcome::Unlocked);
    EXPECT_EQ(opens("old secret"), Vault::Attempt::Outcome::Wrong);
    EXPECT_EQ(stored("HF"), recovery.stored);
    EXPECT_EQ(program->vault().open(note).text, "written before");
}

TEST_F(KeysWin32, AfterAPlainPasswordTheNewPasswordIsAskedForAndSet) {
    putSettings("[ZH]\r\nMM=secret\r\nHF=shown before\r\n");
    program->start();
    pump();
    type(program->lock().编辑框2, L"secret");
    const KeyboardGiven keyboard;
    SendMessageW(child(program->lock().超级按钮1), BM_CLICK, 0, 0);
    ASSERT_TRUE(handedOver());
    NewPasswordWindow& question = program->newPassword();
    ASSERT_TRUE(pumpUntil([&] { return question.loaded() && IsWindowVisible(handle(question)); }, 2000));
    EXPECT_TRUE(keyboard.to(child(question.passwordEntry)));
    EXPECT_FALSE(stored("GM").empty());

    fillNewPassword(question, L"长一些的 secret");
    std::vector<Text> said;
    WhenShown box(L"#32770", [&](HWND found) {
        said = textsOf(found);
        PostMessageW(found, WM_COMMAND, IDOK, 0);
    });
    press(question.setButton);
    ASSERT_TRUE(pumpUntil([&] { return !question.loaded(); }, 10000));
    EXPECT_NE(std::find(said.begin(), said.end(), Text(ui::new_password_done)), said.end());
    EXPECT_EQ(opens(narrow(L"长一些的 secret")), Vault::Attempt::Outcome::Unlocked);
    EXPECT_EQ(opens("secret"), Vault::Attempt::Outcome::Wrong);
    EXPECT_TRUE(stored("GM").empty()) << "not asked again";
    EXPECT_EQ(stored("HF"), "shown before");
}

// A weak new password in the question after a plain password: the system's
// box with the program's own two answers, 换一个 the default; 换一个 writes
// nothing and puts the keyboard back on the password, selected.
TEST_F(KeysWin32, AWeakNewPasswordIsAskedAboutWithTheProgramsOwnButtons) {
    weakPasswordsKept.reset();
    putSettings("[ZH]\r\nMM=secret\r\nHF=shown before\r\n");
    program->start();
    pump();
    type(program->lock().编辑框2, L"secret");
    const KeyboardGiven keyboard;
    press(program->lock().超级按钮1);
    ASSERT_TRUE(handedOver());
    NewPasswordWindow& question = program->newPassword();
    ASSERT_TRUE(pumpUntil([&] { return question.loaded() && IsWindowVisible(handle(question)); }, 2000));
    ASSERT_TRUE(keyboard.to(child(question.passwordEntry)));
    const std::string before = *fileBytes(passwordFile());

    fillNewPassword(question, L"短的 pw");
    const WeakQuestion asked = chooseAnotherWhenAsked(question.setButton);
    for (const std::string_view said : {ui::weak_password_question, ui::weak_use_anyway, ui::weak_choose_another})
        EXPECT_TRUE(asked.says(said)) << said;
    EXPECT_TRUE(asked.anotherHasTheKeyboard) << "换一个 is the default: Enter takes it";
    pump();
    EXPECT_EQ(fileBytes(passwordFile()), before) << "nothing derived or written";
    ASSERT_TRUE(question.loaded());
    EXPECT_TRUE(selectedForRetyping(question.passwordEntry, 5));

    // 仍然使用, then the word that it is set.
    WhenShown both(L"#32770", [](HWND found) { PostMessageW(found, WM_COMMAND, IDOK, 0); }, 2);
    press(question.setButton);
    ASSERT_TRUE(pumpUntil([&] { return !question.loaded(); }, 15000));
    EXPECT_EQ(opens(narrow(L"短的 pw")), Vault::Attempt::Outcome::Unlocked);
    EXPECT_EQ(opens("secret"), Vault::Attempt::Outcome::Wrong);
}

}  // namespace
}  // namespace inkmoss
