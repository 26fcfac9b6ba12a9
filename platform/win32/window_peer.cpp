#include "platform/win32/window_peer.h"

#include <windowsx.h>

#include <algorithm>
#include <ranges>
#include <utility>

#include "app/looks.h"
#include "app/program.h"
#include "platform/win32/button_words.h"
#include "platform/win32/common_dialogs.h"
#include "platform/win32/control_peers.h"
#include "platform/win32/foreground_on_show.h"
#include "platform/win32/layered_procedures.h"
#include "platform/win32/password_dialog.h"
#include "platform/win32/system_text.h"
#include "platform/win32/timeline.h"
#include "platform/win32/win32_backend.h"

namespace inkmoss {

namespace {

constexpr UINT kDestroyMessage = WM_APP + 1;
constexpr UINT kFirstPaintedMessage = WM_APP + 4;
constexpr DWORD kStyle = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

bool contains(Rect place, Point at) {
    return at.x >= place.left && at.x < place.left + place.width && at.y >= place.top &&
           at.y < place.top + place.height;
}

}  // namespace

ATOM Win32WindowPeer::registerClass() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // Frameless, the windows would not stand out from what lies beneath.
    windowClass.style = CS_DROPSHADOW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kProgramIconId));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                        LR_SHARED));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClassName;
    return RegisterClassExW(&windowClass);
}

std::unique_ptr<Win32WindowPeer> Win32WindowPeer::create(Win32Backend& backend, Window& window) {
    std::unique_ptr<Win32WindowPeer> peer(new Win32WindowPeer(backend, window));
    const std::wstring title = wide(window.design().title);
    const SIZE size = peer->scale_.device(window.design().size);
    timeline::mark("window creation");
    // The window procedure learns its handle from the first message.
    if (!CreateWindowExW(WS_EX_APPWINDOW, kWindowClassName, title.c_str(), kStyle, 0, 0, size.cx, size.cy, nullptr,
                         nullptr, GetModuleHandleW(nullptr), peer.get())) {
        peer->hwnd_ = nullptr;
        return nullptr;
    }
    // Made for the system's resolution; the monitor it lies on may have
    // one of its own.
    if (const Scale shown = Scale::of(peer->hwnd_); shown != peer->scale_) {
        peer->scale_ = shown;
        const SIZE scaled = shown.device(window.design().size);
        SetWindowPos(peer->hwnd_, nullptr, 0, 0, scaled.cx, scaled.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    peer->watchSession(true);
    timeline::mark("window created");
    return peer;
}

Win32WindowPeer::Win32WindowPeer(Win32Backend& backend, Window& window)
    : backend_(backend), window_(window), back_(window.design().back) {
    backend_.windows_.push_back(this);
}

Win32WindowPeer::~Win32WindowPeer() {
    std::erase(backend_.windows_, this);
    if (!hwnd_) return;
    removeTrayIcon();
    watchSession(false);
    // The core no longer knows this window: what its destruction sends stays here.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
}

Win32WindowPeer* Win32WindowPeer::of(HWND hwnd) {
    // Only a window of the program's own class carries a peer in its user data.
    wchar_t name[std::size(kWindowClassName) + 1] = {};
    if (!hwnd || !GetClassNameW(hwnd, name, static_cast<int>(std::size(name))) ||
        std::wstring_view(name) != kWindowClassName)
        return nullptr;
    return from(hwnd);
}

Win32WindowPeer* Win32WindowPeer::from(HWND hwnd) {
    return reinterpret_cast<Win32WindowPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK Win32WindowPeer::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* peer = static_cast<Win32WindowPeer*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        peer->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
    }
    Win32WindowPeer* peer = from(hwnd);
    if (!peer) return DefWindowProcW(hwnd, message, wParam, lParam);
    return peer->handle(message, wParam, lParam);
}

LRESULT Win32WindowPeer::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == taskbarCreatedMessage()) {
        trayRecreated();
        return 0;
    }
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // the buffered paint covers every pixel
    case WM_PAINT: {
        if (!painted_) timeline::mark("first WM_PAINT");
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(hwnd_, &ps);
        paintBuffered(dc, ps.rcPaint);
        EndPaint(hwnd_, &ps);
        if (!painted_) {
            // Saved at once: the benchmark's launcher ends the program as
            // soon as it sees the face.
            timeline::mark("face painted");
            timeline::save();
            painted_ = true;
            PostMessageW(hwnd_, kFirstPaintedMessage, 0, 0);
        }
        return 0;
    }
    case kFirstPaintedMessage:
        // A posted message comes before the paints still owed to the
        // children: they finish the first frame before anything else runs.
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        window_.onFirstPainted();
        return 0;
    case WM_PRINTCLIENT: {
        RECT client;
        GetClientRect(hwnd_, &client);
        paint(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (Win32ControlPeer* control = byHandle(item.hwndItem)) {
            control->draw(item);
            return TRUE;
        }
        break;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        return controlColour(message, wParam, lParam);
    case WM_COMMAND:
        if (Win32ControlPeer* control = byHandle(reinterpret_cast<HWND>(lParam))) {
            const Kind kind = control->control().design().kind;
            if (HIWORD(wParam) == BN_CLICKED && kind == Kind::ColourButton) control->control().fire();
            if (HIWORD(wParam) == EN_CHANGE && kind == Kind::EditBox) control->textChanged();
        }
        return 0;
    case WM_NOTIFY: {
        auto& header = *reinterpret_cast<NMHDR*>(lParam);
        if (Win32ControlPeer* control = byHandle(header.hwndFrom)) return control->notified(header);
        break;
    }
    case WM_LBUTTONDOWN:
        leftButtonDown(scale_.form(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        return 0;
    case WM_TIMER:
        if (Win32ControlPeer* control = byId(wParam)) control->control().fire();
        return 0;
    case kTrayMessage:
        trayEvent(lParam);
        return 0;
    case WM_ACTIVATE:
        activated(wParam);
        return 0;
    case WM_SETFOCUS:
        // The system gives the focus to the window itself; its control takes
        // it, unless the window holds it for a link on its face.
        if (faceFocus_)
            repaint(faceFocus_->control().visibleArea());
        else if (mayTakeFocus(focus_))
            SetFocus(focus_);
        return 0;
    case WM_KILLFOCUS:
        focusLeft(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_KEYDOWN:
        if (keyPressed(wParam, lParam)) return 0;
        break;
    case kTabMessage:
        // As the system's dialogs do: from the first Tab on, the focus shows.
        SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        window_.moveFocus(wParam != 0);
        return 0;
    case WM_CHANGEUISTATE:
        // A top-level window decides for itself and its children.
        SendMessageW(hwnd_, WM_UPDATEUISTATE, wParam, 0);
        return 0;
    case WM_UPDATEUISTATE:
        uiStateChanged(LOWORD(wParam), HIWORD(wParam));
        break;
    case WM_SETCURSOR:
        // The controls ask their parent first: over any of them, the wait.
        if (waiting_ && LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
    case WM_POWERBROADCAST:
    case WM_WTSSESSION_CHANGE:
        return sessionMessage(message, wParam);
    case kDestroyMessage:
        window_.program().finishDestroy(window_);
        return 0;
    case WM_CLOSE:
        // The core decides; the system's default would destroy the window
        // behind its back.
        window_.program().closeRequested(window_);
        return 0;
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
        if (message == WM_SYSCOLORCHANGE || wParam == SPI_SETHIGHCONTRAST) contrastChanged();
        break;
    case WM_GETDPISCALEDSIZE:
        // The form's size at the new resolution, not the current size
        // scaled: rounded twice, a window moved back and forth would drift.
        *reinterpret_cast<SIZE*>(lParam) = Scale(static_cast<int>(wParam)).device(window_.design().size);
        return TRUE;
    case WM_DPICHANGED:
        displayChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT Win32WindowPeer::controlColour(UINT message, WPARAM wParam, LPARAM lParam) {
    const Win32ControlPeer* control = byHandle(reinterpret_cast<HWND>(lParam));
    const Kind kind = control ? control->control().design().kind : Kind::Timer;
    // A disabled edit box asks as a static one: it keeps the system's grey.
    const bool ours = message == WM_CTLCOLOREDIT ? kind == Kind::EditBox : kind == Kind::Label;
    if (!ours) return DefWindowProcW(hwnd_, message, wParam, lParam);
    const Look look = lookShown(control->control().look(), kind, backend_.gdi().highContrast());
    const auto dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, look.text);
    SetBkColor(dc, look.back);
    return reinterpret_cast<LRESULT>(backend_.gdi().brush(look.back));
}

void Win32WindowPeer::paintBuffered(HDC dc, const RECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return;
    const HDC buffer = CreateCompatibleDC(dc);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    const HGDIOBJ previous = SelectObject(buffer, bitmap);
    SetViewportOrgEx(buffer, -area.left, -area.top, nullptr);
    paint(buffer, area);
    BitBlt(dc, area.left, area.top, width, height, buffer, area.left, area.top, SRCCOPY);
    SelectObject(buffer, previous);
    DeleteObject(bitmap);
    DeleteDC(buffer);
}

void Win32WindowPeer::paint(HDC dc, const RECT& area) {
    FillRect(dc, &area, backend_.gdi().brush(backend_.gdi().face(back_)));
    for (Win32ControlPeer* control : faceOrder()) control->paint(dc);
}

std::vector<Win32ControlPeer*> Win32WindowPeer::faceOrder() const {
    std::vector<Win32ControlPeer*> order;
    const auto layer = [&](const auto& self, const Control* parent) -> void {
        for (Win32ControlPeer* peer : controls_ | std::views::reverse) {
            const Control& control = peer->control();
            if (control.parent() != parent || !control.visible()) continue;
            if (peer->windowless()) order.push_back(peer);
            self(self, &control);
        }
    };
    layer(layer, nullptr);
    return order;
}

void Win32WindowPeer::followParent(const Control& parent) {
    for (Win32ControlPeer* peer : controls_)
        for (const Control* above = peer->control().parent(); above; above = above->parent())
            if (above == &parent) {
                peer->follow();
                break;
            }
}

void Win32WindowPeer::repaint(Rect area) {
    RECT rect = scale_.device(area);
    // Each number rounds on its own: a pixel more on every side covers
    // the edges a neighbour's rounding shares.
    InflateRect(&rect, 1, 1);
    InvalidateRect(hwnd_, &rect, FALSE);
    UpdateWindow(hwnd_);
}

void Win32WindowPeer::displayChanged(int perInch, const RECT& suggested) {
    scale_ = Scale(perInch);
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // A text's width does not scale with the resolution exactly: hinting
    // and the fonts the system picks differ from size to size.
    window_.displayChanged();
    for (Win32ControlPeer* control : controls_) control->rescale();
    // The notification area's icon size follows the display too.
    if (trayShown_) setTrayIcon(narrow(trayTip_));
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

int Win32WindowPeer::textWidth(std::string_view text, const Font& font) const {
    // Measured in the face the text will be drawn with.
    const FontHandle made = backend_.gdi().font(font, scale_, holdsChinese(text) ? Glyphs::Chinese : Glyphs::Any);
    const HDC dc = GetDC(hwnd_);
    const HGDIOBJ previous = SelectObject(dc, made.get());
    const std::wstring units = wide(text);
    SIZE extent{};
    GetTextExtentPoint32W(dc, units.data(), static_cast<int>(units.size()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(hwnd_, dc);
    return scale_.formCeiling(extent.cx);
}

Win32ControlPeer* Win32WindowPeer::pressable(Point at) const {
    for (Win32ControlPeer* control : faceOrder() | std::views::reverse) {
        if (!contains(control->control().visibleArea(), at)) continue;
        const Kind kind = control->control().design().kind;
        if (kind == Kind::TransparentLabel || kind == Kind::PictureBox) return control;
        if (kind == Kind::ShapeBox) return nullptr;  // a shape is part of the face
    }
    return nullptr;
}

void Win32WindowPeer::leftButtonDown(Point at) {
    Win32ControlPeer* target = pressable(at);
    const bool picture = target && target->control().design().kind == Kind::PictureBox;
    if (window_.design().moveFreely && (!target || picture)) {
        PostMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        if (picture) return;
    }
    if (target)
        target->control().fire();
    else
        window_.onFacePressed();
}

void Win32WindowPeer::contrastChanged() {
    backend_.gdi().contrastChanged();
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

Win32ControlPeer* Win32WindowPeer::byHandle(HWND child) const {
    const auto found =
        std::ranges::find_if(controls_, [&](const auto* c) { return c->handle() && c->handle() == child; });
    return found == controls_.end() ? nullptr : *found;
}

Win32ControlPeer* Win32WindowPeer::byId(UINT_PTR id) const {
    const auto found = std::ranges::find_if(controls_, [&](const auto* c) { return c->id() == id; });
    return found == controls_.end() ? nullptr : *found;
}

std::unique_ptr<ControlPeer> Win32WindowPeer::createControl(Control& control) {
    // A child window made later lies beneath those made before it, so the
    // layout's first control ends up on top.
    auto peer = std::make_unique<Win32ControlPeer>(*this, control, nextId_++);
    controls_.push_back(peer.get());
    return peer;
}

void Win32WindowPeer::forget(Win32ControlPeer* control) {
    std::erase(controls_, control);
    if (faceFocus_ == control) faceFocus_ = nullptr;
}

void Win32WindowPeer::show() {
    timeline::mark("controls made, settings read: show");
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    timeline::mark("shown");
}

void Win32WindowPeer::backChanged() {
    back_ = window_.back();
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void Win32WindowPeer::hide() { ShowWindow(hwnd_, SW_HIDE); }

bool Win32WindowPeer::isVisible() const { return IsWindowVisible(hwnd_); }

bool Win32WindowPeer::isMinimised() const { return IsIconic(hwnd_); }

bool Win32WindowPeer::isMaximised() const { return IsZoomed(hwnd_); }

void Win32WindowPeer::showNormal() { ShowWindow(hwnd_, SW_SHOWNORMAL); }

void Win32WindowPeer::restore() { ShowWindow(hwnd_, SW_RESTORE); }

void Win32WindowPeer::minimise() { ShowWindow(hwnd_, SW_MINIMIZE); }

void Win32WindowPeer::maximise() { ShowWindow(hwnd_, SW_MAXIMIZE); }

// Raised as well as activated: a window manager may activate a window it
// leaves behind another of the program.
void Win32WindowPeer::activate() {
    BringWindowToTop(hwnd_);
    SetForegroundWindow(hwnd_);
}

Rect Win32WindowPeer::outerRect() const {
    RECT rect{};
    GetWindowRect(hwnd_, &rect);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void Win32WindowPeer::moveTo(Point origin) {
    SetWindowPos(hwnd_, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32WindowPeer::startDrag() { SendMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, 1); }

void Win32WindowPeer::postDestroy() { PostMessageW(hwnd_, kDestroyMessage, 0, 0); }


void Win32WindowPeer::showWaitCursor(bool on) {
    waiting_ = on;
    // At once where the mouse is; WM_SETCURSOR keeps it while it moves.
    POINT at;
    if (GetCursorPos(&at) && GetAncestor(WindowFromPoint(at), GA_ROOT) == hwnd_)
        SetCursor(LoadCursorW(nullptr, on ? IDC_WAIT : IDC_ARROW));
}

std::optional<FileChoice> Win32WindowPeer::showFileDialog(const FileDialogRequest& request) {
    return inkmoss::showFileDialog(hwnd_, request);
}

std::optional<FontChoice> Win32WindowPeer::showFontDialog(const FontDialogRequest& request) {
    return inkmoss::showFontDialog(hwnd_, scale_, request);
}

int Win32WindowPeer::messageBox(std::string_view text, std::string_view caption, unsigned style) {
    const ForegroundOnShow inFront((style & MB_SETFOREGROUND) ? hwnd_ : nullptr);
    return MessageBoxW(hwnd_, wide(text).c_str(), wide(caption).c_str(), style);
}

std::optional<Text> Win32WindowPeer::askPassword(std::string_view prompt, std::string_view caption) {
    return inkmoss::askPassword(hwnd_, prompt, caption);
}

bool Win32WindowPeer::askEither(std::string_view text, std::string_view caption, std::string_view first,
                                std::string_view second) {
    const ButtonWords words(hwnd_, wide(first), wide(second));
    return MessageBoxW(hwnd_, wide(text).c_str(), wide(caption).c_str(), MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) ==
           IDOK;
}

void Win32WindowPeer::endDialogs() { endDialogsOf(hwnd_); }

}  // namespace inkmoss
