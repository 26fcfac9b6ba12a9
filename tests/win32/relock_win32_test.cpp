// Locking again on the real platform: the session's lock reaches the main
// window as Windows sends it, the note's words leave the window, where
// another program could read them, and the password brings them back as
// they were, caret and selection included.
#include <windows.h>

#include <wtsapi32.h>

#include <string>

#include "app/ui_texts.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

// The suite's own program, started to run only the reader below: what
// WM_GETTEXT gives another process for `hwnd`, which the system fetches
// from this thread while it pumps.
std::optional<std::wstring> readFromAnotherProcess(HWND hwnd, const Text& folder) {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::wstring into = wide(folder) + L"\\read.txt";
    SetEnvironmentVariableW(L"INKMOSS_READ_WINDOW", std::to_wstring(reinterpret_cast<UINT_PTR>(hwnd)).c_str());
    SetEnvironmentVariableW(L"INKMOSS_READ_INTO", into.c_str());
    std::wstring command = L"\"" + std::wstring(exe) +
                           L"\" --gtest_also_run_disabled_tests --gtest_filter=OtherProcess.DISABLED_ReadsAWindowsText";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(exe, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(L"INKMOSS_READ_WINDOW", nullptr);
    if (!started) return std::nullopt;
    pumpUntil([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }, 30000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const std::optional<std::string> bytes = fileBytes(narrow(into));
    if (!bytes || bytes->empty() || (*bytes)[0] != 'R') return std::nullopt;
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes->data() + 2), (bytes->size() - 2) / sizeof(wchar_t));
}

TEST(OtherProcess, DISABLED_ReadsAWindowsText) {
    wchar_t window[32] = {}, into[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"INKMOSS_READ_WINDOW", window, 32) ||
        !GetEnvironmentVariableW(L"INKMOSS_READ_INTO", into, MAX_PATH))
        return;
    const auto hwnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(window)));
    std::wstring text(65536, L'\0');
    DWORD_PTR length = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 10000,
                        &length);
    text.resize(length);
    // "R" and a byte for alignment mark a read that happened.
    std::string bytes = "R.";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    writeFile(narrow(into), bytes);
}

class RelockWin32 : public MainWindowProgram {
protected:
    // Unlocked with the key of a key block for "pw" the settings keep, so
    // the lock window has a password to ask for and it opens the same key.
    void openMainWithPassword() {
        makeFolder(dir + std::string(ui::settings_folder));
        const std::optional<Vault::Attempt> made = Vault::create(backend->crypto(), "pw", kCheapCost);
        writeFile(dir + std::string(ui::password_file), "[ZH]\r\nMM=" + made->replacement + "\r\n");
        program->start();
        program->vault().adopt(made->key);
        ASSERT_TRUE(program->load(main()));
        pump();
    }
    void lockSession() { SendMessageW(window(), WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0); }
    void unlockWith(std::wstring_view password) {
        type(program->lock().编辑框2, password);
        SendMessageW(child(program->lock().超级按钮1), BM_CLICK, 0, 0);
    }
};

TEST_F(RelockWin32, TheSessionsLockEmptiesTheNoteForOtherProgramsAndThePasswordBringsItBack) {
    openMainWithPassword();
    type(main().编辑框1, L"今天下雨了");
    SendMessageW(text(), EM_SETSEL, 2, 4);
    ASSERT_EQ(readFromAnotherProcess(text(), dir), std::optional<std::wstring>(L"今天下雨了")) << "the reader reads";

    lockSession();
    pump();
    EXPECT_FALSE(IsWindowVisible(window())) << "the note is out of sight";
    ASSERT_TRUE(program->lock().loaded());
    const HWND lock = handle(program->lock());
    EXPECT_TRUE(IsWindowVisible(lock));
    EXPECT_EQ(unsealed(fileBytes(dir + std::string(ui::draft_file))), "\xBD\xF1\xCC\xEC\xCF\xC2\xD3\xEA\xC1\xCB")
        << "the draft first";
    EXPECT_EQ(readFromAnotherProcess(text(), dir), std::optional<std::wstring>(L"")) << "nothing for another program";
    EXPECT_EQ(SendMessageW(text(), EM_CANUNDO, 0, 0), 0) << "nor in the undo";
    EXPECT_FALSE(IsWindowEnabled(text())) << "the window without the key takes no text";

    unlockWith(L"pw");
    ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(window()); }, 15000));
    pump();
    EXPECT_FALSE(program->lock().loaded());
    EXPECT_EQ(windowText(text()), "\xBD\xF1\xCC\xEC\xCF\xC2\xD3\xEA\xC1\xCB");
    DWORD from = 0, to = 0;
    SendMessageW(text(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 2u);
    EXPECT_EQ(to, 4u);
    EXPECT_NE(SendMessageW(text(), EM_GETMODIFY, 0, 0), 0) << "still unsaved";
    EXPECT_TRUE(IsWindowEnabled(text()));
}

TEST_F(RelockWin32, ALockOneSecondIntoTheUnlocksProgressAsksForThePasswordAgain) {
    openMainWithPassword();
    type(main().编辑框1, L"words");
    lockSession();
    pump();
    unlockWith(L"pw");
    LockWindow& lock = program->lock();
    ASSERT_TRUE(pumpUntil([&] { return lock.外形框1.visible(); }, 15000)) << "the bar runs";
    pumpUntil([] { return false; }, 1000);
    PostMessageW(window(), WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0);
    // Past the moment the hand-over would have come.
    EXPECT_FALSE(pumpUntil([&] { return IsWindowVisible(window()); }, 5000)) << "no main window without the key";
    EXPECT_FALSE(program->vault().unlocked());
    ASSERT_TRUE(lock.loaded());
    EXPECT_TRUE(IsWindowVisible(child(lock.编辑框2))) << "the password row is back";
    EXPECT_FALSE(lock.外形框1.visible());
    EXPECT_EQ(windowText(text()), "");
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
