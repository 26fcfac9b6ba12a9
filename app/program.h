#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "app/types.h"

namespace inkmoss {

class Backend;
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

    // Creates and shows the window, or brings a loaded one forward. Returns
    // whether it is loaded afterwards.
    bool load(Window& window);
    // Marks the window; the message loop destroys it a moment later, so the
    // caller may still touch it until then.
    void destroy(Window& window);
    // The message loop reached the request `destroy` posted.
    void finishDestroy(Window& window);
    // Esc, or the platform's close request.
    void closeRequested(Window& window);

    [[noreturn]] void end();
    [[noreturn]] void fatal(std::string_view message);

    Text runDirectory() const;

private:
    void destroyNow(Window& window);
    bool anyLoaded() const;

    Backend& backend_;
    std::vector<Window*> windows_;
};

}  // namespace inkmoss
