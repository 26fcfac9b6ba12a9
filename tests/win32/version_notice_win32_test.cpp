// The new-version notice on the real platform: the lock window shows before
// anything is looked up; news within the grace brings the task-modal message
// box over it and the link once the box is dismissed, later news the link
// alone.
#include "tests/win32/loopback_server.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "app/deployment.h"
#include "app/ui_texts.h"
#include "lock/lock_window.h"
#include "tests/win32/program_fixture.h"
#include "update/nickname.h"

namespace inkmoss {
namespace {

using namespace std::chrono_literals;

// The profile service answers at once: a newer version and its address.
class NewerVersionBackend : public OfflineBackend {
public:
    using OfflineBackend::OfflineBackend;
    void httpGet(const std::vector<HttpRequest>& requests, int, Window&, std::function<void(Replies, int)> done) override {
        Replies replies;
        for (const HttpRequest& request : requests) {
            const bool version = request.target.ends_with(deployment::kVersionAccount);
            replies.push_back(std::string("cb({\"1\":[\"img\",0,0,\"") + (version ? "2.1" : "http://dl.example/x") +
                              "\",0]})");
        }
        done(replies, 0);
    }
};

struct SeenBox {
    Text caption;
    Text text;
    bool lockWindowVisible = false;
};

HWND dialogOf(DWORD thread) {
    HWND found = nullptr;
    EnumThreadWindows(
        thread,
        [](HWND hwnd, LPARAM result) {
            if (!hasClass(hwnd, L"#32770")) return TRUE;
            *reinterpret_cast<HWND*>(result) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Waits for a dialog of the program's thread, notes what it shows, and
// presses its OK button.
SeenBox dismissTheBox(DWORD uiThread, const std::atomic<bool>& stop) {
    SeenBox seen;
    while (!stop) {
        if (const HWND box = dialogOf(uiThread)) {
            seen.caption = windowText(box);
            seen.text = windowText(GetDlgItem(box, 0xFFFF));
            const HWND lock = FindWindowW(nullptr, wide(ui::title_lock).c_str());
            seen.lockWindowVisible = lock && IsWindowVisible(lock);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return seen;
        }
        Sleep(20);
    }
    return seen;
}

// The real lookups of the real platform, sent to a server on 127.0.0.1
// whatever the configured host.
class LoopbackBackend : public OfflineBackend {
public:
    LoopbackBackend(std::string dir, int port) : OfflineBackend(std::move(dir)), port_(port) {}
    void httpGet(const std::vector<HttpRequest>& requests, int deadlineMs, Window& owner,
                 std::function<void(Replies, int)> done) override {
        std::vector<HttpRequest> local = requests;
        for (HttpRequest& request : local) request = {"127.0.0.1", port_, request.target};
        Win32Backend::httpGet(local, deadlineMs, owner, std::move(done));
    }

private:
    int port_;
};

// Counts the message boxes of the program's thread, each answered at once,
// until it is stopped.
class BoxWatch {
public:
    BoxWatch()
        : thread_([this, ui = GetCurrentThreadId()] {
              while (!stop_) {
                  if (const HWND box = dialogOf(ui)) {
                      ++boxes_;
                      PostMessageW(box, WM_COMMAND, IDOK, 0);
                      while (!stop_ && IsWindow(box)) Sleep(5);
                  }
                  Sleep(10);
              }
          }) {}
    ~BoxWatch() {
        stop_ = true;
        thread_.join();
    }
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;
    int boxes() const { return boxes_; }

private:
    std::atomic<bool> stop_ = false;
    std::atomic<int> boxes_ = 0;
    std::thread thread_;
};

class VersionNoticeWin32 : public InProcessProgram {
protected:
    // One backend at a time: each registers the program's window class.
    template <class B, class... Arguments>
    void use(Arguments&&... arguments) {
        program.reset();
        backend.reset();
        backend = std::make_unique<B>(dir, std::forward<Arguments>(arguments)...);
        backend->endHook = [](int code) { throw ProgramEnded{code}; };
        program = std::make_unique<Inkmoss>(*backend, kCheapCost);
    }
    // Starts the program and waits until the lock window is on the screen
    // with its face painted; how long that took, in milliseconds.
    ULONGLONG startUntilPainted() {
        const ULONGLONG started = GetTickCount64();
        program->start();
        const HWND window = handle(program->lock());
        const bool painted = pumpUntil(
            [&] {
                RECT place{};
                GetWindowRect(window, &place);
                const HDC screen = GetDC(nullptr);
                const COLORREF centre = GetPixel(screen, (place.left + place.right) / 2, (place.top + place.bottom) / 2);
                ReleaseDC(nullptr, screen);
                return IsWindowVisible(window) && centre == 0xFF8800;
            },
            10000);
        EXPECT_TRUE(painted);
        return GetTickCount64() - started;
    }
};

std::string nicknameReply(std::string_view nickname) {
    return loopback::kOkHead + "cb({\"1\":[\"img\",0,0,\"" + std::string(nickname) + "\",0]})";
}

TEST_F(VersionNoticeWin32, ABlackHoledProfileServiceDoesNotKeepTheWindowFromTheScreen) {
    loopback::LoopbackServer blackHole([](auto& exchange) { exchange.pause(1h); });
    use<LoopbackBackend>(blackHole.port());
    BoxWatch boxes;
    const ULONGLONG painted = startUntilPainted();
    std::printf("lock window painted after %llu ms with the lookups black-holed\n", painted);
    EXPECT_LT(painted, static_cast<ULONGLONG>(kLookupGraceMs + 750));

    pump(3);
    EXPECT_FALSE(IsWindowVisible(child(program->lock().超级链接框2)));
    EXPECT_EQ(boxes.boxes(), 0);
}

TEST_F(VersionNoticeWin32, ALateAnswerPutsUpTheLinkAndNoBox) {
    loopback::LoopbackServer profileService([](auto& exchange) {
        const bool version = exchange.head.find("uins=" + std::string(deployment::kVersionAccount) + " ") != std::string::npos;
        if (exchange.pause(800ms)) exchange.send(nicknameReply(version ? "2.1" : "http://dl.example/x"));
    });
    use<LoopbackBackend>(profileService.port());
    BoxWatch boxes;
    const ULONGLONG painted = startUntilPainted();
    EXPECT_LT(painted, 800u) << "the window came before the answers";
    LockWindow& lock = program->lock();
    EXPECT_FALSE(IsWindowVisible(child(lock.超级链接框2)));

    EXPECT_TRUE(pumpUntil([&] { return IsWindowVisible(child(lock.超级链接框2)); }, 5000));
    EXPECT_EQ(lock.超级链接框2.text(), std::string(ui::download_prefix) + "2.1" + std::string(ui::download_suffix));
    EXPECT_EQ(lock.超级链接框2.address(), "http://dl.example/x");
    pump();
    EXPECT_EQ(boxes.boxes(), 0);
    EXPECT_TRUE(backend->opened.empty());
}

TEST_F(VersionNoticeWin32, AnAnswerAfterTheLockWindowIsGoneIsDropped) {
    loopback::LoopbackServer profileService([](auto& exchange) {
        if (exchange.pause(600ms)) exchange.send(nicknameReply("2.1"));
    });
    use<LoopbackBackend>(profileService.port());
    program->start();
    const HWND window = handle(program->lock());
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    // The loop ends with the last window; the answers come after it.
    EXPECT_EQ(backend->messageLoop(), 0);
    EXPECT_FALSE(program->lock().loaded());
    Sleep(1000);
    pump();
    EXPECT_FALSE(program->lock().loaded());
}

TEST_F(VersionNoticeWin32, TheBoxComesOverTheShownWindowAndTheLinkAfterIt) {
    use<NewerVersionBackend>();

    std::atomic<bool> stop = false;
    SeenBox seen;
    std::thread watcher([&, ui = GetCurrentThreadId()] { seen = dismissTheBox(ui, stop); });
    program->start();
    LockWindow& lock = program->lock();
    const bool linked = pumpUntil([&] { return IsWindowVisible(child(lock.超级链接框2)); }, 10000);
    stop = true;
    watcher.join();

    EXPECT_TRUE(linked);
    EXPECT_EQ(seen.caption, ui::info_caption);
    EXPECT_EQ(seen.text, ui::new_version);
    EXPECT_TRUE(seen.lockWindowVisible) << "the window is on the screen before anything is looked up";
    EXPECT_TRUE(IsWindowVisible(handle(lock)));
    EXPECT_EQ(lock.超级链接框2.text(), std::string(ui::download_prefix) + "2.1" + std::string(ui::download_suffix));
    EXPECT_EQ(lock.超级链接框2.address(), "http://dl.example/x");
}

}  // namespace
}  // namespace inkmoss
