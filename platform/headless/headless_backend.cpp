#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "app/assets.h"
#include "app/icon.h"
#include "app/program.h"

namespace inkmoss {

HeadlessBackend::HeadlessBackend(std::filesystem::path runDirectory, Size screenSize)
    : runDirectory_(std::move(runDirectory)) {
    screen = screenSize;
}

// Like a process that ends, the backend gives up what it claimed; a write
// still under way is lost, as with a kill.
HeadlessBackend::~HeadlessBackend() {
    for (const Text& path : claimed_) claims->erase(path);
}

std::unique_ptr<WindowPeer> HeadlessBackend::createWindow(Window& window) {
    const Size size = window.design().size;
    return std::make_unique<HeadlessWindowPeer>(*this, window, Rect{0, 0, size.width, size.height});
}

Text HeadlessBackend::runDirectory() const { return runDirectory_.string(); }

std::filesystem::path HeadlessBackend::hostPath(const Text& path) const {
    Text host = path;
    std::replace(host.begin(), host.end(), '\\', '/');
    return host;
}

void HeadlessBackend::httpGet(const std::vector<HttpRequest>& batch, int deadlineMs, Window& owner,
                              std::function<void(Replies, int)> done) {
    lastDeadlineMs = deadlineMs;
    Replies replies;
    int settledAfterMs = 0;  // every request has ended, or the deadline has passed
    for (const HttpRequest& request : batch) {
        requests.push_back(request);
        const HttpAnswer answer = http(request);
        const bool inTime = answer.afterMs <= deadlineMs;
        replies.push_back(inTime ? answer.body.substr(0, kMaxReply) : std::string());
        settledAfterMs = std::max(settledAfterMs, inTime ? answer.afterMs : deadlineMs);
    }
    postFor(ownerOf(owner),
            [done = std::move(done), replies = std::move(replies), settledAfterMs] { done(replies, settledAfterMs); },
            now_ + settledAfterMs);
}

int HeadlessBackend::messageBox(std::string_view text, std::string_view caption, unsigned style) {
    return answer(text, caption, style, nullptr);
}

void HeadlessBackend::noteBox(MessageBoxCall box) {
    box.windowsShown = static_cast<int>(std::count_if(windows_.begin(), windows_.end(), [](const auto* w) { return w->shown; }));
    boxes.push_back(std::move(box));
}

int HeadlessBackend::answer(std::string_view text, std::string_view caption, unsigned style, const Window* owner) {
    noteBox({Text(text), Text(caption), style, owner});
    if (modal()) return (style & kBoxYesNo) != 0 ? kAnswerNo : kAnswerOk;
    if (answers.empty()) return kAnswerOk;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

bool HeadlessBackend::modal() {
    // Once per dialog: what the user does meanwhile may open no second one.
    ending_ = false;
    if (auto meanwhile = std::exchange(whileModal, nullptr)) meanwhile();
    return std::exchange(ending_, false) && !answersFirst;
}

void HeadlessBackend::showWaitCursor(bool on) {
    if (on && !waitCursor) ++waitCursors;
    waitCursor = on;
}

void HeadlessBackend::runInBackground(Work work, Window& owner, std::function<void()> done) {
    ++backgroundWork;
    post([this, work = std::move(work), owner = ownerOf(owner), done = std::move(done)] {
        work(std::stop_token());
        postFor(owner, done);
    });
}

void HeadlessBackend::quit() {
    finishBackgroundWrites();
    quitPosted = true;
}

void HeadlessBackend::endProgram(int exitCode) {
    finishBackgroundWrites();
    throw ProgramEnded{exitCode};
}

void HeadlessBackend::runPending() {
    while (!posted_.empty()) {
        auto message = std::move(posted_.front());
        posted_.pop_front();
        message();
    }
}

bool HeadlessBackend::runOne() {
    if (posted_.empty()) return false;
    auto message = std::move(posted_.front());
    posted_.pop_front();
    message();
    return true;
}

void HeadlessBackend::advance(int ms) {
    const std::int64_t target = now_ + ms;
    for (;;) {
        runPending();
        auto next = std::min_element(timers_.begin(), timers_.end(), [](const auto& a, const auto& b) {
            return std::tie(a.second.due, a.second.generation) < std::tie(b.second.due, b.second.generation);
        });
        const bool timerDue = next != timers_.end() && next->second.due <= target;
        const bool messageDue = !due_.empty() && due_.begin()->first <= target;
        if (!timerDue && !messageDue) break;
        if (messageDue && (!timerDue || due_.begin()->first <= next->second.due)) {
            // A handler that waited on the clock may have moved it past this moment.
            now_ = std::max(now_, due_.begin()->first);
            post(std::move(due_.begin()->second));
            due_.erase(due_.begin());
            continue;
        }
        now_ = std::max(now_, next->second.due);
        HeadlessControlPeer* peer = next->first;
        const std::uint64_t generation = next->second.generation;
        peer->control.fire();
        // A handler that set the timer again has already scheduled it anew.
        if (auto same = timers_.find(peer); same != timers_.end() && same->second.generation == generation)
            same->second.due += same->second.period;
    }
    now_ = std::max(now_, target);
    runPending();
}

void HeadlessBackend::setTimer(HeadlessControlPeer* peer, int period) {
    if (period <= 0)
        timers_.erase(peer);
    else
        timers_[peer] = Timer{period, now_ + period, ++generations_};
}

bool HeadlessBackend::timerRunning(const Control& control) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& timer) { return &timer.first->control == &control; });
}

void HeadlessBackend::type(Control& edit, std::string_view text) {
    lastInput = now_;
    if (edit.design().kind != Kind::EditBox || !edit.visible() || !edit.enabled())
        throw std::logic_error(std::string("cannot type into ") + edit.design().name);
    auto* peer = static_cast<HeadlessControlPeer*>(edit.peer());
    peer->typed = Text(text);
    peer->userTyped = true;
    edit.fire();
}

void HeadlessBackend::click(Control& control) {
    lastInput = now_;
    // Nobody can reach a control inside a hidden one.
    if (!control.shown() || !control.enabled())
        throw std::logic_error(std::string("cannot click ") + control.design().name);
    Window& window = control.owner();
    // A window that moves freely moves when its pictures are pressed; the
    // press goes no further.
    if (window.design().moveFreely && control.design().kind == Kind::PictureBox)
        ++peerOf(window).drags;
    else
        control.fire();
}

void HeadlessBackend::pressFace(Window& window) {
    lastInput = now_;
    HeadlessWindowPeer& peer = peerOf(window);
    if (window.design().moveFreely) ++peer.drags;
    window.onFacePressed();
}

void HeadlessBackend::pressEnter() {
    lastInput = now_;
    // The key waits in the queue until the message loop comes round.
    post([this] {
        if (!active_ || active_->window.onEnter()) return;
        // Unclaimed by the window, the key reaches its focused control: a
        // link is pressed.
        Control* focused = active_->focusedControl;
        if (focused && focused->design().pressableByKey() && focused->design().kind != Kind::ColourButton)
            click(*focused);
    });
}

void HeadlessBackend::pressTab(Window& window, bool shift) {
    lastInput = now_;
    peerOf(window);
    window.moveFocus(shift);
}

void HeadlessBackend::pressSpace(Window& window) {
    lastInput = now_;
    Control* focused = peerOf(window).focusedControl;
    if (focused && focused->design().pressableByKey()) click(*focused);
}

void HeadlessBackend::pressEscape(Window& window) {
    lastInput = now_;
    peerOf(window);
    window.program().closeRequested(window);
}

void HeadlessBackend::chooseRow(Control& list, int row) {
    if (!list.shown() || row < 0 || row >= static_cast<int>(list.rows().size()))
        throw std::logic_error(std::string("cannot choose that row of ") + list.design().name);
    static_cast<HeadlessControlPeer*>(list.peer())->row = row;
    peerOf(list.owner()).focusedControl = &list;
    list.owner().onRowChosen(list);
}

void HeadlessBackend::doubleClickRow(Control& list, int row) {
    chooseRow(list, row);
    list.fire();
}

void HeadlessBackend::chooseDay(Control& calendar, Date day) {
    if (!calendar.shown()) throw std::logic_error(std::string("cannot reach ") + calendar.design().name);
    static_cast<HeadlessControlPeer*>(calendar.peer())->day = day;
    calendar.fire();
}

bool HeadlessBackend::pressShortcut(Window& window, char letter) {
    lastInput = now_;
    peerOf(window);
    return window.onShortcut(letter);
}

void HeadlessBackend::undo(Control& edit) {
    lastInput = now_;
    auto* peer = static_cast<HeadlessControlPeer*>(edit.peer());
    if (!peer->undoText) return;
    peer->typed = *std::exchange(peer->undoText, std::nullopt);
    peer->userTyped = true;
    edit.fire();
}

void HeadlessBackend::activate(HeadlessWindowPeer* peer) {
    if (active_ == peer) return;
    HeadlessWindowPeer* previous = std::exchange(active_, peer);
    if (previous) {
        previous->active = false;
        previous->window.onActivated(false);
    }
    if (peer) {
        peer->active = true;
        peer->window.onActivated(true);
    }
}

HeadlessBackend::Owner HeadlessBackend::ownerOf(const Window& window) const { return peerOf(window).alive_; }

void HeadlessBackend::postFor(Owner owner, std::function<void()> callback, std::optional<std::int64_t> at) {
    auto checked = [owner = std::move(owner), callback = std::move(callback)] {
        if (!owner.expired()) callback();
    };
    if (at)
        due_.emplace(*at, std::move(checked));
    else
        post(std::move(checked));
}

HeadlessWindowPeer& HeadlessBackend::peerOf(const Window& window) const {
    for (HeadlessWindowPeer* peer : windows_)
        if (&peer->window == &window) return *peer;
    throw std::logic_error(std::string(window.design().name) + " is not loaded");
}

void HeadlessBackend::forget(HeadlessWindowPeer* peer) {
    // A window going away tells the core nothing more.
    if (active_ == peer) active_ = nullptr;
    std::erase(windows_, peer);
}

HeadlessWindowPeer::HeadlessWindowPeer(HeadlessBackend& backend, Window& window, Rect place)
    : window(window), place(place), back(window.design().back), backend_(backend) {
    backend_.windows_.push_back(this);
}

HeadlessWindowPeer::~HeadlessWindowPeer() { backend_.forget(this); }

std::unique_ptr<ControlPeer> HeadlessWindowPeer::createControl(Control& control) {
    return std::make_unique<HeadlessControlPeer>(backend_, control);
}

int HeadlessWindowPeer::textWidth(std::string_view text, const Font& font) const {
    const int height = std::abs(font.isDefaultGui() ? backend_.guiFont.height : font.height);
    return (static_cast<int>(text.size()) * height + 1) / 2;
}

void HeadlessWindowPeer::show() {
    shown = true;
    // As the system paints a window shown: once the messages before it are handled.
    if (++shows == 1) backend_.postFor(alive_, [&window = window] { window.onFirstPainted(); });
    activate();
}

// As on the real system, the active window that disappears hands the
// activation on; here it goes to no window of the program.
void HeadlessWindowPeer::hide() {
    shown = false;
    if (active) backend_.activate(nullptr);
}

void HeadlessWindowPeer::minimise() {
    minimised = true, maximised = false;
    if (active) backend_.activate(nullptr);
}

void HeadlessWindowPeer::activate() {
    ++activations;
    backend_.activate(this);
}

void HeadlessWindowPeer::backChanged() {
    back = window.back();
    backend_.writes.push_back({window.design().name, Change::Look});
}

void HeadlessWindowPeer::showNormal() {
    minimised = maximised = false;
    activate();
}

void HeadlessWindowPeer::restore() {
    minimised = maximised = false;
    activate();
}

void HeadlessWindowPeer::postDestroy() {
    backend_.postFor(alive_, [&window = window] { window.program().finishDestroy(window); });
}


bool HeadlessWindowPeer::setTrayIcon(std::string_view tip) {
    // The program's icon as the native build carries it: a broken asset
    // shows as no icon, as a missing resource does on Windows.
    const auto image = chooseIconImage(assetBytes(Picture::ProgramIcon), 16);
    if (trayFailure || !image) {
        tray.reset();
        return false;
    }
    tray = Tray{image->size, Text(tip)};
    return true;
}

int HeadlessWindowPeer::popUpMenu(std::span<const std::string_view> items, Point at) {
    menus.push_back({{items.begin(), items.end()}, at});
    return std::exchange(backend_.menuChoice, -1);
}

std::optional<FileChoice> HeadlessWindowPeer::showFileDialog(const FileDialogRequest& request) {
    backend_.fileDialogs.push_back(request);
    if (backend_.modal() || backend_.fileAnswers.empty()) return std::nullopt;
    auto answer = std::move(backend_.fileAnswers.front());
    backend_.fileAnswers.pop_front();
    int filter = request.filterIndex;
    if (!backend_.filterAnswers.empty()) {
        filter = backend_.filterAnswers.front();
        backend_.filterAnswers.pop_front();
    }
    if (!answer) return std::nullopt;
    return FileChoice{std::move(*answer), filter};
}

std::optional<FontChoice> HeadlessWindowPeer::showFontDialog(const FontDialogRequest& request) {
    backend_.fontDialogs.push_back(request);
    if (backend_.modal() || backend_.fontAnswers.empty()) return std::nullopt;
    auto answer = backend_.fontAnswers.front();
    backend_.fontAnswers.pop_front();
    return answer;
}

int HeadlessWindowPeer::messageBox(std::string_view text, std::string_view caption, unsigned style) {
    return backend_.answer(text, caption, style, &window);
}

std::optional<Text> HeadlessWindowPeer::askPassword(std::string_view prompt, std::string_view) {
    backend_.passwordPrompts.emplace_back(prompt);
    if (backend_.modal() || backend_.passwordAnswers.empty()) return std::nullopt;
    std::optional<Text> answer = std::move(backend_.passwordAnswers.front());
    backend_.passwordAnswers.pop_front();
    return answer;
}

bool HeadlessWindowPeer::askEither(std::string_view text, std::string_view caption, std::string_view first,
                                   std::string_view second) {
    backend_.noteBox({Text(text), Text(caption), kBoxOkCancel | kBoxIconQuestion | kBoxDefaultSecond, &window, 0,
                      {Text(first), Text(second)}});
    if (backend_.modal()) return false;
    const auto answer = backend_.eitherAnswers.find(Text(text));
    return answer != backend_.eitherAnswers.end() && answer->second;
}

void HeadlessWindowPeer::endDialogs() {
    backend_.ending_ = true;
    ++backend_.dialogsEnded;
}

HeadlessControlPeer::HeadlessControlPeer(HeadlessBackend& backend, Control& control)
    : control(control), typed(control.design().text), font(control.look().font), backend_(backend) {
    // A web view made with an address starts loading it.
    if (control.design().kind == Kind::WebBrowser && !control.storedAddress().empty()) navigate(control.storedAddress());
}

void HeadlessControlPeer::navigate(const Text& address) {
    navigations.push_back(address);
    if (auto arrived = backend_.landing(address)) shownLocation = *arrived;
}

HeadlessControlPeer::~HeadlessControlPeer() { backend_.timers_.erase(this); }

void HeadlessControlPeer::wipeText() {
    backend_.crypto().wipe(typed);
    if (undoText) backend_.crypto().wipe(*undoText);
    typed.clear();
    undoText.reset();
    userTyped = false;
    view = {};
    ++wipes;
}

void HeadlessControlPeer::changed(Change what) {
    if (what == Change::Visible || what == Change::Enabled) {
        HeadlessWindowPeer& window = backend_.peerOf(control.owner());
        if (window.focusedControl == &control && !(control.visible() && control.enabled())) window.focusedControl = nullptr;
    }
    backend_.writes.push_back({control.design().name, what});
    switch (what) {
    case Change::Text:
        typed = control.storedText();
        userTyped = false;
        undoText.reset();
        break;
    case Change::UndoableText:
        undoText = std::exchange(typed, control.storedText());
        userTyped = true;
        break;
    case Change::Look:
        looks.push_back(control.look());
        if (font != control.look().font) {
            font = control.look().font;
            ++fontApplications;
            if (control.design().kind == Kind::EditBox) backend_.now_ += backend_.fontLayoutMs;
        }
        break;
    case Change::Address:
        navigate(control.storedAddress());
        break;
    case Change::Rows:
        row = -1;
        break;
    case Change::Selection:
        row = control.storedRow();
        day = control.storedDate();
        break;
    default:
        break;
    }
}

}  // namespace inkmoss
