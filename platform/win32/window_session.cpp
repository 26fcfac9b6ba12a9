// The window's part in keeping the user's text: the end of the session,
// the machine's sleep and the session's lock.
#include "platform/win32/window_peer.h"

#include <wtsapi32.h>

#include <utility>

#include "platform/win32/system_library.h"

namespace inkmoss {

LRESULT Win32WindowPeer::sessionMessage(UINT message, WPARAM wParam) {
    // Windows may end the process as soon as the answer is given: whatever
    // the window keeps is on disk by then. The answer is always yes, so the
    // program never holds a log-off or a restart up.
    const bool sleeping = message == WM_POWERBROADCAST && wParam == PBT_APMSUSPEND;
    const bool ending = message == WM_QUERYENDSESSION || (message == WM_ENDSESSION && wParam) || sleeping;
    if (ending) window_.onSessionEnding();
    // The process may end without another message: an icon left behind
    // would stay in the notification area as a ghost.
    if (message == WM_ENDSESSION && wParam) removeTrayIcon();
    // Whoever wakes the machine or unlocks the session may not be the writer.
    if (sleeping || (message == WM_WTSSESSION_CHANGE && wParam == WTS_SESSION_LOCK)) window_.onAway();
    return message == WM_ENDSESSION || message == WM_WTSSESSION_CHANGE ? 0 : TRUE;
}

// The session's lock is told only to windows that ask for it. The library
// is the system's, loaded when the first window is made.
void Win32WindowPeer::watchSession(bool on) {
    static const SystemLibrary library(L"wtsapi32.dll");
    if (on) {
        static const auto watch = library.function<BOOL WINAPI(HWND, DWORD)>("WTSRegisterSessionNotification");
        sessionWatched_ = watch && watch(hwnd_, NOTIFY_FOR_THIS_SESSION);
    } else if (std::exchange(sessionWatched_, false)) {
        static const auto unwatch = library.function<BOOL WINAPI(HWND)>("WTSUnRegisterSessionNotification");
        if (unwatch) unwatch(hwnd_);
    }
}

}  // namespace inkmoss
