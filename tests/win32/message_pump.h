#pragma once
// The program's messages handled from outside its own loop, as the Windows
// tests and benchmarks drive it: a few rounds of what is waiting, or until
// a state holds.
#include <windows.h>

#include <functional>

namespace inkmoss {

// Handles what is waiting, with short pauses, so paints and posted messages
// of several rounds come through.
inline void pump(int rounds = 5) {
    for (int round = 0; round < rounds; ++round) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(20);
    }
}

// Handles messages one at a time, waiting for the next when none is there,
// until `done` holds or `ms` milliseconds have passed; whether it came to
// hold. `done` is asked after every message, so a state that one message
// makes and the next undoes is still seen.
inline bool pumpUntil(const std::function<bool()>& done, DWORD ms) {
    const ULONGLONG deadline = GetTickCount64() + ms;
    while (!done()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return false;
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        }
    }
    return true;
}

}  // namespace inkmoss
