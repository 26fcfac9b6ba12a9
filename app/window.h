#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/common_dialog.h"
#include "app/control.h"
#include "app/types.h"

namespace inkmoss {

class Program;

// The platform's side of a top-level window. Destroying the peer destroys the
// platform window with its timers, hot key and notification-area icon.
class WindowPeer {
public:
    virtual ~WindowPeer() = default;
    // Called in stacking order, the topmost control first.
    virtual std::unique_ptr<ControlPeer> createControl(Control& control) = 0;
    // The width `text` takes on one line in `font`, in form pixels rounded
    // up, as the window shows it.
    virtual int textWidth(std::string_view text, const Font& font) const = 0;
    virtual void show() = 0;  // show and activate
    // The window's background colour was written: its face shows it at once.
    virtual void backChanged() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    virtual bool isMinimised() const = 0;
    virtual bool isMaximised() const = 0;
    virtual void showNormal() = 0;
    virtual void restore() = 0;
    virtual void minimise() = 0;
    virtual void maximise() = 0;
    virtual void activate() = 0;
    virtual Rect outerRect() const = 0;
    virtual void moveTo(Point origin) = 0;
    // Returns when the user lets go of the mouse button.
    virtual void startDrag() = 0;
    // Asks the message loop to call Program::finishDestroy a moment later.
    virtual void postDestroy() = 0;
    // The wait cursor over the window until switched off, while work the
    // window waits for runs on a worker and the messages go on.
    virtual void showWaitCursor(bool on) = 0;
    // The control that has the keyboard focus while the window is active,
    // and gets it back when the window becomes active again; null for none.
    virtual void focus(Control& control) = 0;
    virtual Control* focused() const = 0;
    // Adds or replaces the window's notification-area icon: the program's
    // icon, at the size the platform shows there, with `tip`. The shell
    // reports mouse actions on it through Window::onTray. The icon goes with
    // the window. False, and no icon left, when the platform has no icon of
    // the program to show.
    virtual bool setTrayIcon(std::string_view tip) = 0;
    // Shows a pop-up menu with its top left corner at `at` (screen
    // coordinates) and returns the index of the chosen item, -1 for none.
    virtual int popUpMenu(std::span<const std::string_view> items, Point at) = 0;
    // The system's dialogs, owned by the window: it takes no input until they
    // close. Each returns the confirmed choice, nothing when cancelled.
    virtual std::optional<FileChoice> showFileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<FontChoice> showFontDialog(const FontDialogRequest& request) = 0;
    virtual int messageBox(std::string_view text, std::string_view caption, unsigned style) = 0;
    // A small box that asks for a password, its characters hidden; nothing
    // when cancelled.
    virtual std::optional<Text> askPassword(std::string_view prompt, std::string_view caption) = 0;
    // A question whose two buttons carry the program's own words, `first`
    // on the left and `second` the default; Esc and endDialogs take
    // `second`. Whether the user chose `first`.
    virtual bool askEither(std::string_view text, std::string_view caption, std::string_view first,
                           std::string_view second) = 0;
    // Ends every dialog and question of the window that is open, as their
    // cancel (or "否") would: soon after, each call above returns.
    virtual void endDialogs() = 0;
};

// Where a window stands, numbered as the form stores it. A stored number
// outside them counts as the nearest.
enum class WindowPosition { Normal = 0, Centred = 1, Minimised = 2, Maximised = 3 };

// What the user did to a window's notification-area icon.
enum class TrayEvent { Click = 1, DoubleClick = 2, Menu = 3 };

struct WindowDesign {
    const char* name;  // UTF-8, for diagnostics and tests
    std::string_view title;
    Size size;
    bool moveFreely = false;  // face and picture boxes move the window
    Colour back = 0xFF8800;
};

// A layout row: which member the control is, how it starts, and the one
// handler its event runs.
template <class W>
struct Row {
    Control W::*control;
    ControlDesign design;
    void (W::*handler)() = nullptr;
};

// One of the program's four windows. The object lives as long as the program;
// "loaded" is whether the platform window and its controls exist.
class Window {
public:
    Window(Program& program, const WindowDesign& design);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Program& program() const { return program_; }
    const WindowDesign& design() const { return design_; }
    bool loaded() const { return peer_ != nullptr; }
    bool marked() const { return marked_; }
    // The fatal error when the window is not loaded.
    void touch() const;

    bool visible() const;
    void setVisible(bool visible);
    // The colour of the window's face.
    Colour back() const;
    void setBack(Colour colour);
    WindowPosition position() const;
    void setPosition(WindowPosition position);
    void startDrag();
    void showNotice(std::string_view text);
    // The control the user types into or presses with the keyboard.
    Control* focus() const;
    void setFocus(Control& control);
    // Tab and Shift+Tab: the next or previous control of the tab order that
    // is shown and enabled, round the end.
    void moveFocus(bool backward);
    // The controls the keyboard reaches (colour buttons, links, edit boxes,
    // lists and calendars), in reading order: from the top, controls at the
    // same height from the left.
    std::vector<Control*> tabOrder() const;
    // Puts the program icon into the notification area with the tip's first
    // 62 bytes; the shell's reports arrive as onTray.
    bool setTrayIcon(std::string_view tip);

    // A message box, a file dialog or the font dialog of this window, modal to
    // it. While one is open the window is busy: it cannot be closed and its
    // tray offers no menu, so no second question stacks on the first.
    int ask(std::string_view text, std::string_view caption, unsigned style);
    std::optional<FileChoice> fileDialog(const FileDialogRequest& request);
    std::optional<FontChoice> fontDialog(const FontDialogRequest& request);
    std::optional<Text> askPassword(std::string_view prompt, std::string_view caption);
    bool askEither(std::string_view text, std::string_view caption, std::string_view first, std::string_view second);
    bool busy() const { return modalDepth_ > 0; }
    // Ends the window's open dialogs and questions, each as its cancel would.
    void endDialogs();
    // The wait cursor while the window waits for a worker.
    void showWaiting(bool on);

    std::span<Control* const> controls() const { return controls_; }
    // The control the form names so: how a skin reaches the window it
    // recolours without knowing its class. A name the form lacks is a fault
    // of the program, not of the user.
    Control& control(std::string_view name) const;
    WindowPeer* peer() const { return peer_.get(); }

    // Events the platform raises on the window itself.
    virtual void onCreated() {}
    // The window's first frame is on the screen: what it did not need to
    // show starts here, so nothing of it delays the first paint.
    virtual void onFirstPainted() {}
    virtual void onFacePressed() {}
    virtual void onTray(TrayEvent /*event*/) {}
    // The window became the active window of the desktop, or stopped being it.
    virtual void onActivated(bool /*active*/) {}
    // Asked before Esc closes the window; false keeps it.
    virtual bool mayClose() { return true; }
    // The session ends (log-off, shutdown, restart) or the machine goes to
    // sleep: the process may be ended once this returns.
    virtual void onSessionEnding() {}
    // The window went to a display of another resolution: the labels that
    // fit their text are measured again there.
    void displayChanged();
    // Ctrl and a letter key ('A' to 'Z') while the window is active; whether
    // the window took it.
    virtual bool onShortcut(char /*letter*/) { return false; }
    // Enter while the window is active, unless an input method takes it for
    // what it composes; whether the window took it.
    virtual bool onEnter() { return false; }
    // The user chose another row of a list view: arrow keys, a click.
    virtual void onRowChosen(Control& /*list*/) {}
    // The user went away: the session was locked, or the machine is about
    // to sleep (after onSessionEnding).
    virtual void onAway() {}
    // The window was destroyed; the object stays for its next loading.
    virtual void onDestroyed() {}
    // A loaded window is to show again: whether it may. It may first put
    // back what it took away while it was hidden.
    virtual bool readyToShowAgain() { return true; }
    // Made, whether it shows: what its making asked may have put it away.
    virtual bool readyToShow() const { return true; }

protected:
    template <class W>
    void build(W& self, std::span<const Row<W>> layout) {
        for (const Row<W>& row : layout) {
            Control& control = self.*row.control;
            auto handler = row.handler;
            control.bind(*this, row.design, parentNamed(row.design.parent),
                         handler ? std::function<void()>([&self, handler] { (self.*handler)(); })
                                 : std::function<void()>());
            controls_.push_back(&control);
        }
    }
    // The notice button and its countdown timer.
    void useNotice(Control& button, Control& timer);
    void hideNotice();

private:
    friend class Program;
    // A parent comes before its children in the layout; null for no name.
    Control* parentNamed(const char* name) const;
    Control* find(std::string_view name) const;
    void create(std::unique_ptr<WindowPeer> peer);
    void teardown();

    Program& program_;
    const WindowDesign& design_;
    std::vector<Control*> controls_;
    std::unique_ptr<WindowPeer> peer_;
    bool marked_ = false;
    WindowPosition position_ = WindowPosition::Centred;
    Colour back_ = 0xFF8800;
    Control* noticeButton_ = nullptr;
    Control* noticeTimer_ = nullptr;
    int modalDepth_ = 0;
};

}  // namespace inkmoss
