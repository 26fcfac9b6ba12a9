#pragma once
#include <windows.h>

namespace inkmoss {

// Window procedures put in front of a window's current one: each sees every
// message first and passes it on, returning what the replaced one returns.
// The replaced procedure is kept in a window property named by `slot`, so
// every window keeps its own chain.
void putInFront(HWND hwnd, WNDPROC procedure, const wchar_t* slot);
LRESULT passOn(HWND hwnd, const wchar_t* slot, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace inkmoss
