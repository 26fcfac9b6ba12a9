// Locking again on the real platform: the session's lock reaches the main
// window as Windows sends it, the note goes behind the lock window, and the
// password brings it back as it was, caret and selection included.
#include <windows.h>

#include <wtsapi32.h>

#include "app/ui_texts.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

class RelockWin32 : public MainWindowProgram {};

TEST_F(RelockWin32, TheSessionsLockHidesTheNoteAndThePasswordBringsItBackIntact) {
    // A key block for "pw", so the lock window has a password to ask for.
    makeFolder(dir + std::string(ui::settings_folder));
    openMain();
    writeFile(dir + std::string(ui::password_file),
              "[ZH]\r\nMM=" + Vault::create(backend->crypto(), "pw", kCheapCost)->replacement + "\r\n");
    type(main().编辑框1, L"今天下雨了");
    SendMessageW(text(), EM_SETSEL, 2, 4);

    SendMessageW(window(), WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0);
    pump();
    EXPECT_FALSE(IsWindowVisible(window())) << "the note is out of sight";
    ASSERT_TRUE(program->lock().loaded());
    const HWND lock = handle(program->lock());
    EXPECT_TRUE(IsWindowVisible(lock));
    EXPECT_EQ(unsealed(fileBytes(dir + std::string(ui::draft_file))), main().编辑框1.text()) << "the draft first";

    type(program->lock().编辑框2, L"pw");
    SendMessageW(child(program->lock().超级按钮1), BM_CLICK, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(window()); }, 15000));
    pump();
    EXPECT_FALSE(program->lock().loaded());
    EXPECT_EQ(windowText(text()), "\xBD\xF1\xCC\xEC\xCF\xC2\xD3\xEA\xC1\xCB");
    DWORD from = 0, to = 0;
    SendMessageW(text(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 2u);
    EXPECT_EQ(to, 4u);
    EXPECT_NE(SendMessageW(text(), EM_CANUNDO, 0, 0), 0) << "the undo is still there";
    EXPECT_NE(SendMessageW(text(), EM_GETMODIFY, 0, 0), 0);
}

TEST_F(RelockWin32, TheMachinesSleepLocksTooAndOtherSessionChangesDoNot) {
    openMain();
    SendMessageW(window(), WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0);
    SendMessageW(window(), WM_WTSSESSION_CHANGE, WTS_CONSOLE_CONNECT, 0);
    pump();
    EXPECT_TRUE(IsWindowVisible(window()));
    EXPECT_TRUE(program->vault().unlocked());
    SendMessageW(window(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    pump();
    EXPECT_FALSE(IsWindowVisible(window()));
    EXPECT_FALSE(program->vault().unlocked());
}

}  // namespace
}  // namespace inkmoss
