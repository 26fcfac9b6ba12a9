#pragma once
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "app/types.h"

namespace inkmoss {

class Backend;
class Control;
class Window;

// The frame every window runs in: the backend, the rules by which windows
// load and go, and the end of the program. It serves whatever windows enlist
// and names none of them; the composition above the windows decides which
// there are and which one starts.
class Program {
public:
    explicit Program(Backend& backend);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Backend& backend() const { return backend_; }

    // Each window enlists once, when it is made; the program ends when the
    // last enlisted window has gone.
    void enlist(Window& window);

    // Prepares the process and loads the start-up window.
    void start(Window& first);

    // Creates and shows the window, or shows a loaded one that was hidden and
    // brings it forward. Returns
    // whether it is loaded afterwards.
    bool load(Window& window);
    // Marks the window; the message loop destroys it a moment later, so the
    // caller may still touch it until then.
    void destroy(Window& window);
    // The message loop reached the request `destroy` posted.
    void finishDestroy(Window& window);
    // Esc, or the platform's close request.
    void closeRequested(Window& window);

    // The normal end: every window goes now, without an event of its own,
    // and the message loop ends; the caller returns to it at once.
    void end();
    [[noreturn]] void fatal(std::string_view message);

    Text runDirectory() const;

    // A control's event runs as one command. Looks and window faces written
    // meanwhile reach the screen when the outermost command ends, each with
    // its final value, once: a font written member by member is made and
    // laid out once, and a control that a colour scheme writes several times
    // is redrawn once. Outside a command a write shows at once.
    class Command {
    public:
        explicit Command(Program& program);
        ~Command();
        Command(const Command&) = delete;
        Command& operator=(const Command&) = delete;

    private:
        Program& program_;
    };
    void lookWritten(Control& control);
    void faceWritten(Window& window);
    // Shows what the running command has written so far: a modal dialog is
    // about to hand the screen to the user.
    void showWritten();
    // The running command lays out something large: the wait cursor shows
    // until it ends.
    void showWaitCursor();
    // Starts `timer` with `periodMs` once what the running command wrote is
    // on the screen, or at once outside a command: a countdown of something
    // the user must see runs from when it can be seen.
    void startWhenShown(Control& timer, int periodMs);

private:
    void destroyNow(Window& window);
    bool anyLoaded() const;

    Backend& backend_;
    std::vector<Window*> windows_;
    int commandDepth_ = 0;
    // What the running command wrote, in the order of the first writes;
    // a window stands for its face.
    struct Written {
        Control* control;
        Window* face;
        bool operator==(const Written&) const = default;
    };
    std::vector<Written> written_;
    // Timers to start once the writes are shown, with their periods.
    std::vector<std::pair<Control*, int>> countdowns_;
    bool waiting_ = false;
    // Keeps the write for the end of the command, or shows it at once
    // outside one.
    void remember(Written written);
};

}  // namespace inkmoss
