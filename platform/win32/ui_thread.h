#pragma once
#include <windows.h>

#include <functional>
#include <memory>

namespace inkmoss {

// The one way back from a worker to the user-interface thread. A worker posts
// a callback with the token of what the callback needs (a window's peer);
// the callback runs on the user-interface thread from the message loop, or
// from any modal loop a dialog runs, in the order posted, and only if the
// token still lives then. Lookups, background writes and any other work
// handed to a thread all come back this way.
class UiThread {
public:
    // Lives as long as the object a callback is meant for.
    using Owner = std::weak_ptr<const void>;

    // Copied into workers; posts from any thread, also once the UiThread is
    // gone, when the callback is dropped.
    class Post {
    public:
        void operator()(Owner owner, std::function<void()> callback) const;

    private:
        friend class UiThread;
        struct Queue;
        explicit Post(std::shared_ptr<Queue> queue) : queue_(std::move(queue)) {}
        std::shared_ptr<Queue> queue_;
    };

    // On the user-interface thread, whose message loop runs the callbacks.
    UiThread();
    ~UiThread();
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;

    Post post() const { return Post(queue_); }
    // The thread's hidden message window: an owner for what needs one and
    // outlives any window the user closes (the clipboard's text).
    HWND window() const;

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void runPosted();

    std::shared_ptr<Post::Queue> queue_;
};

}  // namespace inkmoss
