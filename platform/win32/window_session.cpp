// The window's part in keeping the user's text: the end of the session, the
// machine's sleep, and the reports of the writes it handed to the worker.
#include "platform/win32/window_peer.h"

#include <wtsapi32.h>

#include <new>
#include <thread>
#include <utility>

#include "platform/win32/control_peers.h"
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

void Win32WindowPeer::writeInBackground(BackgroundWriter& writer, const Text& path, const Control& edit,
                                        std::function<void(bool)> written, Backend::Seal seal) {
    const UINT_PTR id = nextWrite_++;
    writes_[id] = std::move(written);
    // A window that is gone by then no longer takes the message.
    const auto report = [hwnd = hwnd_, id](BackgroundWriter::Outcome outcome) {
        PostMessageW(hwnd, kWrittenMessage, id, static_cast<LPARAM>(outcome));
    };
    try {
        std::wstring text = writer.spare();
        static_cast<const Win32ControlPeer*>(edit.peer())->copyShownText(text);
        writer.write({path, std::move(text), report, std::move(seal)});
    } catch (const std::bad_alloc&) {
        // No memory for a copy of a long note: a draft that was not written,
        // reported as any other.
        report(BackgroundWriter::Outcome::Failed);
    }
}

void Win32WindowPeer::writeEnded(UINT_PTR id, BackgroundWriter::Outcome outcome) {
    const auto found = writes_.find(id);
    if (found == writes_.end()) return;
    const std::function<void(bool)> written = std::move(found->second);
    writes_.erase(found);
    if (outcome != BackgroundWriter::Outcome::Replaced) written(outcome == BackgroundWriter::Outcome::Written);
}

void Win32WindowPeer::runInBackground(std::function<void()> work, std::function<void()> done) {
    const UINT_PTR id = nextWork_++;
    works_[id] = std::move(done);
    // A window that is gone by then no longer takes the message.
    std::thread([work = std::move(work), hwnd = hwnd_, id] {
        work();
        PostMessageW(hwnd, kWorkedMessage, id, 0);
    }).detach();
}

void Win32WindowPeer::workEnded(UINT_PTR id) {
    const auto found = works_.find(id);
    if (found == works_.end()) return;
    const std::function<void()> done = std::move(found->second);
    works_.erase(found);
    done();
}

}  // namespace inkmoss
