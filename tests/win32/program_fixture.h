#pragma once
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>
#include <algorithm>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui_texts.h"
#include "platform/win32/cng_crypto.h"
#include "vault/vault.h"
#include "composition/inkmoss.h"
#include "platform/win32/control_peers.h"
#include "platform/win32/system_library.h"
#include "platform/win32/system_text.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/window_peer.h"
#include "tests/tray_items.h"
#include "tests/win32/message_pump.h"

namespace inkmoss {

// Key blocks made in the suites cost this: the real derivation, cheap
// enough for many unlocks. The program's own cost is the real program's.
inline constexpr Vault::Cost kCheapCost = key_block::kLeastCost;

struct ProgramEnded {
    int exitCode;
};

// The real platform with the network and the browser left out: the version
// lookups of the lock window find nothing, at once, and addresses to open
// are only noted.
class OfflineBackend : public Win32Backend {
public:
    using Win32Backend::Win32Backend;
    void httpGet(const std::vector<HttpRequest>& requests, int, Window&, std::function<void(Replies, int)> done) override {
        done(Replies(requests.size()), 0);
    }
    void openAddress(const Text& address) override { opened.push_back(address); }
    // The suites send their input instead of typing it, so the system's own
    // clock of the last input would lock the diary in the middle of a test.
    std::int64_t idleMs() const override { return 0; }

    std::vector<Text> opened;
};

// The tests speak the core's texts (GB18030 bytes) and reach the system only
// through its wide API, converted as the program converts: a text or a file
// name means the same on a Windows of any ANSI code page.

// What a window shows, as the core's text.
inline Text windowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return narrow(text);
}

// Whether a window is of the class `name`; class names differ in case only
// when they name the same class.
inline bool hasClass(HWND hwnd, std::wstring_view name) {
    wchar_t found[256] = {};
    const int length = GetClassNameW(hwnd, found, static_cast<int>(std::size(found)));
    return CompareStringOrdinal(found, length, name.data(), static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

// The name the file functions of the standard library take for the core's
// file name.
inline std::filesystem::path hostPath(const Text& path) { return std::filesystem::path(wide(path)); }

// A file's bytes, nothing when it cannot be opened. Read sharing everything,
// as a well-behaved indexer reads: a test that watches a file never makes
// the program's replace of that file fail.
inline std::optional<std::string> fileBytes(const Text& path) {
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char chunk[1 << 16];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

inline void writeFile(const Text& path, std::string_view bytes) {
    std::ofstream(hostPath(path), std::ios::binary) << bytes;
}

inline bool makeFolder(const Text& path) { return CreateDirectoryW(wide(path).c_str(), nullptr) != FALSE; }

// The names a folder holds, as the core's texts.
inline std::vector<Text> namesIn(const Text& folder) {
    std::vector<Text> names;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(hostPath(folder), failed))
        names.push_back(narrow(entry.path().filename().wstring()));
    return names;
}

// Keys pressed together in this order and let go in reverse, as the
// keyboard gives them to whichever window has the focus.
inline void strike(std::initializer_list<WORD> keys) {
    std::vector<INPUT> input;
    for (const WORD key : keys) {
        INPUT stroke{};
        stroke.type = INPUT_KEYBOARD;
        stroke.ki.wVk = key;
        input.push_back(stroke);
    }
    for (auto key = keys.end(); key != keys.begin();) {
        INPUT stroke{};
        stroke.type = INPUT_KEYBOARD;
        stroke.ki.wVk = *--key;
        stroke.ki.dwFlags = KEYEVENTF_KEYUP;
        input.push_back(stroke);
    }
    SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

// Runs the program's own message loop until `done` holds, asked every 20 ms,
// or `ms` have passed; whether it came to hold.
inline bool loopUntil(Win32Backend& backend, std::function<bool()> done, DWORD ms) {
    struct Watch {
        std::function<bool()> done;
        ULONGLONG deadline;
        bool held = false;
    };
    static Watch* watch = nullptr;
    Watch current{std::move(done), GetTickCount64() + ms};
    watch = &current;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
        if (!watch) return;
        watch->held = watch->done();
        if (watch->held || GetTickCount64() >= watch->deadline) PostQuitMessage(0);
    });
    backend.messageLoop();
    KillTimer(nullptr, timer);
    watch = nullptr;
    return current.held;
}

// Keys struck, then the program's own message loop runs for a moment to
// deliver them.
inline void pressKeys(Win32Backend& backend, std::initializer_list<WORD> keys) {
    strike(keys);
    const UINT_PTR stop = SetTimer(nullptr, 0, 150, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); });
    backend.messageLoop();
    KillTimer(nullptr, stop);
}

// An encrypted file's text, opened with `password`; a file that is not
// encrypted comes back marked, so it never passes for the text.
inline std::optional<std::string> unsealed(const std::optional<std::string>& bytes, std::string_view password = "pw") {
    if (!bytes) return std::nullopt;
    if (!Vault::isSealed(*bytes)) return "(plain) " + *bytes;
    static CngCrypto crypto;
    const Vault::Opened opened = Vault(crypto).open(*bytes, password);
    if (opened.outcome != Vault::Opened::Outcome::Text) return "(refused)";
    return opened.text;
}

// The folder of the suite's executable, where the build puts the program
// and the other things it built.
inline std::filesystem::path directoryOfThisTest() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return std::filesystem::path(path).parent_path();
}

// Whether the notification area holds the window's icon: only a known icon
// can be modified.
inline bool trayHasIcon(HWND hwnd) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = hwnd;
    data.uID = kTrayIconId;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// What a window's client area shows, copied once from the screen.
class Snapshot {
public:
    explicit Snapshot(HWND hwnd) {
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        RECT client{};
        GetClientRect(hwnd, &client);
        const HDC dc = GetDC(hwnd);
        memory_ = CreateCompatibleDC(dc);
        bitmap_ = CreateCompatibleBitmap(dc, client.right, client.bottom);
        previous_ = SelectObject(memory_, bitmap_);
        BitBlt(memory_, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        ReleaseDC(hwnd, dc);
    }
    ~Snapshot() {
        SelectObject(memory_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(memory_);
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    COLORREF at(int x, int y) const { return GetPixel(memory_, x, y); }

private:
    HDC memory_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
};

inline bool answeredForTheSuite(HWND box);

// Acts on the first visible top-level window of `className` that this
// thread shows (not a question the suites answer for every test), from
// inside the modal loop that shows it: a message box or a pop-up menu
// returns only when it has been answered. With `times`, on as
// many such windows one after the other (a file dialog, then its question),
// each once.
class WhenShown {
public:
    WhenShown(const wchar_t* className, std::function<void(HWND)> act, int times = 1) {
        state() = {className, std::move(act), times, {}};
        timer_ = SetTimer(nullptr, 0, 50, look);
    }
    ~WhenShown() {
        KillTimer(nullptr, timer_);
        state() = {};
    }
    WhenShown(const WhenShown&) = delete;
    WhenShown& operator=(const WhenShown&) = delete;

    bool seen() const { return !state().acted.empty(); }

private:
    struct State {
        const wchar_t* className = nullptr;
        std::function<void(HWND)> act;
        int remaining = 0;
        std::vector<HWND> acted;
    };
    // A timer procedure has no context of its own.
    static State& state() {
        static State current;
        return current;
    }
    static void CALLBACK look(HWND, UINT, UINT_PTR, DWORD) {
        State& now = state();
        if (now.remaining == 0 || !now.act) return;
        HWND found = nullptr;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND hwnd, LPARAM result) -> BOOL {
                if (!IsWindowVisible(hwnd) || !hasClass(hwnd, state().className) ||
                    std::ranges::find(state().acted, hwnd) != state().acted.end() || answeredForTheSuite(hwnd))
                    return TRUE;
                *reinterpret_cast<HWND*>(result) = hwnd;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        if (!found) return;
        now.acted.push_back(found);
        --now.remaining;
        now.act(found);
    }

    UINT_PTR timer_ = 0;
};

// Whether a message box of this thread is on the screen.
inline bool questionShown() {
    bool shown = false;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM into) -> BOOL {
            if (IsWindowVisible(hwnd) && hasClass(hwnd, L"#32770")) *reinterpret_cast<bool*>(into) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    return shown;
}

// The texts of a message box: its caption and every child's text.
inline std::vector<Text> textsOf(HWND box) {
    std::vector<Text> texts{windowText(box)};
    EnumChildWindows(
        box,
        [](HWND child, LPARAM into) -> BOOL {
            reinterpret_cast<std::vector<Text>*>(into)->push_back(windowText(child));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// Whether the message box asks about a weak password.
inline bool asksAboutAWeakPassword(HWND box) {
    const std::vector<Text> texts = textsOf(box);
    return std::ranges::find(texts, Text(ui::weak_password_question)) != texts.end();
}

// The suites register short passwords: while one of these lives, the
// question about a weak password is answered "仍然使用" whenever this thread
// shows it, from inside its modal loop.
class KeepsWeakPasswords {
public:
    KeepsWeakPasswords() {
        active() = true;
        timer_ = SetTimer(nullptr, 0, 50, look);
    }
    ~KeepsWeakPasswords() {
        KillTimer(nullptr, timer_);
        active() = false;
    }
    KeepsWeakPasswords(const KeepsWeakPasswords&) = delete;
    KeepsWeakPasswords& operator=(const KeepsWeakPasswords&) = delete;

    static bool& active() {
        static bool on = false;
        return on;
    }

private:
    static void CALLBACK look(HWND, UINT, UINT_PTR, DWORD) {
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND hwnd, LPARAM) -> BOOL {
                if (IsWindowVisible(hwnd) && hasClass(hwnd, L"#32770") && asksAboutAWeakPassword(hwnd))
                    PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
                return TRUE;
            },
            0);
    }

    UINT_PTR timer_ = 0;
};

inline bool answeredForTheSuite(HWND box) { return KeepsWeakPasswords::active() && asksAboutAWeakPassword(box); }

// The recovery code a registration (or the first unlock of a diary without
// one) shows in `process`: the user ticks that it is kept and presses
// "继续". `wait(done, ms)` waits as the caller's program runs: pumping this
// thread's messages, or waiting on another process. Whether the window came
// and went.
inline bool keepRecoveryCode(const std::function<bool(const std::function<bool()>&, DWORD)>& wait,
                             DWORD process = GetCurrentProcessId()) {
    struct Search {
        DWORD process;
        HWND found = nullptr;
    } search{process};
    const bool shown = wait(
        [&] {
            EnumWindows(
                [](HWND hwnd, LPARAM into) -> BOOL {
                    auto& s = *reinterpret_cast<Search*>(into);
                    DWORD owner = 0;
                    GetWindowThreadProcessId(hwnd, &owner);
                    if (owner != s.process || !IsWindowVisible(hwnd) || windowText(hwnd) != ui::recovery_title) return TRUE;
                    s.found = hwnd;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        15000);
    if (!shown) return false;
    const auto button = [&](std::string_view text) {
        for (HWND hwnd = GetWindow(search.found, GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT))
            if (hasClass(hwnd, L"Button") && windowText(hwnd) == text) return hwnd;
        return HWND{};
    };
    const HWND tick = button(ui::recovery_kept_unticked);
    const HWND goOn = button(ui::recovery_go_on);
    if (!tick || !goOn) return false;
    SendMessageW(tick, BM_CLICK, 0, 0);
    SendMessageW(goOn, BM_CLICK, 0, 0);
    return wait([&] { return !IsWindow(search.found); }, 5000);
}

// An empty folder of the running test's own in the temporary folder.
inline Text freshTestFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(static_cast<DWORD>(std::size(temp)), temp);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const Text folder = narrow(temp) + "inkmoss-" + std::to_string(GetCurrentProcessId()) + "-" + info->name();
    std::filesystem::remove_all(hostPath(folder));
    std::filesystem::create_directories(hostPath(folder));
    return folder;
}

// The test's folder through the drive Wine maps to the root of the Unix file
// system: the same folder behind a symbolic link (the prefix's drive C), as
// a junction or a mapped drive gives one a second spelling on Windows.
inline Text secondSpelling(const Text& folder) {
    char* CDECL wine_get_unix_file_name(const wchar_t*);
    const auto unixName = SystemLibrary(L"kernel32.dll").function<decltype(wine_get_unix_file_name)>("wine_get_unix_file_name");
    if (!unixName) return {};
    char* name = unixName(wide(folder).c_str());
    if (!name) return {};
    // The Unix name is UTF-8.
    std::wstring spelling(std::strlen(name), L'\0');
    spelling.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, name, -1, spelling.data(), static_cast<int>(spelling.size()) + 1) - 1));
    HeapFree(GetProcessHeap(), 0, name);
    std::replace(spelling.begin(), spelling.end(), L'/', L'\\');
    return narrow(L"Z:" + spelling);
}

// A program on the real platform in this process, with a run directory of
// its own.
class InProcessProgram : public ::testing::Test {
protected:
    InProcessProgram() {
        dir = freshTestFolder();
        previousDirectory_ = std::filesystem::current_path();
        // The mouse stays away, so no button shows its hot colours.
        SetCursorPos(0, 0);
        backend = std::make_unique<OfflineBackend>(dir);
        backend->endHook = [](int code) { throw ProgramEnded{code}; };
        program = std::make_unique<Inkmoss>(*backend, kCheapCost);
    }
    ~InProcessProgram() override {
        program.reset();
        backend.reset();
        pump(1);
        std::error_code gone;
        std::filesystem::current_path(previousDirectory_, gone);
        std::filesystem::remove_all(hostPath(dir));
    }

    static HWND handle(const Window& window) { return static_cast<Win32WindowPeer*>(window.peer())->handle(); }
    static HWND child(const Control& control) { return static_cast<Win32ControlPeer*>(control.peer())->handle(); }

    // Characters as the keyboard delivers them, through the program's own
    // message loop.
    void type(const Control& edit, std::wstring_view text) {
        for (wchar_t c : text) PostMessageW(child(edit), WM_CHAR, c, 1);
        PostQuitMessage(0);
        backend->messageLoop();
    }

    Text dir;
    std::unique_ptr<OfflineBackend> backend;
    std::unique_ptr<Inkmoss> program;
    // Reset by a test that answers the question itself.
    std::optional<KeepsWeakPasswords> weakPasswordsKept{std::in_place};

private:
    std::filesystem::path previousDirectory_;
};

// The program with its main window open, as the hand-over leaves it.
class MainWindowProgram : public InProcessProgram {
protected:
    MainWindow& main() const { return program->main(); }
    HWND window() const { return handle(main()); }
    HWND text() const { return child(main().编辑框1); }

    // Unlocked with the suites' password, "pw".
    void openMain() {
        program->start();
        program->vault().adopt(Vault::create(backend->crypto(), "pw", kCheapCost)->key);
        ASSERT_TRUE(program->load(main()));
        pump();
    }
};

}  // namespace inkmoss
