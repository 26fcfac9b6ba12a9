#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/backend.h"
#include "app/window.h"
#include "platform/win32/scale.h"
#include "platform/win32/ui_thread.h"

namespace inkmoss {

class Win32Backend;
class Win32ControlPeer;

// The one window class all of the program's windows share, so a class style
// set through one of them reaches every window made later.
inline constexpr wchar_t kWindowClassName[] = L"InkmossForm";

// Tab reached the message loop for one of the program's windows; wParam is
// whether Shift was down.
inline constexpr UINT kTabMessage = WM_APP + 3;

// The message the notification area sends about the window's icon.
inline constexpr UINT kTrayMessage = 0x8064;
inline constexpr UINT kTrayIconId = 100;
// The message the shell sends every top-level window when a new
// notification area has started.
UINT taskbarCreatedMessage();

class Win32WindowPeer : public WindowPeer {
public:
    static ATOM registerClass();
    // Creates the window hidden at the screen's top left, its face the
    // form's size on its display; null when the system refuses.
    static std::unique_ptr<Win32WindowPeer> create(Win32Backend& backend, Window& window);
    ~Win32WindowPeer() override;

    std::unique_ptr<ControlPeer> createControl(Control& control) override;
    int textWidth(std::string_view text, const Font& font) const override;
    void show() override;
    void backChanged() override;
    void hide() override;
    bool isVisible() const override;
    bool isMinimised() const override;
    bool isMaximised() const override;
    void showNormal() override;
    void restore() override;
    void minimise() override;
    void maximise() override;
    void activate() override;
    Rect outerRect() const override;
    void moveTo(Point origin) override;
    void startDrag() override;
    void postDestroy() override;
    void showWaitCursor(bool on) override;
    void focus(Control& control) override;
    Control* focused() const override;
    bool setTrayIcon(std::string_view tip) override;
    int popUpMenu(std::span<const std::string_view> items, Point at) override;
    std::optional<FileChoice> showFileDialog(const FileDialogRequest& request) override;
    std::optional<FontChoice> showFontDialog(const FontDialogRequest& request) override;
    int messageBox(std::string_view text, std::string_view caption, unsigned style) override;
    std::optional<Text> askPassword(std::string_view prompt, std::string_view caption) override;
    bool askEither(std::string_view text, std::string_view caption, std::string_view first,
                   std::string_view second) override;
    void endDialogs() override;

    // The peer of one of the program's windows; null for any other window.
    static Win32WindowPeer* of(HWND hwnd);
    bool shortcut(char letter) { return window_.onShortcut(letter); }
    bool enter() { return window_.onEnter(); }

    // Expires with this peer: what a worker hands back for the window is
    // dropped once the window has gone, even if the core loads it anew.
    UiThread::Owner liveness() const { return alive_; }

    HWND handle() const { return hwnd_; }
    Win32Backend& backend() const { return backend_; }
    // The resolution of the display the window is on.
    Scale scale() const { return scale_; }
    void removeTrayIcon();

    // For the control peers: their stacking order ends with them, and a
    // control without a window of its own is painted through the parent.
    void forget(Win32ControlPeer* control);
    // Whether the focused control shows a focus rectangle: only once the
    // user works the window by keyboard, as Windows' own controls do.
    bool keyboardCues() const { return keyboardCues_; }
    // The control without a window of its own that has the keyboard focus,
    // the window itself holding it; null for none.
    const Win32ControlPeer* faceFocus() const { return GetFocus() == hwnd_ ? faceFocus_ : nullptr; }
    void repaint(Rect area);
    // The controls nested in `parent`, at any depth, follow it.
    void followParent(const Control& parent);

private:
    Win32WindowPeer(Win32Backend& backend, Window& window);

    static Win32WindowPeer* from(HWND hwnd);
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // Handlers that reach the core may destroy this peer: the caller returns
    // at once afterwards.
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC dc, const RECT& area);
    // The window went to a display of `perInch`: it takes the place the
    // system suggests and lays out its controls anew.
    void displayChanged(int perInch, const RECT& suggested);
    void paintBuffered(HDC dc, const RECT& area);
    void leftButtonDown(Point at);
    void trayEvent(LPARAM mouseMessage);
    // Puts the icon up again in a notification area that started anew.
    void trayRecreated();
    LRESULT controlColour(UINT message, WPARAM wParam, LPARAM lParam);
    // The end of the session, the machine's sleep and the session's lock.
    LRESULT sessionMessage(UINT message, WPARAM wParam);
    void watchSession(bool on);
    void activated(WPARAM how);
    // Enter or Space on the window itself presses the control it holds the
    // focus for.
    bool keyPressed(WPARAM key, LPARAM flags);
    void focusLeft(HWND to);
    void uiStateChanged(WORD action, WORD state);
    // High contrast went on or off, or the system's colours changed.
    void contrastChanged();
    bool mayTakeFocus(HWND child) const;
    Win32ControlPeer* byHandle(HWND child) const;
    Win32ControlPeer* byId(UINT_PTR id) const;
    Win32ControlPeer* pressable(Point at) const;
    // The controls painted on the face, the lowest first: among those of
    // one parent the first listed lies on top, and a parent lies beneath
    // what is nested in it.
    std::vector<Win32ControlPeer*> faceOrder() const;

    Win32Backend& backend_;
    Window& window_;
    HWND hwnd_ = nullptr;
    Scale scale_ = Scale::system();
    std::vector<Win32ControlPeer*> controls_;  // stacking order, the topmost first
    Colour back_;
    UINT_PTR nextId_ = 1;
    HWND focus_ = nullptr;  // the child that gets the focus when the window is activated
    Win32ControlPeer* faceFocus_ = nullptr;  // a windowless link focused through the window itself
    bool keyboardCues_ = false;
    bool waiting_ = false;  // the wait cursor stands over the window
    bool sessionWatched_ = false;
    bool painted_ = false;  // the first frame was painted
    std::shared_ptr<const char> alive_ = std::make_shared<const char>();
    HICON trayIcon_ = nullptr;
    std::wstring trayTip_;
    bool trayShown_ = false;
};

}  // namespace inkmoss
