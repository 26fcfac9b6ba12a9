#include "app/program.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/backend.h"
#include "app/ui_texts.h"
#include "app/window.h"

namespace inkmoss {

Program::Program(Backend& backend) : backend_(backend) {}

void Program::enlist(Window& window) { windows_.push_back(&window); }

void Program::start(Window& first) {
    backend_.prepareProcess();
    if (!load(first)) fatal(ui::fatal_no_start_window);
}

bool Program::load(Window& window) {
    if (window.loaded() && !window.marked()) {
        if (!window.readyToShowAgain()) return true;
        WindowPeer& peer = *window.peer();
        if (peer.isMinimised())
            peer.restore();
        else if (!peer.isVisible())
            peer.show();
        else
            peer.activate();
        return true;
    }
    // A window still waiting for its posted destruction goes now, without
    // ending the program: it is about to be loaded again.
    if (window.loaded()) window.teardown();

    auto peer = backend_.createWindow(window);
    if (!peer) return false;
    // Centred by the size it takes on the screen.
    const Rect outer = peer->outerRect();
    peer->moveTo(centredOrigin(backend_.screenSize(), {outer.width, outer.height}));
    window.create(std::move(peer));
    window.onCreated();
    if (window.loaded() && window.readyToShow()) window.peer()->show();
    return window.loaded();
}

void Program::destroy(Window& window) {
    window.touch();
    if (window.marked()) return;
    window.marked_ = true;
    window.endDialogs();
    window.peer()->postDestroy();
}

void Program::finishDestroy(Window& window) {
    if (!window.loaded() || !window.marked()) return;
    // The code that opened a dialog runs on once it closes, and touches the
    // window: it goes only after its dialogs, which are told to end.
    if (window.busy()) {
        window.endDialogs();
        window.peer()->postDestroy();
        return;
    }
    destroyNow(window);
}

void Program::closeRequested(Window& window) {
    // A window with a question open answers that question first.
    if (window.loaded() && !window.busy() && window.mayClose()) destroyNow(window);
}

void Program::destroyNow(Window& window) {
    window.teardown();
    window.onDestroyed();
    if (!anyLoaded()) backend_.quit();
}

bool Program::anyLoaded() const {
    return std::ranges::any_of(windows_, [](const Window* window) { return window->loaded(); });
}

// The platform then releases what the process holds, each in its order (the
// web view before the component system); only a fatal error cuts it short.
void Program::end() {
    for (Window* window : windows_)
        if (window->loaded()) window->teardown();
    backend_.quit();
}

// GCC does not carry [[noreturn]] through a virtual call; a backend that
// returned from its end would leave the caller on an unloaded window.
void Program::fatal(std::string_view message) {
    Text text(ui::fatal_head);
    text += "\r\n\r\n";
    text += ui::fatal_info;
    text += message;
    text += "\r\n";
    backend_.messageBox(text, ui::fatal_caption, kBoxIconError);
    backend_.endProgram(-1);
    std::abort();
}

Text Program::runDirectory() const { return backend_.runDirectory(); }

Program::Command::Command(Program& program) : program_(program) { ++program_.commandDepth_; }

Program::Command::~Command() {
    if (--program_.commandDepth_ > 0) return;
    program_.showWritten();
    if (std::exchange(program_.waiting_, false)) program_.backend_.showWaitCursor(false);
}

void Program::lookWritten(Control& control) { remember({&control, nullptr}); }

void Program::faceWritten(Window& window) { remember({nullptr, &window}); }

void Program::remember(Written written) {
    if (std::ranges::find(written_, written) == written_.end()) written_.push_back(written);
    if (commandDepth_ == 0) showWritten();
}

void Program::showWritten() {
    // A window that went meanwhile shows nothing; one loaded anew was made
    // with what was written.
    for (const Written& written : std::exchange(written_, {})) {
        if (written.face && written.face->loaded())
            written.face->peer()->backChanged();
        else if (written.control && written.control->peer())
            written.control->peer()->changed(Change::Look);
    }
    for (const auto& [timer, periodMs] : std::exchange(countdowns_, {}))
        if (timer->peer()) timer->setPeriod(periodMs);
}

void Program::startWhenShown(Control& timer, int periodMs) {
    std::erase_if(countdowns_, [&](const auto& countdown) { return countdown.first == &timer; });
    countdowns_.emplace_back(&timer, periodMs);
    if (commandDepth_ == 0) showWritten();
}

void Program::showWaitCursor() {
    if (commandDepth_ == 0 || waiting_) return;
    waiting_ = true;
    backend_.showWaitCursor(true);
}

}  // namespace inkmoss
