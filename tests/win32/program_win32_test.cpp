// The real Inkmoss.exe, started as its own process from a copy in a folder
// of its own: what it keeps on disk and how it ends.
#include "tests/win32/loopback_server.h"

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/deployment.h"
#include "app/ui_texts.h"
#include "tests/win32/program_fixture.h"
#include "platform/win32/window_peer.h"
#include "tests/vault_blocks.h"
#include "vault/base64.h"

namespace inkmoss {
namespace {

// "淺色": the second byte of its first character is a backslash, which a
// byte-wise search for the last folder separator would cut the path at.
constexpr char kRunFolder[] = "\x9C\x5C\xC9\xAB";

// A port on 127.0.0.1 where nothing answers.
constexpr int kClosedPort = 9;

// The environment of this process, with the proxy the system's HTTP client
// honours at a loopback port: the version lookups of the copy go there and
// never leave this machine. `dllOverrides` go before Wine's inherited ones.
std::wstring environmentWithProxy(int port, std::wstring_view dllOverrides = {}) {
    constexpr std::wstring_view overridesName = L"WINEDLLOVERRIDES=";
    std::wstring block, overrides(dllOverrides);
    wchar_t* strings = GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry; entry += std::wcslen(entry) + 1) {
        if (std::wstring_view(entry).starts_with(overridesName)) {
            if (!overrides.empty()) overrides += L';';
            overrides += entry + overridesName.size();
            continue;
        }
        block += entry;
        block += L'\0';
    }
    FreeEnvironmentStringsW(strings);
    if (!overrides.empty()) {
        block += overridesName;
        block += overrides;
        block += L'\0';
    }
    block += L"http_proxy=http://127.0.0.1:" + std::to_wstring(port);
    block += L'\0';
    return block;
}

// Whether `hwnd` is a message box of `process` on the screen.
bool isBoxOf(HWND hwnd, DWORD process) {
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    return owner == process && hasClass(hwnd, L"#32770") && IsWindowVisible(hwnd);
}

// Whether a message-box dialog of `process` is up; if so it is answered OK.
BOOL CALLBACK answerBoxOf(HWND hwnd, LPARAM process) {
    if (isBoxOf(hwnd, static_cast<DWORD>(process))) PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
    return TRUE;
}

// The text of a control of another process, asked of the control itself:
// GetWindowText would not ask it.
std::wstring shownText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// Asks `done` every 100 ms until it holds or `ms` have passed; whether it came to hold.
bool waitFor(const std::function<bool()>& done, DWORD ms) {
    for (const ULONGLONG deadline = GetTickCount64() + ms; !done(); Sleep(100))
        if (GetTickCount64() >= deadline) return false;
    return true;
}

// A copy of the program running from `folder`, found by its lock window.
class RunningCopy {
public:
    // The copy's lookups go to a proxy at `proxyPort`; a message box it shows
    // on the way is answered at once. Wine loads libraries as `dllOverrides`
    // say (its WINEDLLOVERRIDES).
    explicit RunningCopy(const Text& folder, int proxyPort = kClosedPort, std::wstring_view dllOverrides = {}) {
        const std::wstring exe = wide(folder + "\\Inkmoss.exe");
        // A second copy runs the file the first one runs.
        if (GetFileAttributesW(exe.c_str()) == INVALID_FILE_ATTRIBUTES &&
            !CopyFileW((directoryOfThisTest() / L"Inkmoss.exe").c_str(), exe.c_str(), FALSE))
            return;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        std::wstring environment = environmentWithProxy(proxyPort, dllOverrides);
        // Started elsewhere: the program must find its folder by itself.
        if (!CreateProcessW(exe.c_str(), nullptr, nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                            environment.data(), nullptr, &startup, &process_))
            return;
        for (int tries = 0; tries < 200 && !window_; ++tries) {
            Sleep(100);
            EnumWindows(answerBoxOf, static_cast<LPARAM>(process_.dwProcessId));
            EnumWindows(
                [](HWND hwnd, LPARAM self) -> BOOL {
                    return static_cast<RunningCopy*>(reinterpret_cast<void*>(self))->adopt(hwnd);
                },
                reinterpret_cast<LPARAM>(this));
        }
    }
    ~RunningCopy() {
        if (!process_.hProcess) return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, INFINITE);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    HWND window() const { return window_; }
    DWORD processId() const { return process_.dwProcessId; }

    // Types `password` into the lock window and opens it; once the main
    // window is on the screen, `window` and `child` mean it. Whether it came.
    bool unlock(std::wstring_view password) {
        for (const wchar_t c : password) SendMessageW(child(L"Edit", {210, 203}), WM_CHAR, c, 1);
        SendMessageW(button(ui::lock_open), BM_CLICK, 0, 0);
        const HWND main = windowTitled(ui::title_main, 15000);
        if (main) window_ = main;
        return main != nullptr;
    }

    // A message box of the copy's on the screen; null for none.
    HWND box() const {
        std::pair<DWORD, HWND> search{process_.dwProcessId, nullptr};
        EnumWindows(
            [](HWND hwnd, LPARAM into) -> BOOL {
                auto& [process, found] = *reinterpret_cast<std::pair<DWORD, HWND>*>(into);
                if (!isBoxOf(hwnd, process)) return TRUE;
                found = hwnd;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.second;
    }

    // Ends the copy as a kill does: no message, no word to the program.
    void kill() {
        TerminateProcess(process_.hProcess, 9);
        WaitForSingleObject(process_.hProcess, INFINITE);
    }

    // The child window of `className` whose top left corner lies at `at`
    // (client coordinates) or, given `text`, whose text it is.
    HWND child(const wchar_t* className, POINT at, std::string_view text = {}) const {
        for (HWND hwnd = GetWindow(window_, GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
            if (!hasClass(hwnd, className)) continue;
            if (!text.empty()) {
                wchar_t caption[64] = {};
                const auto length = SendMessageW(hwnd, WM_GETTEXT, std::size(caption), reinterpret_cast<LPARAM>(caption));
                if (text == narrow(std::wstring_view(caption, static_cast<std::size_t>(length)))) return hwnd;
                continue;
            }
            RECT rect{};
            GetWindowRect(hwnd, &rect);
            MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&rect), 2);
            if (rect.left == at.x && rect.top == at.y) return hwnd;
        }
        return nullptr;
    }
    HWND button(std::string_view caption) const { return child(L"Button", {}, caption); }

    bool running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

    // A visible window of the program's class that the copy shows with
    // `title`, waited for up to `ms`; null when none came.
    HWND windowTitled(std::string_view title, DWORD ms) const {
        struct Search {
            DWORD process;
            std::string_view title;
            HWND found = nullptr;
        } search{process_.dwProcessId, title};
        for (DWORD waited = 0; waited <= ms && !search.found; waited += 100) {
            EnumWindows(
                [](HWND hwnd, LPARAM into) -> BOOL {
                    auto& s = *reinterpret_cast<Search*>(into);
                    DWORD owner = 0;
                    GetWindowThreadProcessId(hwnd, &owner);
                    if (owner != s.process || !hasClass(hwnd, kWindowClassName) || !IsWindowVisible(hwnd) ||
                        windowText(hwnd) != s.title)
                        return TRUE;
                    s.found = hwnd;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&search));
            if (!search.found) Sleep(100);
        }
        return search.found;
    }

    // Where the copy loaded the library `name` from; empty while it has not.
    std::wstring libraryPath(std::wstring_view name) const {
        std::wstring found;
        const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process_.dwProcessId);
        if (snapshot == INVALID_HANDLE_VALUE) return found;
        MODULEENTRY32W entry{};
        entry.dwSize = sizeof(entry);
        for (BOOL more = Module32FirstW(snapshot, &entry); more && found.empty(); more = Module32NextW(snapshot, &entry))
            if (CompareStringOrdinal(entry.szModule, -1, name.data(), static_cast<int>(name.size()), TRUE) == CSTR_EQUAL)
                found = entry.szExePath;
        CloseHandle(snapshot);
        return found;
    }

    // The processes the copy has started.
    std::vector<DWORD> children() const {
        std::vector<DWORD> found;
        const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof(entry);
        for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
            if (entry.th32ParentProcessID == process_.dwProcessId) found.push_back(entry.th32ProcessID);
        CloseHandle(snapshot);
        return found;
    }

    // The exit code once the process has ended, nothing while it runs on.
    std::optional<DWORD> exitCode() const {
        if (WaitForSingleObject(process_.hProcess, 15000) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    BOOL adopt(HWND hwnd) {
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner != process_.dwProcessId || !hasClass(hwnd, kWindowClassName) || windowText(hwnd) != ui::title_lock ||
            !IsWindowVisible(hwnd))
            return TRUE;
        window_ = hwnd;
        return FALSE;
    }

    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

class ProgramWin32 : public ::testing::Test {
protected:
    ProgramWin32() {
        root_ = freshTestFolder();
        folder = root_ + "\\" + kRunFolder;
        makeFolder(folder);
    }
    ~ProgramWin32() override {
        SetFileAttributesW(wide(passwordFile()).c_str(), FILE_ATTRIBUTE_NORMAL);
        std::filesystem::remove_all(hostPath(root_));
    }

    Text settingsFolder() const { return folder + std::string(ui::settings_folder); }
    Text passwordFile() const { return folder + std::string(ui::password_file); }
    Text draftFile() const {
        Text path = folder;
        return path.append(ui::draft_file);
    }
    void storePassword() const {
        makeFolder(settingsFolder());
        writeFile(passwordFile(), "[ZH]\r\nMM=pw\r\n");
    }

    // "确定" of a first run, posted: the copy asks about the suite's short
    // password before it registers, and the answer is "仍然使用".
    static void registerWeakPassword(const RunningCopy& copy) {
        PostMessageW(copy.button(ui::lock_confirm), BM_CLICK, 0, 0);
        HWND question = nullptr;
        ASSERT_TRUE(waitFor([&] { return (question = copy.box()) != nullptr; }, 10000));
        ASSERT_TRUE(asksAboutAWeakPassword(question));
        PostMessageW(question, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(waitFor([&] { return !IsWindow(question); }, 5000));
    }

    // Characters sent one by one, as the keyboard would give them.
    static void type(HWND edit, std::wstring_view text) {
        for (wchar_t c : text) SendMessageW(edit, WM_CHAR, c, 1);
    }

    Text folder;

private:
    Text root_;
};

TEST_F(ProgramWin32, RegisteringStoresThePasswordBesideTheProgramAndEscEndsIt) {
    RunningCopy copy(folder);
    ASSERT_NE(copy.window(), nullptr) << "the lock window of the copy";
    const HWND entry = copy.child(L"Edit", {403, 186});
    ASSERT_NE(entry, nullptr) << "the registration entry shows on a first run";
    ASSERT_TRUE(IsWindowVisible(entry));

    type(entry, L"s3cret");
    ASSERT_NO_FATAL_FAILURE(registerWeakPassword(copy));
    // Told once, in plain words, that a forgotten password is lost for good.
    HWND warning = nullptr;
    ASSERT_TRUE(waitFor([&] { return (warning = copy.box()) != nullptr; }, 10000));
    PostMessageW(warning, WM_COMMAND, IDOK, 0);
    const std::string stored = fileBytes(passwordFile()).value_or("");
    ASSERT_TRUE(stored.starts_with("[ZH]\r\nMM=")) << "the key block, where the password was kept";
    EXPECT_TRUE(Vault::isKeyBlock(stored.substr(9, stored.size() - 11)));
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    EXPECT_EQ(namesIn(settingsFolder()), std::vector<Text>{"ZH.ini"}) << "no temporary file is left";
    EXPECT_TRUE(waitFor([&] { return !IsWindowVisible(entry); }, 5000)) << "the registration row is done";
    ASSERT_TRUE(keepRecoveryCode(waitFor, copy.processId()));

    PostMessageW(copy.window(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(copy.exitCode(), 0u);
}

TEST_F(ProgramWin32, AReadOnlySettingsFileStaysAsItWasAndTheCloseButtonEndsTheProgram) {
    const std::string before = "[ZH]\r\nMM=\r\n";
    makeFolder(settingsFolder());
    writeFile(passwordFile(), before);
    ASSERT_TRUE(SetFileAttributesW(wide(passwordFile()).c_str(), FILE_ATTRIBUTE_READONLY));

    RunningCopy copy(folder);
    ASSERT_NE(copy.window(), nullptr);
    const HWND entry = copy.child(L"Edit", {403, 186});
    ASSERT_NE(entry, nullptr) << "an empty stored password asks for registration";
    type(entry, L"s3cret");
    ASSERT_NO_FATAL_FAILURE(registerWeakPassword(copy));
    EXPECT_TRUE(waitFor([&] { return copy.button(ui::password_not_saved) != nullptr; }, 10000));
    EXPECT_EQ(fileBytes(passwordFile()), before);
    EXPECT_EQ(namesIn(settingsFolder()), std::vector<Text>{"ZH.ini"}) << "the temporary file is gone";

    SendMessageW(copy.button(ui::close_mark), BM_CLICK, 0, 0);
    EXPECT_EQ(copy.exitCode(), 0u);
}

TEST_F(ProgramWin32, ADownloadAddressTooLongToOpenLaunchesNothingAndTheProgramRunsOn) {
    // The profile service, reached through the proxy: a newer version whose
    // download address is 60,000 bytes long.
    const std::string address = "http://127.0.0.1/" + std::string(60000 - 17, 'a');
    loopback::LoopbackServer profileService([&](auto& exchange) {
        const bool version = exchange.head.find("uins=" + std::string(deployment::kVersionAccount) + " ") != std::string::npos;
        exchange.send(loopback::kOkHead + "cb({\"1\":[\"img\",0,0,\"" + (version ? "2.1" : address) + "\",0]})");
    });
    RunningCopy copy(folder, profileService.port());
    ASSERT_NE(copy.window(), nullptr);
    const HWND link = copy.child(L"Static", {0, 296});
    ASSERT_NE(link, nullptr);
    // The lookups start once the window is painted; news within their grace
    // brings a box over it first, answered here, and the link once it is.
    for (int tries = 0; tries < 50 && !IsWindowVisible(link); ++tries) {
        if (const HWND box = copy.box()) PostMessageW(box, WM_COMMAND, IDOK, 0);
        Sleep(100);
    }
    ASSERT_TRUE(IsWindowVisible(link)) << "the lookups went through the proxy and found the address";

    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeoutW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5), SMTO_NORMAL, 10000, &result))
        << "the press was handled";
    Sleep(500);
    EXPECT_TRUE(copy.running());
    EXPECT_TRUE(SendMessageTimeoutW(copy.window(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result)) << "and still answers";
    EXPECT_EQ(copy.children(), std::vector<DWORD>{}) << "nothing was launched";

    PostMessageW(copy.window(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(copy.exitCode(), 0u);
}

TEST_F(ProgramWin32, RunsAndUnlocksFromAFolderNamedInHangulAndAnEmoji) {
    // "한국어 😀": no character of it is in any ANSI code page.
    const Text unusual = folder + "\\\x83\x36\x84\x33\x82\x37\xF4\x30\x83\x32\xEB\x35 \x94\x39\xFC\x36";
    makeFolder(unusual);
    makeFolder(unusual + std::string(ui::settings_folder));
    writeFile(unusual + std::string(ui::password_file), "[ZH]\r\nMM=pw\r\n");

    RunningCopy copy(unusual);
    ASSERT_NE(copy.window(), nullptr) << "the lock window of the copy";
    const HWND password = copy.child(L"Edit", {210, 203});
    ASSERT_NE(password, nullptr);
    EXPECT_FALSE(IsWindowVisible(copy.child(L"Edit", {403, 186}))) << "the stored password was found";
    type(password, L"pw");
    SendMessageW(copy.button(ui::lock_open), BM_CLICK, 0, 0);
    const HWND main = copy.windowTitled(ui::title_main, 15000);
    ASSERT_NE(main, nullptr) << "unlocked: the main window came";
    EXPECT_EQ(fileBytes(unusual + std::string(ui::name_file)), "[IMYHM]\r\nYHM=\r\n") << "the name is written back there";
    ASSERT_TRUE(keepRecoveryCode(waitFor, copy.processId())) << "a diary without a code gets one";
    // A password kept in plain text is asked to be replaced; Esc puts it off.
    const HWND replace = copy.windowTitled(ui::new_password_title, 15000);
    ASSERT_NE(replace, nullptr);
    PostMessageW(replace, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(waitFor([&] { return !IsWindow(replace); }, 5000));

    PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(copy.exitCode(), 0u);
}

// A key block of the first version that asks for `iterations` of PBKDF2
// before any password is found wrong: what a long derivation needs, without
// deriving it here first.
std::string slowKeyBlock(unsigned iterations) {
    return base64::encode("IMKB\x01" + v1::littleEndian(iterations) + std::string(16 + 12 + 48, '\x5A'));
}

TEST_F(ProgramWin32, EscDuringTheUnlocksDerivationEndsTheProgramOnceTheWorkerHasEnded) {
    makeFolder(settingsFolder());
    writeFile(passwordFile(), "[ZH]\r\nMM=" + slowKeyBlock(2'000'000) + "\r\n");
    const std::optional<std::string> stored = fileBytes(passwordFile());
    RunningCopy copy(folder);
    ASSERT_NE(copy.window(), nullptr);
    type(copy.child(L"Edit", {210, 203}), L"pw");
    SendMessageW(copy.button(ui::lock_open), BM_CLICK, 0, 0);
    ASSERT_FALSE(IsWindowEnabled(copy.button(ui::lock_open))) << "the derivation runs on its worker";

    PostMessageW(copy.window(), WM_KEYDOWN, VK_ESCAPE, 0);
    // A fatal error would show its box before the process ends.
    HWND box = nullptr;
    waitFor([&] { return !copy.running() || (box = copy.box()) != nullptr; }, 30000);
    EXPECT_EQ(box, nullptr) << (box ? narrow(shownText(GetDlgItem(box, 0xFFFF))) : "");
    EXPECT_EQ(copy.exitCode(), 0u);
    EXPECT_EQ(fileBytes(passwordFile()), stored) << "nothing written after the exit";
}

TEST_F(ProgramWin32, AKilledCopysDraftIsOfferedAfterTheUnlockAndYesBringsBackEveryCharacter) {
    storePassword();
    std::wstring typed;
    {
        RunningCopy copy(folder);
        ASSERT_NE(copy.window(), nullptr);
        ASSERT_TRUE(copy.unlock(L"pw"));
        const HWND note = copy.child(L"Edit", {72, 64});
        ASSERT_NE(note, nullptr);
        type(note, L"今天下雨了\r明天见 😀 𠮷");
        typed = shownText(note);
        ASSERT_TRUE(waitFor([&] { return unsealed(fileBytes(draftFile())) == narrow(typed); }, 8000))
            << "kept within seconds";
        // Not a word of it in any file of the settings.
        for (const Text& name : namesIn(settingsFolder()))
            for (const std::string& form : {narrow(typed).substr(0, 10), std::string("\xC3\xF7\xCC\xEC\xBC\xFB")})
                EXPECT_EQ(fileBytes(settingsFolder() + "\\" + name).value_or("").find(form), std::string::npos) << name;
        copy.kill();
    }

    RunningCopy again(folder);
    ASSERT_NE(again.window(), nullptr);
    Sleep(1000);
    EXPECT_EQ(again.box(), nullptr) << "nothing of the diary shows before the password";
    ASSERT_TRUE(again.unlock(L"pw"));
    HWND question = nullptr;
    ASSERT_TRUE(waitFor([&] { return (question = again.box()) != nullptr; }, 5000));
    EXPECT_EQ(GetWindow(question, GW_OWNER), again.window()) << "the main window owns it";
    EXPECT_EQ(shownText(question), L"信息：");
    PostMessageW(question, WM_COMMAND, IDYES, 0);
    const HWND note = again.child(L"Edit", {72, 64});
    EXPECT_TRUE(waitFor([&] { return shownText(note) == typed; }, 5000));
    EXPECT_NE(SendMessageW(note, EM_GETMODIFY, 0, 0), 0) << "a restored note is not saved anywhere";
}

TEST_F(ProgramWin32, ASecondCopyFromTheSameFolderNeitherOffersNorOverwritesTheDraft) {
    storePassword();
    // A draft in plain text, as an earlier version left it.
    writeFile(folder + std::string(ui::plain_draft_file), "left from before");
    RunningCopy first(folder);
    ASSERT_TRUE(first.unlock(L"pw"));
    HWND question = nullptr;
    ASSERT_TRUE(waitFor([&] { return (question = first.box()) != nullptr; }, 5000));
    PostMessageW(question, WM_COMMAND, IDYES, 0);
    ASSERT_TRUE(waitFor([&] { return shownText(first.child(L"Edit", {72, 64})) == L"left from before"; }, 5000));

    RunningCopy second(folder);
    ASSERT_NE(second.window(), nullptr);
    ASSERT_TRUE(second.unlock(L"pw"));
    EXPECT_FALSE(waitFor([&] { return second.box() != nullptr; }, 2000));
    const HWND note = second.child(L"Edit", {72, 64});
    EXPECT_EQ(shownText(note), L"");
    type(note, L"second");
    const HWND notice = second.child(L"Button", {282, 360});
    EXPECT_TRUE(waitFor([&] { return IsWindowVisible(notice) && shownText(notice) == L"草稿无法保存"; }, 6000))
        << "its own text is not kept, and it says so";
    EXPECT_EQ(unsealed(fileBytes(draftFile())), "left from before") << "the first copy stored it encrypted";
    EXPECT_FALSE(fileBytes(folder + std::string(ui::plain_draft_file))) << "and the plain one is gone";
}

TEST_F(ProgramWin32, ALibraryPlantedBesideTheProgramIsNeverLoaded) {
    const std::filesystem::path planted = directoryOfThisTest() / L"planted" / L"wininet.dll";
    const Text probe = folder + "\\probe";
    ASSERT_TRUE(makeFolder(probe));
    ASSERT_TRUE(CopyFileW(planted.c_str(), wide(probe + "\\probe.dll").c_str(), FALSE));
    const HMODULE loaded = LoadLibraryW(wide(probe + "\\probe.dll").c_str());
    ASSERT_NE(loaded, nullptr);
    FreeLibrary(loaded);
    ASSERT_TRUE(fileBytes(probe + "\\loaded").has_value()) << "the planted library marks its loading";

    // Wine itself is told to prefer a WinInet found on the search path to its
    // own, so only the program's way of loading keeps the planted one out.
    ASSERT_TRUE(CopyFileW(planted.c_str(), wide(folder + "\\wininet.dll").c_str(), FALSE));
    RunningCopy copy(folder, kClosedPort, L"wininet=n,b");
    ASSERT_NE(copy.window(), nullptr);
    std::wstring wininet;
    ASSERT_TRUE(waitFor([&] { return !(wininet = copy.libraryPath(L"wininet.dll")).empty(); }, 10000))
        << "the version lookup at the start loads WinInet";
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(CompareStringOrdinal(std::filesystem::path(wininet).parent_path().c_str(), -1, system, -1, TRUE),
              CSTR_EQUAL)
        << narrow(wininet) << " is the system's";

    PostMessageW(copy.window(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(copy.exitCode(), 0u);
    // Nor did any load of it leave its mark.
    EXPECT_EQ(fileBytes(folder + "\\loaded"), std::nullopt) << "the planted library ran";
}

}  // namespace
}  // namespace inkmoss
