#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/backend.h"
#include "app/workers.h"
#include "platform/win32/background_writer.h"
#include "platform/win32/cng_crypto.h"
#include "platform/win32/painting.h"
#include "platform/win32/ui_thread.h"

namespace inkmoss {

class Win32WindowPeer;

// The real platform: top-level windows of one shared class, GDI painting,
// files by their full Unicode names, WinInet, the shell; every text through
// the conversion seam of system_text.h.
class Win32Backend : public Backend {
public:
    // Without `runDirectory` the program runs where its executable lies; an
    // in-process test gives a folder of its own instead, and may start the
    // background writer's worker its own way.
    explicit Win32Backend(std::optional<Text> runDirectory = std::nullopt,
                          BackgroundWriter::Starter startWorker = BackgroundWriter::startThread);
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    std::unique_ptr<WindowPeer> createWindow(Window& window) override;
    Size screenSize() const override;
    Point cursorPosition() const override;
    std::int64_t idleMs() const override;
    Font defaultGuiFont() const override;
    Text runDirectory() const override;
    void prepareProcess() override;
    FileRead readFile(const Text& path) override;
    bool fileExists(const Text& path) override;
    std::optional<FileStamp> stampOf(const Text& path) override;
    std::unique_ptr<OutputFile> createFile(const Text& path) override;
    bool moveOver(const Text& from, const Text& to) override;
    Renamed renameToNew(const Text& from, const Text& to) override;
    bool removeFolder(const Text& path) override;
    bool removeFile(const Text& path) override;
    bool makeDirectory(const Text& path) override;
    bool sameFile(const Text& a, const Text& b) override;
    std::vector<FolderEntry> listFolder(const Text& path) override;
    Date today() const override;
    std::optional<int> zoneOffsetMinutes(std::string_view zone, std::int64_t utcSeconds) const override;
    ClockTime timeOfDay() const override;
    void httpGet(const std::vector<HttpRequest>& requests, int deadlineMs, Window& owner,
                 std::function<void(Replies, int)> done) override;
    int messageBox(std::string_view text, std::string_view caption, unsigned style) override;
    void showWaitCursor(bool on) override;
    void openAddress(const Text& address) override;
    bool copyText(const Text& text) override;
    void writeInBackground(const Text& path, const Control& edit, Window& owner,
                           std::function<void(bool)> written, Seal seal = {}) override;
    // The system's CNG primitives.
    Crypto& crypto() override;
    using Backend::runInBackground;
    void runInBackground(Work work, Window& owner, std::function<void()> done) override;
    void finishBackgroundWrites() override;
    // A lock on the file `path` + ".lock", held until the end.
    bool claim(const Text& path) override;
    void quit() override;
    [[noreturn]] void endProgram(int exitCode) override;

    // Runs until the quit message and returns its exit code. Esc closes the
    // top-level window it was meant for: no control of the program claims it;
    // Tab and Shift+Tab move the focus within one of the program's windows.
    // The background writes have ended when it returns.
    int messageLoop();
    // Stops the workers and waits for them: the background writes and the
    // work handed to threads to their end, the lookups a short while. The
    // program calls it once its message loop has ended, before anything a
    // worker may use goes; the backend going away does it too. Work handed
    // over later never runs.
    void endWorkers();
    // Workers whose work has not returned yet, lookups included.
    std::size_t workersRunning() const { return workers_.running() + lookups_.running(); }

    // Replaces ExitProcess at the end of `endProgram`; a test sets one that
    // throws, so the end can be observed without losing the test process.
    std::function<void(int)> endHook;

    Gdi& gdi() { return gdi_; }
    ATOM windowClass() const { return windowClass_; }

private:
    friend class Win32WindowPeer;
    // Ctrl with a letter goes to the program's window it was typed in.
    bool shortcut(const MSG& msg);
    static UiThread::Owner ownerOf(const Window& window);

    std::optional<Text> runDirectory_;
    Gdi gdi_;
    ATOM windowClass_ = 0;
    HCURSOR beforeWait_ = nullptr;
    bool componentsStarted_ = false;
    std::vector<Win32WindowPeer*> windows_;
    std::map<Text, HANDLE> claims_;  // the open locks, by the path claimed
    UiThread uiThread_;
    // Before the writer, so a draft still being sealed on its worker at the
    // end finds the service there.
    CngCrypto crypto_;
    BackgroundWriter writer_;
    // Last, so they end before anything they may use.
    Workers workers_;
    Workers lookups_;
    bool workersEnded_ = false;
};

}  // namespace inkmoss
