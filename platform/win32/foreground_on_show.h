#pragma once
#include <windows.h>

namespace inkmoss {

// While it lives, the first window of this thread owned by `owner` that
// shows takes the foreground a moment later. A message box asked to come in
// front (MB_SETFOREGROUND) asks while it is still hidden, and a window
// manager may let that pass when the window that had the keyboard has just
// gone (the lock window, hidden by the unlock); asked again once it is on
// the screen, it gets the keyboard, so the user's next key answers it. Null
// owns nothing: no hook.
class ForegroundOnShow {
public:
    explicit ForegroundOnShow(HWND owner) {
        if (!owner) return;
        owner_ = owner;
        hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, shown, nullptr, GetCurrentThreadId());
    }
    ~ForegroundOnShow() {
        if (hook_) UnhookWindowsHookEx(hook_);
        if (timer_) KillTimer(nullptr, timer_);
        owner_ = shownBox_ = nullptr;
        timer_ = 0;
    }
    ForegroundOnShow(const ForegroundOnShow&) = delete;
    ForegroundOnShow& operator=(const ForegroundOnShow&) = delete;

private:
    static LRESULT CALLBACK shown(int code, WPARAM wParam, LPARAM lParam) {
        const auto& call = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && owner_ && call.message == WM_WINDOWPOSCHANGED &&
            (reinterpret_cast<const WINDOWPOS*>(call.lParam)->flags & SWP_SHOWWINDOW) &&
            GetWindow(call.hwnd, GW_OWNER) == owner_) {
            owner_ = nullptr;
            shownBox_ = call.hwnd;
            // Once the box's own loop runs: the window is on the screen then.
            timer_ = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, bringForward);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static void CALLBACK bringForward(HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        timer_ = 0;
        if (IsWindow(shownBox_) && GetForegroundWindow() != shownBox_) SetForegroundWindow(shownBox_);
    }

    // Hook and timer procedures have no context of their own; one box asks
    // at a time.
    static inline thread_local HWND owner_ = nullptr;
    static inline thread_local HWND shownBox_ = nullptr;
    static inline thread_local UINT_PTR timer_ = 0;
    HHOOK hook_ = nullptr;
};

}  // namespace inkmoss
