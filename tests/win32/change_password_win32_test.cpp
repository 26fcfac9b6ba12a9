// "修改密码" on the real platform: the window, its entries and Enter, the
// new password at the next unlock, and the question a weak password meets
// with the program's own words on the system's box.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/win32/keys_fixture.h"

namespace inkmoss {
namespace {

// The comparison is exact, so `text` must match a whole entry of `texts`.
bool holds(const std::vector<Text>& texts, std::string_view text) {
    return std::ranges::find(texts, Text(text)) != texts.end();
}

class ChangePasswordWin32 : public KeysProgram {
protected:
    // A key as the keyboard delivers it to `to`, with Ctrl held or not,
    // through the program's own message loop.
    void key(WPARAM key, HWND to, bool withCtrl = false) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        // The thread's keyboard state is what a key handler reads for Ctrl, so it is set before
        // the key is posted.
        keys[VK_CONTROL] = withCtrl ? 0x80 : 0;
        SetKeyboardState(keys);
        // An lParam of 1 marks a single press with a repeat count of one.
        PostMessageW(to, WM_KEYDOWN, key, 1);
        // The quit is queued after the key, so `messageLoop` handles the key and then returns,
        // rather than running on.
        PostQuitMessage(0);
        backend->messageLoop();
        // Ctrl is cleared again so that later keys are not seen with it held.
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }
    void unlockWith(std::wstring_view password) {
        type(program->lock().编辑框2, password);
        SendMessageW(child(program->lock().超级按钮1), BM_CLICK, 0, 0);
    }
};

TEST_F(ChangePasswordWin32, CtrlPChangesThePasswordAndAfterALockOnlyTheNewOneUnlocks) {
    openMainWithPassword();
    const std::string before = stored("MM");
    const std::string oldNote = *program->vault().seal("before the change");
    // Ctrl+P is delivered through the message loop, so it takes the same path as a real keystroke.
    key('P', text(), true);
    ChangePasswordWindow& change = program->changePassword();
    ASSERT_TRUE(change.loaded());
    const HWND dialog = handle(change);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(windowText(dialog), ui::change_title);
    EXPECT_EQ(GetFocus(), child(change.oldEntry));
    // Each of the three entries must hide what is typed behind '*'.
    for (const Control* entry : {&change.oldEntry, &change.passwordEntry, &change.repeatEntry})
        EXPECT_EQ(SendMessageW(child(*entry), EM_GETPASSWORDCHAR, 0, 0), '*');

    type(change.oldEntry, L"pw");
    fillNewPassword(change, L"新的长密码 abc");
    std::vector<Text> done;
    // The first system dialog of class #32770 has its texts kept and is then closed with IDOK, the
    // way a user would confirm it.
    WhenShown box(L"#32770", [&](HWND found) {
        done = textsOf(found);
        PostMessageW(found, WM_COMMAND, IDOK, 0);
    });
    key(VK_RETURN, child(change.repeatEntry));
    // The change counts as done only once the confirmation has been seen and the change window has
    // closed, within 15000 ms.
    ASSERT_TRUE(pumpUntil([&] { return box.seen() && !change.loaded(); }, 15000)) << "Enter changed it";
    EXPECT_TRUE(holds(done, ui::change_done));
    EXPECT_NE(stored("MM"), before);
    EXPECT_EQ(stored("HF"), "recovery block");
    EXPECT_EQ(program->vault().storedBlock(), stored("MM"));

    main().lockByHand();
    pump();
    ASSERT_TRUE(program->lock().loaded());
    unlockWith(L"pw");
    ASSERT_TRUE(pumpUntil(
        [&] { return program->lock().超级按钮_关闭9.visible() && program->lock().超级按钮_关闭9.text() == ui::wrong_password; },
        15000))
        << "the old password is wrong now";
    // The entry is emptied so that the new password is not appended to the wrong one.
    SendMessageW(child(program->lock().编辑框2), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    unlockWith(L"新的长密码 abc");
    ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(window()); }, 15000));
    // A note sealed under the old password must still open after the change.
    EXPECT_EQ(program->vault().open(oldNote).text, "before the change");
}

TEST_F(ChangePasswordWin32, AWeakPasswordAtRegistrationIsAskedAboutWithTheProgramsOwnButtons) {
    weakPasswordsKept.reset();
    program->start();
    LockWindow& lock = program->lock();
    type(lock.编辑框3, L"short");
    // Pressing `超级按钮2` with the short password brings up the weak-password question, which is
    // answered with 换一个.
    const WeakQuestion asked = chooseAnotherWhenAsked(lock.超级按钮2);
    for (const std::string_view said : {ui::weak_password_question, ui::weak_use_anyway, ui::weak_choose_another})
        EXPECT_TRUE(asked.says(said)) << said;
    EXPECT_TRUE(asked.anotherHasTheKeyboard) << "换一个 is the default: Enter takes it";
    pump();
    EXPECT_TRUE(IsWindowVisible(child(lock.编辑框3))) << "换一个: the row stays";
    EXPECT_TRUE(selectedForRetyping(lock.编辑框3, 5));
    // Choosing another password leaves no password file written.
    EXPECT_FALSE(fileBytes(passwordFile()).has_value()) << "nothing stored";

    // The question, then the word that a forgotten password is lost.
    WhenShown both(L"#32770", [](HWND found) { PostMessageW(found, WM_COMMAND, IDOK, 0); }, 2);
    SendMessageW(child(lock.超级按钮2), BM_CLICK, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return !IsWindowVisible(child(lock.编辑框3)); }, 15000)) << "仍然使用 registers it";
    EXPECT_TRUE(Vault::isKeyBlock(stored("MM")));
}

}  // namespace
}  // namespace inkmoss
