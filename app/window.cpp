/*
 * A window built from its design and its list of controls. It is loaded when create hands it a
 * platform peer and unloaded when teardown drops that peer, with each control reset, fitted and
 * attached, or detached, along the way. Every public call on a loaded window goes through touch
 * first, which ends the program on an unloaded one. Modal dialogs first put the running command's
 * writes on the screen, then count the window busy while they stay open. A notice is a button plus
 * a timer, registered once through useNotice.
 */
#include "app/window.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>

#include "app/backend.h"
#include "app/program.h"
#include "app/ui_texts.h"

namespace inkmoss {

namespace {
// A notice stays on the screen for two seconds.
constexpr int kNoticeMs = 2000;
}

// Enlisting gives the program a pointer to this window for its later anyLoaded and end, so the
// window must stay alive as long as the program uses it.
Window::Window(Program& program, const WindowDesign& design) : program_(program), design_(design) {
    program_.enlist(*this);
}

Window::~Window() = default;

// fatal never returns, so a method whose touch returns may dereference peer_ safely.
void Window::touch() const {
    if (!loaded()) program_.fatal(ui::fatal_not_loaded);
}

// The first control in list order with that name wins; an unknown name gives nullptr.
Control* Window::find(std::string_view name) const {
    for (Control* control : controls_)
        if (control->design().name == name) return control;
    return nullptr;
}

Control& Window::control(std::string_view name) const {
    if (Control* control = find(name)) return *control;
    throw std::logic_error(std::string(design_.name) + " has no control " + std::string(name));
}

// A null name means the control sits directly on the window. Any other name must already be in
// controls_, otherwise this throws.
Control* Window::parentNamed(const char* name) const {
    if (!name) return nullptr;
    if (Control* control = find(name)) return control;
    throw std::logic_error(std::string(design_.name) + " has no control " + name + " before its children");
}

// Each load starts fresh: not marked, no dialogs open, centred, and the design's back colour. Then
// each control is reset, fitted to the peer and given its own peer, in list order.
void Window::create(std::unique_ptr<WindowPeer> peer) {
    peer_ = std::move(peer);
    marked_ = false;
    modalDepth_ = 0;
    position_ = WindowPosition::Centred;
    back_ = design_.back;
    for (Control* control : controls_) {
        control->reset();
        control->fit(*peer_);
        control->attach(peer_->createControl(*control));
    }
}

// Controls let go of their peers before the window peer they were made on is released.
void Window::teardown() {
    for (Control* control : controls_) control->detach();
    peer_.reset();
    marked_ = false;
}

bool Window::visible() const {
    touch();
    return peer_->isVisible();
}

void Window::setVisible(bool visible) {
    touch();
    if (visible)
        peer_->show();
    else
        peer_->hide();
}

Colour Window::back() const {
    touch();
    return back_;
}

void Window::setBack(Colour colour) {
    touch();
    back_ = colour;
    program_.faceWritten(*this);
}

WindowPosition Window::position() const {
    touch();
    return position_;
}

void Window::setPosition(WindowPosition position) {
    touch();
    // An out-of-range value such as 7 is stored as 3.
    position_ = static_cast<WindowPosition>(std::clamp(static_cast<int>(position), 0, 3));
    // A hidden window only keeps the value; nothing moves.
    if (!peer_->isVisible()) return;
    switch (position_) {
    case WindowPosition::Normal:
        peer_->showNormal();
        break;
    case WindowPosition::Centred: {
        // Restoring first makes outerRect measure the normal window, not the minimised or
        // maximised one.
        if (peer_->isMinimised() || peer_->isMaximised()) peer_->restore();
        const Rect outer = peer_->outerRect();
        const Point origin = centredOrigin(program_.backend().screenSize(), {outer.width, outer.height});
        // When the window already stands centred, it is not moved again.
        if (origin != Point{outer.left, outer.top}) peer_->moveTo(origin);
        break;
    }
    case WindowPosition::Minimised:
        peer_->minimise();
        break;
    case WindowPosition::Maximised:
        peer_->maximise();
        break;
    }
}

void Window::startDrag() {
    touch();
    peer_->startDrag();
}

Control* Window::focus() const {
    touch();
    return peer_->focused();
}

void Window::setFocus(Control& control) {
    touch();
    peer_->focus(control);
}

// Only controls pressable by key and the listed kinds take part. The stable sort keeps list order
// for controls at the same top and left.
std::vector<Control*> Window::tabOrder() const {
    std::vector<Control*> order;
    for (Control* control : controls_) {
        const Kind kind = control->design().kind;
        if (control->design().pressableByKey() || kind == Kind::EditBox || kind == Kind::ListView ||
            kind == Kind::MonthCalendar || kind == Kind::TextView)
            order.push_back(control);
    }
    // Reading order on the window: a nested control's own place is relative
    // to its parent.
    std::stable_sort(order.begin(), order.end(), [](const Control* a, const Control* b) {
        const Rect pa = a->placeInWindow();
        const Rect pb = b->placeInWindow();
        // Top first, then left: a control at top 10, left 200 comes before one at top 20, left 0.
        return std::tie(pa.top, pa.left) < std::tie(pb.top, pb.left);
    });
    return order;
}

void Window::moveFocus(bool backward) {
    touch();
    std::vector<Control*> order;
    for (Control* control : tabOrder())
        if (control->visible() && control->enabled()) order.push_back(control);
    if (order.empty()) return;
    if (backward) std::reverse(order.begin(), order.end());
    // From no focus, or from a control outside the order, the first one.
    const auto current = std::find(order.begin(), order.end(), focus());
    // Past the last control it wraps to the first. Going backward reverses the list, so the same
    // step moves back.
    const auto next = current == order.end() || current + 1 == order.end() ? order.begin() : current + 1;
    peer_->focus(**next);
}

bool Window::setTrayIcon(std::string_view tip) {
    touch();
    // The tip is cut to its first 62 bytes; a shorter tip passes whole.
    constexpr std::size_t kTipBytes = 62;
    return peer_->setTrayIcon(tip.substr(0, std::min(tip.size(), kTipBytes)));
}

namespace {
// Counts the window busy for as long as one of its modal dialogs is open.
class Modal {
public:
    // The destructor lowers the count when the dialog call returns or throws. So while the count
    // is above zero, finishDestroy keeps posting destruction instead of tearing the window down.
    explicit Modal(int& depth) : depth_(depth) { ++depth_; }
    ~Modal() { --depth_; }
    Modal(const Modal&) = delete;
    Modal& operator=(const Modal&) = delete;

private:
    int& depth_;
};
}  // namespace

int Window::ask(std::string_view text, std::string_view caption, unsigned style) {
    touch();
    // Pending writes reach the screen before the box takes over.
    program_.showWritten();
    Modal modal(modalDepth_);
    return peer_->messageBox(text, caption, style);
}

std::optional<FileChoice> Window::fileDialog(const FileDialogRequest& request) {
    touch();
    program_.showWritten();
    Modal modal(modalDepth_);
    return peer_->showFileDialog(request);
}

std::optional<FontChoice> Window::fontDialog(const FontDialogRequest& request) {
    touch();
    program_.showWritten();
    Modal modal(modalDepth_);
    return peer_->showFontDialog(request);
}

std::optional<Text> Window::askPassword(std::string_view prompt, std::string_view caption) {
    touch();
    program_.showWritten();
    Modal modal(modalDepth_);
    return peer_->askPassword(prompt, caption);
}

bool Window::askEither(std::string_view text, std::string_view caption, std::string_view first,
                       std::string_view second) {
    touch();
    program_.showWritten();
    Modal modal(modalDepth_);
    return peer_->askEither(text, caption, first, second);
}

// With no dialog open there is nothing to end.
void Window::endDialogs() {
    touch();
    if (busy()) peer_->endDialogs();
}

void Window::showWaiting(bool on) {
    touch();
    peer_->showWaitCursor(on);
}

// After a display change, each control is fitted again to the peer.
void Window::displayChanged() {
    touch();
    for (Control* control : controls_) control->refit(*peer_);
}

// This must come before showNotice and hideNotice, which use both pointers unchecked.
void Window::useNotice(Control& button, Control& timer) {
    noticeButton_ = &button;
    noticeTimer_ = &timer;
}

void Window::showNotice(std::string_view text) {
    noticeButton_->setText(text);
    // An unloaded window still takes the text, but is not refitted.
    if (peer_) noticeButton_->refit(*peer_);
    noticeButton_->setVisible(true);
    // Stop first: a countdown still running from an earlier notice is
    // replaced. The new one runs from when the notice reaches the screen,
    // after whatever else the command wrote: a font laid out over a long
    // note may take longer than the notice is shown.
    noticeTimer_->setPeriod(0);
    program_.startWhenShown(*noticeTimer_, kNoticeMs);
}

void Window::hideNotice() {
    // Stopping the timer ends any countdown still running before the notice hides.
    noticeTimer_->setPeriod(0);
    noticeButton_->setVisible(false);
}

}  // namespace inkmoss
