#pragma once
#include <windows.h>

#include <string>
#include <utility>

namespace inkmoss {

// While it lives, the next message box of this thread owned by `owner`
// shows `ok` and `cancel` on its OK and Cancel buttons: the system's box
// keeps its keys (Esc and the close box are Cancel), its sizes and its
// place, and says the program's own words.
class ButtonWords {
public:
    ButtonWords(HWND owner, std::wstring ok, std::wstring cancel) {
        owner_ = owner;
        ok_ = std::move(ok);
        cancel_ = std::move(cancel);
        hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, initialised, nullptr, GetCurrentThreadId());
    }
    ~ButtonWords() {
        if (hook_) UnhookWindowsHookEx(hook_);
        owner_ = nullptr;
    }
    ButtonWords(const ButtonWords&) = delete;
    ButtonWords& operator=(const ButtonWords&) = delete;

private:
    static LRESULT CALLBACK initialised(int code, WPARAM wParam, LPARAM lParam) {
        const auto& call = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && owner_ && call.message == WM_INITDIALOG && GetWindow(call.hwnd, GW_OWNER) == owner_) {
            owner_ = nullptr;
            SetDlgItemTextW(call.hwnd, IDOK, ok_.c_str());
            SetDlgItemTextW(call.hwnd, IDCANCEL, cancel_.c_str());
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    // A hook procedure has no context of its own; one box asks at a time.
    static inline thread_local HWND owner_ = nullptr;
    static inline thread_local std::wstring ok_;
    static inline thread_local std::wstring cancel_;
    HHOOK hook_ = nullptr;
};

}  // namespace inkmoss
