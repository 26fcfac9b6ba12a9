// The window's notification-area icon and its pop-up menu.
#include "platform/win32/window_peer.h"

#include "platform/win32/painting.h"
#include "platform/win32/shell.h"
#include "platform/win32/system_text.h"
#include "platform/win32/win32_backend.h"

namespace inkmoss {

namespace {

// What the shell is told of a window's icon, added or put back.
NOTIFYICONDATAW trayData(HWND hwnd, HICON icon, const std::wstring& tip) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = hwnd;
    data.uID = kTrayIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayMessage;
    data.hIcon = icon;
    tip.copy(data.szTip, std::size(data.szTip) - 1);
    return data;
}

}  // namespace

void Win32WindowPeer::trayEvent(LPARAM mouseMessage) {
    switch (LOWORD(mouseMessage)) {
    case WM_LBUTTONUP:
        window_.onTray(TrayEvent::Click);
        break;
    case WM_LBUTTONDBLCLK:
        window_.onTray(TrayEvent::DoubleClick);
        break;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU:
        window_.onTray(TrayEvent::Menu);
        break;
    default:
        break;
    }
}

bool Win32WindowPeer::setTrayIcon(std::string_view tip) {
    // The notification area shows small icons at its display's resolution;
    // made at that size, the picture is resampled once, by the system.
    const HICON icon = backend_.gdi().programIconAt({scale_.metric(SM_CXSMICON), scale_.metric(SM_CYSMICON)});
    if (!icon) {
        removeTrayIcon();
        return false;
    }
    const std::wstring tipUnits = wide(tip);
    NOTIFYICONDATAW data = trayData(hwnd_, icon, tipUnits);
    if (!shell::notifyIcon(trayShown_ ? NIM_MODIFY : NIM_ADD, data)) {
        DestroyIcon(icon);
        return false;
    }
    if (trayIcon_) DestroyIcon(trayIcon_);
    trayIcon_ = icon;
    trayTip_ = tipUnits;
    trayShown_ = true;
    return true;
}

// A new notification area knows no icons: Explorer restarted, and tells
// every top-level window so.
void Win32WindowPeer::trayRecreated() {
    if (!trayShown_) return;
    NOTIFYICONDATAW data = trayData(hwnd_, trayIcon_, trayTip_);
    shell::notifyIcon(NIM_ADD, data);
}

UINT taskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

void Win32WindowPeer::removeTrayIcon() {
    if (trayShown_) {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof(data);
        data.hWnd = hwnd_;
        data.uID = kTrayIconId;
        shell::notifyIcon(NIM_DELETE, data);
        trayShown_ = false;
    }
    if (trayIcon_) DestroyIcon(trayIcon_);
    trayIcon_ = nullptr;
}

int Win32WindowPeer::popUpMenu(std::span<const std::string_view> items, Point at) {
    const HMENU menu = CreatePopupMenu();
    if (!menu) return -1;
    UINT_PTR command = 1;
    for (std::string_view item : items) AppendMenuW(menu, MF_STRING, command++, wide(item).c_str());
    // A menu of a window in the background stays open whatever the user
    // clicks elsewhere: the window comes forward first, and the message
    // after it lets the menu's end take effect at once, as Windows asks of
    // notification icons.
    SetForegroundWindow(hwnd_);
    const int chosen = TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, 0, hwnd_, nullptr);
    PostMessageW(hwnd_, WM_NULL, 0, 0);
    DestroyMenu(menu);
    return chosen - 1;
}

}  // namespace inkmoss
