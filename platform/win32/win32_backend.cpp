#include "platform/win32/win32_backend.h"

#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "app/run_directory.h"
#include "platform/win32/control_peers.h"
#include "platform/win32/file_handle.h"
#include "platform/win32/file_replace.h"
#include "platform/win32/http.h"
#include "platform/win32/shell.h"
#include "platform/win32/system_text.h"
#include "platform/win32/timeline.h"
#include "platform/win32/window_peer.h"

namespace inkmoss {

namespace {

// How long the end of the run waits for a lookup that goes on after its
// connection was closed.
constexpr int kLookupGraceMs = 500;

class Win32OutputFile : public OutputFile {
public:
    explicit Win32OutputFile(HANDLE handle) : file_(handle) {}
    bool write(std::string_view bytes) override {
        while (!bytes.empty()) {
            DWORD written = 0;
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
            if (!WriteFile(file_.get(), bytes.data(), chunk, &written, nullptr) || written == 0) return false;
            bytes.remove_prefix(written);
        }
        return true;
    }
    bool flush() override { return FlushFileBuffers(file_.get()); }
    bool close() override { return file_.close(); }

private:
    FileHandle file_;
};

}  // namespace

Win32Backend::Win32Backend(std::optional<Text> runDirectory, BackgroundWriter::Starter startWorker)
    : runDirectory_(std::move(runDirectory)),
      windowClass_(Win32WindowPeer::registerClass()),
      writer_(*this, std::move(startWorker)) {}

Win32Backend::~Win32Backend() {
    // The workers write through this backend's file calls.
    endWorkers();
    for (const auto& [path, lock] : claims_) CloseHandle(lock);
    // After the windows and their web views, which the composition above
    // took down before this backend.
    if (componentsStarted_) OleUninitialize();
    if (windowClass_) UnregisterClassW(MAKEINTATOM(windowClass_), GetModuleHandleW(nullptr));
}

std::unique_ptr<WindowPeer> Win32Backend::createWindow(Window& window) {
    return Win32WindowPeer::create(*this, window);
}

Size Win32Backend::screenSize() const { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

Point Win32Backend::cursorPosition() const {
    POINT at{};
    GetCursorPos(&at);
    return {at.x, at.y};
}

Font Win32Backend::defaultGuiFont() const {
    LOGFONTW description{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
    // The stock font is made for the system's resolution.
    return fontOf(description, Scale::system());
}

Text Win32Backend::runDirectory() const {
    if (runDirectory_) return *runDirectory_;
    // Room for the longest path the system allows, not just MAX_PATH.
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return directoryOf(narrow(path));
}

void Win32Backend::prepareProcess() {
    // With the backslash a drive root ("C:") means its root, not the drive's
    // current folder.
    SetCurrentDirectoryW(wide(runDirectory() + "\\").c_str());
    if (!componentsStarted_) componentsStarted_ = SUCCEEDED(OleInitialize(nullptr));
    timeline::mark("OLE started");
}

FileRead Win32Backend::readFile(const Text& path) {
    // Nobody may write the file while it is read, so the bytes are one version of it.
    FileHandle file(
        CreateFileW(filePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return {missing ? FileRead::State::Missing : FileRead::State::Unreadable, {}};
    }
    FileRead read{FileRead::State::Read, {}};
    try {
        LARGE_INTEGER size{};
        if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0)
            read.bytes.reserve(static_cast<std::size_t>(size.QuadPart));
        std::string chunk(1 << 16, '\0');
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr))
                return {FileRead::State::Unreadable, {}};
            if (got == 0) return read;
            read.bytes.append(chunk.data(), got);
        }
    } catch (const std::bad_alloc&) {
        // A file larger than memory is one the program cannot read, not a crash.
        return {FileRead::State::Unreadable, {}};
    }
}

bool Win32Backend::fileExists(const Text& path) { return GetFileAttributesW(filePath(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

std::optional<FileStamp> Win32Backend::stampOf(const Text& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(filePath(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return FileStamp{(std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                     static_cast<std::int64_t>((std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                               data.ftLastWriteTime.dwLowDateTime)};
}

std::unique_ptr<OutputFile> Win32Backend::createFile(const Text& path) {
    const HANDLE handle = CreateFileW(filePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32OutputFile>(handle);
}

bool Win32Backend::moveOver(const Text& from, const Text& to) {
    // Windows refuses to rename over a read-only file; Wine does not.
    const std::wstring source = filePath(from);
    const std::wstring target = filePath(to);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
    return replaceKeepingIdentity(source, target);
}

FileSystem::Renamed Win32Backend::renameToNew(const Text& from, const Text& to) {
    if (MoveFileExW(filePath(from).c_str(), filePath(to).c_str(), MOVEFILE_WRITE_THROUGH)) return Renamed::Done;
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Renamed::NameTaken : Renamed::Failed;
}

bool Win32Backend::removeFile(const Text& path) { return DeleteFileW(filePath(path).c_str()); }

bool Win32Backend::removeFolder(const Text& path) { return RemoveDirectoryW(filePath(path).c_str()); }

bool Win32Backend::makeDirectory(const Text& path) { return CreateDirectoryW(filePath(path).c_str(), nullptr); }

bool Win32Backend::sameFile(const Text& a, const Text& b) {
    const auto first = fileIdentity(filePath(a));
    return first && first == fileIdentity(filePath(b));
}

std::vector<FolderEntry> Win32Backend::listFolder(const Text& path) {
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW(filePath(path + "\\*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::wstring_view name = found.cFileName;
        // A junction or a link may lead back to where the walk came from.
        if (name == L"." || name == L".." || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        FolderEntry entry{.name = narrow(found.cFileName), .folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
        entry.size = (std::uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        entry.written = static_cast<std::int64_t>((std::uint64_t(found.ftLastWriteTime.dwHighDateTime) << 32) |
                                                  found.ftLastWriteTime.dwLowDateTime);
        SYSTEMTIME utc{}, local{};
        if (FileTimeToSystemTime(&found.ftLastWriteTime, &utc) && SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
            entry.writtenOn = {local.wYear, local.wMonth, local.wDay};
        entries.push_back(std::move(entry));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

Date Win32Backend::today() const {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay};
}

ClockTime Win32Backend::timeOfDay() const {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wHour, now.wMinute};
}

void Win32Backend::httpGet(const std::vector<HttpRequest>& requests, int deadlineMs, Window& owner,
                           std::function<void(Replies, int)> done) {
    const auto called = HttpBatch::Clock::now();
    HttpBatch::start(lookups_, requests, deadlineMs,
                     [post = uiThread_.post(), owner = ownerOf(owner), done = std::move(done), called](const Replies& replies) {
                         // Timed where the last answer came, not where the busy
                         // message loop gets to it.
                         const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                             HttpBatch::Clock::now() - called);
                         post(owner, [done, replies, took] { done(replies, static_cast<int>(took.count())); });
                     });
}

int Win32Backend::messageBox(std::string_view text, std::string_view caption, unsigned style) {
    return MessageBoxW(nullptr, wide(text).c_str(), wide(caption).c_str(), style);
}

// No message is handled while the command runs, so nothing puts the
// window's own cursor back before it ends.
void Win32Backend::showWaitCursor(bool on) {
    if (on)
        beforeWait_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    else
        SetCursor(beforeWait_);
}

void Win32Backend::openAddress(const Text& address) {
    shell::open(wide(address));
}

// The clipboard's text is UTF-16 in movable memory the system owns once it
// is set; until then a failure is ours to free. The clipboard needs an
// owner window: opened for none, emptying it leaves no owner and the data
// is refused. The active window may be another program's, or none while
// the user's own window is being made; the program's message window is
// always there.
bool Win32Backend::copyText(const Text& text) {
    const std::wstring units = wide(text);
    const std::size_t bytes = (units.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) return false;
    if (void* place = GlobalLock(memory)) {
        std::copy_n(units.c_str(), units.size() + 1, static_cast<wchar_t*>(place));
        GlobalUnlock(memory);
    } else {
        GlobalFree(memory);
        return false;
    }
    if (!OpenClipboard(uiThread_.window())) {
        GlobalFree(memory);
        return false;
    }
    const bool set = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    if (!set) GlobalFree(memory);
    return set;
}

void Win32Backend::writeInBackground(const Text& path, const Control& edit, Window& owner,
                                     std::function<void(bool)> written, Seal seal) {
    auto ended = [post = uiThread_.post(), owner = ownerOf(owner),
                  written = std::move(written)](BackgroundWriter::Outcome outcome) mutable {
        if (outcome == BackgroundWriter::Outcome::Replaced) return;
        post(owner, [written = std::move(written), outcome] { written(outcome == BackgroundWriter::Outcome::Written); });
    };
    try {
        std::wstring text = writer_.spare();
        static_cast<const Win32ControlPeer*>(edit.peer())->copyShownText(text);
        writer_.write({path, std::move(text), ended, std::move(seal)});
    } catch (const std::bad_alloc&) {
        // No memory for a copy of a long note: a draft that was not written,
        // reported as any other.
        ended(BackgroundWriter::Outcome::Failed);
    }
}

Crypto& Win32Backend::crypto() { return crypto_; }

void Win32Backend::runInBackground(Work work, Window& owner, std::function<void()> done) {
    auto run = [work = std::move(work), post = uiThread_.post(), owner = ownerOf(owner),
                done = std::move(done)](std::stop_token stop) {
        work(stop);
        // Work told to stop has ended early: its result is no result.
        if (!stop.stop_requested()) post(owner, done);
    };
    try {
        workers_.start(std::move(run));
    } catch (const std::system_error&) {
        // No thread to be had: the work runs here, the window waiting.
        run(std::stop_token());
    }
}

void Win32Backend::endWorkers() {
    if (std::exchange(workersEnded_, true)) return;
    lookups_.stop();
    workers_.stop();
    workers_.join();
    writer_.finish();
    // A lookup the system cannot break off (Wine lets a connect run on) is
    // let go after a moment: it holds only its own batch and the system's
    // WinInet, which stays loaded until the process ends.
    lookups_.join(std::chrono::milliseconds(kLookupGraceMs));
}

UiThread::Owner Win32Backend::ownerOf(const Window& window) {
    // Every window's peer is one of this backend's; a window that is not
    // loaded is gone already.
    const auto* peer = static_cast<const Win32WindowPeer*>(window.peer());
    return peer ? peer->liveness() : UiThread::Owner();
}

void Win32Backend::finishBackgroundWrites() { writer_.finish(); }

// The claim is a file beside `path` that this process opens sharing
// nothing, for as long as it runs. A name would be one spelling of the
// folder among many (a mapped drive and its UNC path, a subst drive, a
// junction, a synced folder on another machine); the file is one, and its
// file system lets one program at a time hold it. It goes with its handle,
// when the process ends in any way.
bool Win32Backend::claim(const Text& path) {
    if (claims_.contains(path)) return true;
    makeDirectory(directoryOf(path));
    const HANDLE lock = CreateFileW(filePath(path + ".lock").c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (lock == INVALID_HANDLE_VALUE) return false;
    claims_[path] = lock;
    return true;
}

std::int64_t Win32Backend::idleMs() const {
    LASTINPUTINFO last{sizeof(last), 0};
    if (!GetLastInputInfo(&last)) return 0;
    // Tick counts wrap after 49 days; the difference of the two does not.
    return static_cast<DWORD>(GetTickCount() - last.dwTime);
}

void Win32Backend::quit() { PostQuitMessage(0); }

// The fatal path only: the program may be in any state.
void Win32Backend::endProgram(int exitCode) {
    // Icons of a process that is gone would stay in the notification area
    // until the mouse passes over them.
    for (Win32WindowPeer* window : windows_) window->removeTrayIcon();
    endWorkers();
    if (endHook) endHook(exitCode);
    ExitProcess(static_cast<UINT>(exitCode));
}

bool Win32Backend::shortcut(const MSG& msg) {
    const bool letter = msg.wParam >= 'A' && msg.wParam <= 'Z';
    if (msg.message != WM_KEYDOWN || !letter || !msg.hwnd || GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0)
        return false;
    Win32WindowPeer* window = Win32WindowPeer::of(GetAncestor(msg.hwnd, GA_ROOT));
    return window && window->shortcut(static_cast<char>(msg.wParam));
}

int Win32Backend::messageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && msg.hwnd) {
            SendMessageW(GetAncestor(msg.hwnd, GA_ROOT), WM_CLOSE, 0, 0);
            continue;
        }
        if (shortcut(msg)) continue;
        // Enter goes to the program's active window first. While an input
        // method composes, the key arrives as VK_PROCESSKEY and stays its.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && msg.hwnd) {
            const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
            Win32WindowPeer* window = root == GetActiveWindow() ? Win32WindowPeer::of(root) : nullptr;
            if (window && window->enter()) continue;
        }
        // Tab moves the focus within the program's windows; no control of
        // theirs claims it, the text area included.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && msg.hwnd) {
            const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
            if (GetClassLongPtrW(root, GCW_ATOM) == windowClass_) {
                SendMessageW(root, kTabMessage, GetKeyState(VK_SHIFT) < 0, 0);
                continue;
            }
        }
        // The arrows and the keys that page move through a list, a calendar
        // or a text: from then on the focus shows, as Tab shows it.
        if (msg.message == WM_KEYDOWN && msg.hwnd && msg.wParam >= VK_PRIOR && msg.wParam <= VK_DOWN) {
            const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
            if (GetClassLongPtrW(root, GCW_ATOM) == windowClass_)
                SendMessageW(root, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    writer_.finish();
    return static_cast<int>(msg.wParam);
}

}  // namespace inkmoss
