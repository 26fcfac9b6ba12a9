// The window's part in keeping the user's text: the end of the session, the
// machine's sleep, and the reports of the writes it handed to the worker.
#include "platform/win32/window_peer.h"

#include <new>

#include "platform/win32/control_peers.h"

namespace inkmoss {

LRESULT Win32WindowPeer::sessionMessage(UINT message, WPARAM wParam) {
    // Windows may end the process as soon as the answer is given: whatever
    // the window keeps is on disk by then. The answer is always yes, so the
    // program never holds a log-off or a restart up.
    const bool ending = message == WM_QUERYENDSESSION || (message == WM_ENDSESSION && wParam) ||
                        (message == WM_POWERBROADCAST && wParam == PBT_APMSUSPEND);
    if (ending) window_.onSessionEnding();
    // The process may end without another message: an icon left behind
    // would stay in the notification area as a ghost.
    if (message == WM_ENDSESSION && wParam) removeTrayIcon();
    return message == WM_ENDSESSION ? 0 : TRUE;
}

void Win32WindowPeer::writeInBackground(BackgroundWriter& writer, const Text& path, const Control& edit,
                                        std::function<void(bool)> written) {
    const UINT_PTR id = nextWrite_++;
    writes_[id] = std::move(written);
    // A window that is gone by then no longer takes the message.
    const auto report = [hwnd = hwnd_, id](BackgroundWriter::Outcome outcome) {
        PostMessageW(hwnd, kWrittenMessage, id, static_cast<LPARAM>(outcome));
    };
    try {
        std::wstring text = writer.spare();
        static_cast<const Win32ControlPeer*>(edit.peer())->copyShownText(text);
        writer.write({path, std::move(text), report});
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

}  // namespace inkmoss
