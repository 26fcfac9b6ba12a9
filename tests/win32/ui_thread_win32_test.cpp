#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/ui_thread.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

// What workers hand back comes to the thread that made the UiThread, in the
// order each worker posted it, and only while its owner lives.
TEST(UiThreadTest, WorkersCallbacksRunOnTheUiThreadInOrderWhileTheirOwnerLives) {
    UiThread ui;
    const DWORD uiThread = GetCurrentThreadId();
    const auto owner = std::make_shared<const char>();
    auto gone = std::make_shared<const char>();
    const UiThread::Owner goneToken = gone;
    gone.reset();

    constexpr int kWorkers = 4;
    constexpr int kEach = 50;
    std::vector<std::vector<int>> seen(kWorkers);
    int onOtherThreads = 0;
    int ofTheGone = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w, post = ui.post()] {
            for (int i = 0; i < kEach; ++i) {
                post(owner, [&, w, i] {
                    if (GetCurrentThreadId() != uiThread) ++onOtherThreads;
                    seen[w].push_back(i);
                });
                post(goneToken, [&] { ++ofTheGone; });
            }
        });
    for (std::thread& worker : workers) worker.join();

    const auto all = [&] {
        for (const auto& one : seen)
            if (one.size() != kEach) return false;
        return true;
    };
    ASSERT_TRUE(pumpUntil(all, 10000));
    pump(2);
    EXPECT_EQ(onOtherThreads, 0);
    EXPECT_EQ(ofTheGone, 0) << "an owner that has gone takes nothing";
    for (const auto& one : seen) {
        std::vector<int> inOrder(kEach);
        for (int i = 0; i < kEach; ++i) inOrder[i] = i;
        EXPECT_EQ(one, inOrder);
    }
}

HWND messageBoxOfThisThread() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM out) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
            if (std::wstring_view(name) != L"#32770") return TRUE;
            *reinterpret_cast<HWND*>(out) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// A dialog's modal loop runs what comes back meanwhile, as the program's own
// loop would: a lookup's answer need not wait for the user to close a box.
TEST(UiThreadTest, ACallbackRunsInsideADialogsModalLoop) {
    UiThread ui;
    const auto owner = std::make_shared<const char>();
    static bool closedByCallback = false;
    closedByCallback = false;
    std::thread worker([&, post = ui.post()] {
        post(owner, [] {
            if (const HWND box = messageBoxOfThisThread()) {
                closedByCallback = true;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            }
        });
    });
    worker.join();
    // Should the callback never come, the box still closes.
    const UINT_PTR fallback = SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) {
        if (const HWND box = messageBoxOfThisThread()) PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    MessageBoxW(nullptr, L"modal", L"UiThreadTest", MB_OK);
    KillTimer(nullptr, fallback);
    EXPECT_TRUE(closedByCallback);
}

// A worker may end after the program's user-interface side: its post then
// goes nowhere and nothing it holds runs.
TEST(UiThreadTest, APostAfterTheUiThreadHasGoneIsDropped) {
    const auto owner = std::make_shared<const char>();
    std::optional<UiThread::Post> post;
    bool ran = false;
    {
        UiThread ui;
        post = ui.post();
    }
    std::thread worker([&] { (*post)(owner, [&] { ran = true; }); });
    worker.join();
    pump(2);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace inkmoss
