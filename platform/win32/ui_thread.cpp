#include "platform/win32/ui_thread.h"

#include <deque>
#include <mutex>
#include <utility>

namespace inkmoss {

namespace {

constexpr wchar_t kClassName[] = L"Inkmoss.UiThread";
constexpr UINT kPostedMessage = WM_APP;

}  // namespace

struct UiThread::Post::Queue {
    struct Entry {
        Owner owner;
        std::function<void()> callback;
    };
    std::mutex mutex;
    // A window of its own, seen by no one: a message to a window is
    // dispatched by a dialog's modal loop too, where a message to the thread
    // would be lost. Null once the UiThread is gone.
    HWND hwnd = nullptr;
    std::deque<Entry> entries;
};

void UiThread::Post::operator()(Owner owner, std::function<void()> callback) const {
    std::unique_lock lock(queue_->mutex);
    if (!queue_->hwnd) return;
    queue_->entries.push_back({std::move(owner), std::move(callback)});
    // One message per callback, each running the oldest that waits.
    PostMessageW(queue_->hwnd, kPostedMessage, 0, 0);
}

UiThread::UiThread() : queue_(std::make_shared<Post::Queue>()) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    // A second backend in the same process finds the class registered.
    RegisterClassExW(&windowClass);
    queue_->hwnd = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    SetWindowLongPtrW(queue_->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

UiThread::~UiThread() {
    HWND hwnd = nullptr;
    std::deque<Post::Queue::Entry> dropped;
    {
        const std::lock_guard lock(queue_->mutex);
        hwnd = std::exchange(queue_->hwnd, nullptr);
        dropped.swap(queue_->entries);
    }
    if (hwnd) DestroyWindow(hwnd);
}

HWND UiThread::window() const { return queue_->hwnd; }

LRESULT CALLBACK UiThread::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPostedMessage)
        if (auto* thread = reinterpret_cast<UiThread*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
            thread->runPosted();
            return 0;
        }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void UiThread::runPosted() {
    Post::Queue::Entry entry;
    {
        const std::lock_guard lock(queue_->mutex);
        if (queue_->entries.empty()) return;
        entry = std::move(queue_->entries.front());
        queue_->entries.pop_front();
    }
    // Outside the lock: the callback may post again, or run a modal loop
    // that runs the next one.
    if (!entry.owner.expired()) entry.callback();
}

}  // namespace inkmoss
