// A lock while the main window's file dialog is open, on the real platform:
// the dialog ends, and whatever the user chose in it, even an Enter right
// behind the lock, is not acted on: no note written, no plain word of it on
// any disk, no document shown.
#include <windows.h>

#include <wtsapi32.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ui_texts.h"
#include "tests/win32/keys_fixture.h"

namespace inkmoss {
namespace {

// Keys for the control that has the focus in a dialog of this thread.
void typeIntoFocus(std::wstring_view text) {
    const HWND focus = GetFocus();
    for (wchar_t c : text) PostMessageW(focus, WM_CHAR, c, 1);
}

void pressEnterInFocus() {
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(GetFocus(), WM_KEYUP, VK_RETURN, 0xC0000001);
}

// The files below `folder` that hold `words`, in the core's bytes or as
// UTF-16.
std::vector<Text> filesHolding(const Text& folder, std::wstring_view words) {
    const Text narrowWords = narrow(std::wstring(words));
    const std::string wideWords(reinterpret_cast<const char*>(words.data()), words.size() * sizeof(wchar_t));
    std::vector<Text> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(hostPath(folder))) {
        if (!entry.is_regular_file()) continue;
        const Text path = narrow(entry.path().wstring());
        const std::string bytes = fileBytes(path).value_or("");
        if (bytes.find(narrowWords) != std::string::npos || bytes.find(wideWords) != std::string::npos)
            found.push_back(path);
    }
    return found;
}

class LockDuringDialogWin32 : public KeysProgram {
protected:
    // Presses `button`; the dialog it shows gets `name` typed into its name
    // field, then the session locks, the user's Enter right behind the lock
    // when `enterToo`. Whether the dialog came.
    bool lockDuringDialog(const Control& button, std::wstring_view name, bool enterToo) {
        WhenShown dialog(L"#32770", [&](HWND) {
            typeIntoFocus(name);
            PostMessageW(window(), WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0);
            if (enterToo) pressEnterInFocus();
        });
        SendMessageW(child(button), BM_CLICK, 0, 0);
        pump();
        return dialog.seen();
    }
    bool unlockAgain() {
        type(program->lock().编辑框2, L"pw");
        SendMessageW(child(program->lock().超级按钮1), BM_CLICK, 0, 0);
        return pumpUntil([&] { return IsWindowVisible(window()) && !program->lock().loaded(); }, 15000);
    }
};

TEST_F(LockDuringDialogWin32, ALockEndsTheSaveDialogAndNothingIsWritten) {
    openMainWithPassword();
    const Text saved = dir + "\\saved";
    makeFolder(saved);
    type(main().编辑框1, L"湖边的秘密 lakeside");
    for (const bool enterToo : {false, true}) {
        SCOPED_TRACE(enterToo ? "Enter right behind the lock" : "the name typed");
        for (const Control* button : {&main().超级按钮_关闭6, &main().超级按钮_关闭5}) {
            ASSERT_TRUE(lockDuringDialog(*button, wide(saved + "\\note"), enterToo));
            EXPECT_FALSE(questionShown()) << "the dialog ended";
            EXPECT_FALSE(program->vault().unlocked());
            pump();
            EXPECT_TRUE(namesIn(saved).empty()) << "no note written";
            EXPECT_TRUE(filesHolding(dir, L"lakeside").empty()) << "no plain word on the disk";
            EXPECT_EQ(windowText(text()), "");
            ASSERT_TRUE(unlockAgain());
            EXPECT_EQ(windowText(text()), narrow(L"湖边的秘密 lakeside")) << "the note comes back, unsaved";
            EXPECT_NE(SendMessageW(text(), EM_GETMODIFY, 0, 0), 0);
        }
    }
}

TEST_F(LockDuringDialogWin32, ALockEndsTheOpenDialogAndNothingIsShownAfter) {
    const Text other = dir + "\\other.txt";
    writeFile(other, "words of another note");
    openMainWithPassword();
    type(main().编辑框1, L"before the lock");
    for (const bool enterToo : {false, true}) {
        SCOPED_TRACE(enterToo ? "Enter right behind the lock" : "the name typed");
        ASSERT_TRUE(lockDuringDialog(main().超级按钮_关闭2, wide(other), enterToo));
        EXPECT_FALSE(questionShown()) << "the dialog ended";
        EXPECT_FALSE(program->vault().unlocked());
        pump();
        EXPECT_EQ(windowText(text()), "") << "nothing shown behind the lock";
        ASSERT_TRUE(unlockAgain());
        EXPECT_EQ(windowText(text()), "before the lock") << "the note of before, not the other";
        EXPECT_NE(main().编辑框2.text(), other);
    }
}

}  // namespace
}  // namespace inkmoss
