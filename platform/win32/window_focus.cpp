// The keyboard on the program's windows: which control has the focus, the
// links painted on a window's face that the window holds it for, and the
// focus rectangle that shows once the user works the window by keyboard.
#include "platform/win32/window_peer.h"

#include <algorithm>
#include <utility>

#include "platform/win32/control_peers.h"

namespace inkmoss {

// As a dialog does: the focused control is kept while the window is
// inactive and has the focus again when the window becomes active.
void Win32WindowPeer::activated(WPARAM how) {
    const bool active = LOWORD(how) != WA_INACTIVE;
    if (!active && byHandle(GetFocus())) focus_ = GetFocus();
    window_.onActivated(active);
    const bool minimised = HIWORD(how) != 0;
    if (active && !minimised) SetFocus(!faceFocus_ && mayTakeFocus(focus_) ? focus_ : hwnd_);
}

bool Win32WindowPeer::keyPressed(WPARAM key, LPARAM flags) {
    const bool repeated = (flags & 0x40000000) != 0;
    if (!faceFocus_ || GetFocus() != hwnd_ || (key != VK_RETURN && key != VK_SPACE) || repeated) return false;
    faceFocus_->control().fire();
    return true;
}

void Win32WindowPeer::focusLeft(HWND to) {
    if (!faceFocus_) return;
    repaint(faceFocus_->control().visibleArea());
    // One of the window's own controls took the focus: the link lets go.
    if (to && IsChild(hwnd_, to)) {
        faceFocus_ = nullptr;
        focus_ = to;
    }
}

void Win32WindowPeer::uiStateChanged(WORD action, WORD state) {
    if (!(state & UISF_HIDEFOCUS) || action == UIS_INITIALIZE) return;
    const bool shown = action == UIS_CLEAR;
    if (std::exchange(keyboardCues_, shown) == shown) return;
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

bool Win32WindowPeer::mayTakeFocus(HWND child) const {
    return child && IsChild(hwnd_, child) && IsWindowVisible(child) && IsWindowEnabled(child);
}

void Win32WindowPeer::focus(Control& control) {
    const auto found = std::ranges::find_if(controls_, [&](const auto* c) { return &c->control() == &control; });
    if (found == controls_.end()) return;
    Win32ControlPeer* const previous = std::exchange(faceFocus_, (*found)->windowless() ? *found : nullptr);
    if (previous && previous != faceFocus_) repaint(previous->control().visibleArea());
    if (faceFocus_) {
        // A link painted on the face has no window to hold the focus: the
        // window holds it for the link.
        focus_ = hwnd_;
        if (GetActiveWindow() != hwnd_) return;
        if (GetFocus() == hwnd_)
            repaint(faceFocus_->control().visibleArea());
        else
            SetFocus(hwnd_);
        return;
    }
    if (!(*found)->handle()) return;
    focus_ = (*found)->handle();
    if (GetActiveWindow() == hwnd_) SetFocus(focus_);
}

Control* Win32WindowPeer::focused() const {
    const HWND holder = GetActiveWindow() == hwnd_ ? GetFocus() : focus_;
    if (holder == hwnd_) return faceFocus_ ? &faceFocus_->control() : nullptr;
    const Win32ControlPeer* control = byHandle(holder);
    return control ? &control->control() : nullptr;
}

}  // namespace inkmoss
