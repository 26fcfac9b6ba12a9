#include "platform/win32/layered_procedures.h"

namespace inkmoss {

void putInFront(HWND hwnd, WNDPROC procedure, const wchar_t* slot) {
    // The wide call keeps the window a Unicode window: the ANSI one would
    // have the system convert every text on its way through the chain.
    const LONG_PTR previous = SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    SetPropW(hwnd, slot, reinterpret_cast<HANDLE>(previous));
}

LRESULT passOn(HWND hwnd, const wchar_t* slot, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto previous = reinterpret_cast<WNDPROC>(GetPropW(hwnd, slot));
    // The last message a window gets: its properties must not outlive it.
    if (message == WM_NCDESTROY) RemovePropW(hwnd, slot);
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

}  // namespace inkmoss
