// The lock window on the real platform, in this process: what only Windows
// shows (styles, the shared class, stacking, pixels, typed characters, the
// message loop's Enter and Esc, the tray icon, the key block in the settings).
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "app/ui_texts.h"
#include "lock/lock_window.h"
#include "vault/vault.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

// A plain window of a system class, standing for another program.
class OtherProgramWindow {
public:
    OtherProgramWindow()
        : hwnd_(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)) {}
    ~OtherProgramWindow() { DestroyWindow(hwnd_); }
    OtherProgramWindow(const OtherProgramWindow&) = delete;
    OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;
    bool takeEnter() {
        const bool taken = RegisterHotKey(hwnd_, 1, 0, VK_RETURN);
        if (taken) UnregisterHotKey(hwnd_, 1);
        return taken;
    }

private:
    HWND hwnd_;
};

class LockWindowWin32 : public InProcessProgram {
protected:
    void start() {
        program->start();
        pump();
    }
    LockWindow& lock() const { return program->lock(); }
    HWND window() const { return handle(lock()); }

    void putSetting(std::string_view tail, const std::string& bytes) const {
        makeFolder(dir + std::string(ui::settings_folder));
        writeFile(dir + std::string(tail), bytes);
    }
};

TEST_F(LockWindowWin32, IsAFramelessCentredWindowWithItsOwnTaskbarButton) {
    start();
    const HWND hwnd = window();
    ASSERT_TRUE(IsWindowVisible(hwnd));

    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 502);
    EXPECT_EQ(client.bottom, 319);
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 502) / 2);
    EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 319) / 2);
    EXPECT_EQ(outer.right - outer.left, 502) << "no frame around the client area";
    EXPECT_EQ(outer.bottom - outer.top, 319);

    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME), 0);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_EQ(GetWindow(hwnd, GW_OWNER), nullptr);

    EXPECT_EQ(windowText(hwnd), ui::title_lock);
    EXPECT_TRUE(hasClass(hwnd, kWindowClassName));
}

TEST_F(LockWindowWin32, TheSharedClassCastsADropShadow) {
    // From its registration: every window of the program has it, the first
    // one shown included.
    WNDCLASSEXW registered{};
    registered.cbSize = sizeof(registered);
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), kWindowClassName, &registered));
    EXPECT_EQ(registered.style & CS_DROPSHADOW, static_cast<DWORD>(CS_DROPSHADOW));

    start();
    EXPECT_EQ(GetClassLongW(window(), GCL_STYLE) & CS_DROPSHADOW, static_cast<DWORD>(CS_DROPSHADOW));
    EXPECT_EQ(GetClassLongW(window(), GCL_STYLE) & ~static_cast<DWORD>(CS_DROPSHADOW), 0u)
        << "no other bit of the class's style";
}

TEST_F(LockWindowWin32, ChildWindowsStackInLayoutOrder) {
    start();
    // Every child window's control, from the top of the stack down.
    std::vector<int> rows;
    const auto controls = lock().controls();
    for (HWND hwnd = GetWindow(window(), GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
        for (std::size_t row = 0; row < controls.size(); ++row)
            if (controls[row]->peer() && child(*controls[row]) == hwnd) rows.push_back(static_cast<int>(row));
    }
    ASSERT_EQ(rows.size(), 10u) << "4 colour buttons, 3 edit boxes, a label and two hyperlinks";
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
}

TEST_F(LockWindowWin32, EditBoxesMaskPasswordsAndTellTheUsersTypingFromTheProgramsWriting) {
    start();
    EXPECT_EQ(SendMessageW(child(lock().编辑框2), EM_GETPASSWORDCHAR, 0, 0), '*');
    EXPECT_EQ(SendMessageW(child(lock().编辑框3), EM_GETPASSWORDCHAR, 0, 0), '*');
    EXPECT_EQ(SendMessageW(child(lock().编辑框1), EM_GETPASSWORDCHAR, 0, 0), 0);

    Control& name = lock().编辑框1;
    EXPECT_FALSE(name.modified());
    type(name, L"张三");
    EXPECT_EQ(name.text(), "\xD5\xC5\xC8\xFD") << "the GB18030 bytes of what was typed";
    EXPECT_TRUE(name.modified());
    name.setText("ok");
    EXPECT_EQ(name.text(), "ok");
    EXPECT_FALSE(name.modified());
}

TEST_F(LockWindowWin32, PaintsTheFaceTheBackingsAndTheButtons) {
    start();
    const Snapshot shown(window());
    EXPECT_EQ(shown.at(480, 300), 0xFF8800u) << "the face";
    EXPECT_EQ(shown.at(209, 202), 0xFFFFFFu) << "the white backing one pixel around the password entry";
    EXPECT_EQ(shown.at(340, 212), 0xFF8800u) << "inside the password entry";
    EXPECT_EQ(shown.at(206, 251), 0xC06000u) << "the open button";

    // The banner is a transparent label: white text straight on the face.
    int white = 0;
    int face = 0;
    for (int y = 66; y < 101; ++y)
        for (int x = 112; x < 384; ++x) {
            const COLORREF colour = shown.at(x, y);
            white += colour == 0xFFFFFF;
            face += colour == 0xFF8800;
        }
    EXPECT_GT(white, 100);
    EXPECT_GT(face, 272 * 35 / 2);
}

TEST_F(LockWindowWin32, TheOpenButtonLightsUpWhileTheMouseIsOverIt) {
    start();
    POINT over{206, 251};
    ClientToScreen(window(), &over);
    SetCursorPos(over.x, over.y);
    pump();
    EXPECT_EQ(Snapshot(window()).at(206, 251), 0xFD9F02u);
    // The system notices the mouse leaving on its own timer.
    SetCursorPos(0, 0);
    pump(50);
    EXPECT_EQ(Snapshot(window()).at(206, 251), 0xC06000u);
}


// A window of another program that takes typed text: its own Enter makes a
// new line.
class OtherProgramEditor {
public:
    OtherProgramEditor()
        : hwnd_(CreateWindowExW(0, L"EDIT", L"", WS_POPUP | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, 0, 0, 200, 100,
                                nullptr, nullptr, nullptr, nullptr)) {}
    ~OtherProgramEditor() { DestroyWindow(hwnd_); }
    OtherProgramEditor(const OtherProgramEditor&) = delete;
    OtherProgramEditor& operator=(const OtherProgramEditor&) = delete;
    HWND handle() const { return hwnd_; }
    Text text() const { return windowText(hwnd_); }

private:
    HWND hwnd_;
};

// A key pressed and let go on the keyboard, as the system delivers it to
// whichever window is active.
void pressKey(WORD key) {
    INPUT input[2] = {};
    for (INPUT& stroke : input) {
        stroke.type = INPUT_KEYBOARD;
        stroke.ki.wVk = key;
    }
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

// Pixels of white and of black text within a control's place.
struct Ink {
    int white = 0;
    int black = 0;
};

Ink inkOf(HWND window, const Control& control) {
    const Snapshot shown(window);
    const Rect place = control.place();
    Ink ink;
    for (int y = place.top; y < place.top + place.height; ++y)
        for (int x = place.left; x < place.left + place.width; ++x) {
            ink.white += shown.at(x, y) == 0xFFFFFF;
            ink.black += shown.at(x, y) == 0x000000;
        }
    return ink;
}

TEST_F(LockWindowWin32, TabMovesTheFocusWhichTheFocusedButtonShowsAndSpacePresses) {
    start();
    ASSERT_EQ(GetForegroundWindow(), window());
    EXPECT_EQ(GetFocus(), child(lock().编辑框3)) << "a first run starts at the registration entry";
    type(lock().编辑框3, L"s3cret");

    pressKeys(*backend, {VK_TAB});
    EXPECT_EQ(GetFocus(), child(lock().编辑框2));
    pressKeys(*backend, {VK_TAB});
    ASSERT_EQ(GetFocus(), child(lock().超级按钮2));
    const Ink focused = inkOf(window(), lock().超级按钮2);
    EXPECT_GT(focused.black, 0) << "black text on blue when focused";
    EXPECT_EQ(focused.white, 0);

    pressKeys(*backend, {VK_TAB});
    EXPECT_EQ(GetFocus(), child(lock().超级按钮1));
    const Ink left = inkOf(window(), lock().超级按钮2);
    EXPECT_GT(left.white, 0) << "white text again once the focus has gone";
    EXPECT_EQ(left.black, 0);
    EXPECT_GT(inkOf(window(), lock().超级按钮1).black, 0);

    pressKeys(*backend, {VK_SHIFT, VK_TAB});
    ASSERT_EQ(GetFocus(), child(lock().超级按钮2));
    WhenShown box(L"#32770", [](HWND found) { PostMessageW(found, WM_COMMAND, IDOK, 0); });
    pressKeys(*backend, {VK_SPACE});
    ASSERT_TRUE(pumpUntil([&] { return !IsWindowVisible(child(lock().编辑框3)); }, 10000)) << "Space pressed 确定";
    ASSERT_TRUE(keepRecoveryCode(pumpUntil));
    EXPECT_EQ(GetFocus(), child(lock().编辑框2)) << "and the password entry is next";
}

TEST_F(LockWindowWin32, TypingRightAfterTheWindowShowsLandsInThePasswordEntry) {
    putSetting(ui::password_file, "[ZH]\r\nMM=secret\r\n");
    program->start();
    pressKeys(*backend, {'S'});
    for (const WORD key : {'E', 'C', 'R', 'E', 'T'}) pressKeys(*backend, {key});
    EXPECT_EQ(lock().编辑框2.text(), "secret");
    EXPECT_EQ(lock().编辑框1.text(), "");
    pressKeys(*backend, {VK_RETURN});
    EXPECT_TRUE(pumpUntil([&] { return lock().外形框1.visible(); }, 10000)) << "and Enter unlocks";
}

TEST_F(LockWindowWin32, EnterInTheActiveLockWindowRunsTheUnlockAttemptAndHoldsNoHotKey) {
    putSetting(ui::password_file, "[ZH]\r\nMM=secret\r\n");
    start();
    ASSERT_EQ(GetForegroundWindow(), window());
    EXPECT_TRUE(OtherProgramWindow().takeEnter()) << "Enter stays every program's own";

    pressKeys(*backend, {VK_RETURN});
    ASSERT_TRUE(lock().超级按钮_关闭9.visible());
    EXPECT_EQ(lock().超级按钮_关闭9.text(), ui::wrong_password);
    EXPECT_TRUE(IsWindowVisible(child(lock().超级按钮_关闭9)));
    EXPECT_EQ(Snapshot(window()).at(164, 285), 0x808080u) << "the notice";

    type(lock().编辑框2, L"secret");
    SetFocus(child(lock().编辑框2));
    pressKeys(*backend, {VK_RETURN});
    ASSERT_TRUE(pumpUntil([&] { return lock().外形框1.visible(); }, 10000));
    EXPECT_FALSE(IsWindowVisible(child(lock().超级按钮1)));
    EXPECT_EQ(Snapshot(window()).at(449, 182), 0xC06000u) << "the progress frame";
    pump(20);
    EXPECT_GT(lock().外形框3.width(), 0) << "the step timer runs";
}

TEST_F(LockWindowWin32, EnterWhileAnInputMethodComposesIsTheInputMethods) {
    putSetting(ui::password_file, "[ZH]\r\nMM=secret\r\n");
    start();
    SetFocus(child(lock().编辑框1));
    // Enter's own key, with the same scan code, is the control: it makes an
    // attempt, which the empty box loses with a notice.
    const struct {
        WPARAM key;
        bool attempt;
    } presses[] = {
        {VK_PROCESSKEY, false},  // what the system delivers while a Chinese input method composes
        {VK_RETURN, true},
    };
    for (const auto& press : presses) {
        PostMessageW(child(lock().编辑框1), WM_KEYDOWN, press.key, 0x001C0001);
        const UINT_PTR stop = SetTimer(nullptr, 0, 150, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); });
        backend->messageLoop();
        KillTimer(nullptr, stop);
        EXPECT_EQ(lock().超级按钮_关闭9.visible(), press.attempt) << press.key;
    }
}

TEST_F(LockWindowWin32, EnterInTheRegistrationBoxRegistersAndNoFileHoldsThePassword) {
    start();
    ASSERT_EQ(GetFocus(), child(lock().编辑框3));
    type(lock().编辑框3, L"s3cret密码");
    // Then, once, the warning that a forgotten password is lost for good.
    std::vector<Text> warning;
    WhenShown box(L"#32770", [&](HWND found) {
        warning = textsOf(found);
        PostMessageW(found, WM_COMMAND, IDOK, 0);
    });
    pressKeys(*backend, {VK_RETURN});
    ASSERT_TRUE(pumpUntil([&] { return !IsWindowVisible(child(lock().编辑框3)) && box.seen(); }, 10000));
    EXPECT_NE(std::find(warning.begin(), warning.end(), Text(ui::password_warning)), warning.end());
    EXPECT_FALSE(lock().超级按钮_关闭9.visible()) << "no wrong password for a new one";
    pump();
    // Neither as GB18030 bytes, nor as UTF-16, nor as UTF-8, anywhere below the run directory.
    const std::string typed[] = {"s3cret\xC3\xDC\xC2\xEB", std::string(reinterpret_cast<const char*>(L"s3cret密码"), 16),
                                 "s3cret\xE5\xAF\x86\xE7\xA0\x81"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(hostPath(dir))) {
        if (!entry.is_regular_file()) continue;
        const std::string bytes = fileBytes(narrow(entry.path().wstring())).value_or("");
        for (const std::string& form : typed)
            EXPECT_EQ(bytes.find(form), std::string::npos) << narrow(entry.path().wstring());
    }
    type(lock().编辑框2, L"s3cret密码");
    SetFocus(child(lock().编辑框2));
    pressKeys(*backend, {VK_RETURN});
    EXPECT_TRUE(pumpUntil([&] { return lock().外形框1.visible(); }, 10000));
}

TEST_F(LockWindowWin32, APlainPasswordUnlocksAndIsReplacedByItsKeyBlock) {
    putSetting(ui::password_file, "[ZH]\r\nMM=secret\r\n");
    start();
    type(lock().编辑框2, L"secret");
    SendMessageW(child(lock().超级按钮1), BM_CLICK, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return lock().外形框1.visible(); }, 10000));
    const std::string stored = fileBytes(dir + std::string(ui::password_file)).value_or("");
    EXPECT_EQ(stored.find("secret"), std::string::npos);
    EXPECT_TRUE(Vault::isKeyBlock(stored.substr(stored.find("MM=") + 3, stored.find("\r\n", 7) - stored.find("MM=") - 3)));
}

TEST_F(LockWindowWin32, EnterTypedInAnotherWindowReachesThatWindow) {
    putSetting(ui::password_file, "[ZH]\r\nMM=secret\r\n");
    start();
    OtherProgramEditor editor;
    SetForegroundWindow(editor.handle());
    SetFocus(editor.handle());
    ASSERT_TRUE(pumpUntil([&] { return GetForegroundWindow() == editor.handle(); }, 2000));
    EXPECT_TRUE(OtherProgramWindow().takeEnter()) << "the inactive lock window leaves Enter alone";

    pressKey('A');
    pressKey(VK_RETURN);
    pressKey('B');
    pumpUntil([&] { return editor.text().size() >= 4; }, 2000);
    pump();
    EXPECT_EQ(editor.text(), "a\r\nb");
    EXPECT_FALSE(lock().超级按钮_关闭9.visible()) << "no unlock attempt";

    SetForegroundWindow(window());
    ASSERT_TRUE(pumpUntil([&] { return GetForegroundWindow() == window(); }, 2000));
    pressKeys(*backend, {VK_RETURN});
    EXPECT_TRUE(pumpUntil([&] { return lock().超级按钮_关闭9.visible(); }, 2000)) << "Enter in the lock window unlocks";
    EXPECT_EQ(lock().超级按钮_关闭9.text(), ui::wrong_password);
    EXPECT_EQ(editor.text(), "a\r\nb");
}

TEST_F(LockWindowWin32, APasswordThatCannotBeStoredKeepsTheRowAndSaysSo) {
    // A folder where the password file belongs.
    makeFolder(dir + std::string(ui::settings_folder));
    ASSERT_TRUE(makeFolder(dir + std::string(ui::password_file)));
    start();
    ASSERT_TRUE(IsWindowVisible(child(lock().编辑框3)));
    type(lock().编辑框3, L"s3cret");
    SendMessageW(child(lock().超级按钮2), BM_CLICK, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return lock().超级按钮_关闭9.visible(); }, 10000));
    EXPECT_TRUE(IsWindowVisible(child(lock().编辑框3)));
    EXPECT_TRUE(IsWindowVisible(child(lock().超级按钮2)));
    ASSERT_TRUE(IsWindowVisible(child(lock().超级按钮_关闭9)));
    EXPECT_EQ(windowText(child(lock().超级按钮_关闭9)), ui::password_not_saved);
}

TEST_F(LockWindowWin32, APasswordFileSavedWithAByteOrderMarkUnlocks) {
    putSetting(ui::password_file, "\xEF\xBB\xBF[ZH]\r\nMM=secret\r\n");
    start();
    EXPECT_FALSE(IsWindowVisible(child(lock().编辑框3))) << "no registration is offered";
    type(lock().编辑框2, L"secret");
    SendMessageW(child(lock().超级按钮1), BM_CLICK, 0, 0);
    EXPECT_TRUE(pumpUntil([&] { return lock().外形框1.visible(); }, 10000));
    EXPECT_FALSE(lock().超级按钮_关闭9.visible());
}

TEST_F(LockWindowWin32, TheDownloadLinkOpensItsAddressOnThePress) {
    start();
    Control& link = lock().超级链接框2;
    link.setAddress("http://127.0.0.1/download");
    link.setVisible(true);
    ASSERT_TRUE(IsWindowVisible(child(link)));
    SendMessageW(child(link), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(backend->opened, std::vector<Text>{"http://127.0.0.1/download"});
}

TEST_F(LockWindowWin32, ATrayIconIsTheProgramsOwnIconOrNoneAtAllAndGoesWithTheProgram) {
    start();
    WindowPeer& peer = *lock().peer();
    EXPECT_TRUE(peer.setTrayIcon("Inkmoss")) << "made from the icon resource this suite carries, as the program does";
    EXPECT_TRUE(trayHasIcon(window()));
    EXPECT_TRUE(peer.setTrayIcon("Inkmoss")) << "a second icon replaces the first";

    // A module that carries no icon, as a build without the program's
    // resources would: the library built to be planted beside the program,
    // mapped only to read its resources, so none of its code runs.
    const std::wstring planted = (directoryOfThisTest() / L"planted" / L"wininet.dll").wstring();
    const HMODULE noIcon = LoadLibraryExW(planted.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(noIcon);
    backend->gdi().takeIconsFrom(noIcon);
    EXPECT_FALSE(peer.setTrayIcon("Inkmoss"));
    EXPECT_FALSE(trayHasIcon(window())) << "the old icon is gone as well";
    backend->gdi().takeIconsFrom(GetModuleHandleW(nullptr));
    FreeLibrary(noIcon);

    ASSERT_TRUE(peer.setTrayIcon("Inkmoss"));
    EXPECT_THROW(backend->endProgram(-1), ProgramEnded);
    EXPECT_FALSE(trayHasIcon(window())) << "the fatal end takes the icons along";

    ASSERT_TRUE(peer.setTrayIcon("Inkmoss"));
    const HWND lockWindow = window();
    program->end();
    EXPECT_FALSE(trayHasIcon(lockWindow)) << "and so does the normal end";
    EXPECT_FALSE(IsWindow(lockWindow));
    EXPECT_EQ(backend->messageLoop(), 0) << "the message loop ends";
}

TEST_F(LockWindowWin32, EscClosesTheLastWindowAndEndsTheMessageLoop) {
    start();

    // Esc reaches the focused entry, not the window itself.
    PostMessageW(child(lock().编辑框2), WM_KEYDOWN, VK_ESCAPE, 0);
    // Should Esc be lost, the loop still ends, with another code.
    const UINT_PTR watchdog =
        SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(99); });
    EXPECT_EQ(backend->messageLoop(), 0);
    KillTimer(nullptr, watchdog);

    EXPECT_FALSE(lock().loaded());
}

}  // namespace
}  // namespace inkmoss
