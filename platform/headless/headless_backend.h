#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "app/backend.h"
#include "app/control.h"
#include "app/window.h"
#include "platform/headless/openssl_crypto.h"

namespace inkmoss {

// Thrown where the real program would end the process.
struct ProgramEnded {
    int exitCode;
};

// A scripted reply: its body, and when it has come, counted from the request.
struct HttpAnswer {
    static constexpr int kNever = std::numeric_limits<int>::max();  // a black hole

    HttpAnswer(std::string body = {}, int afterMs = 0) : body(std::move(body)), afterMs(afterMs) {}
    std::string body;
    int afterMs;
};

struct MessageBoxCall {
    Text text;
    Text caption;
    unsigned style;
    const Window* owner = nullptr;  // null for a box of the whole program
    int windowsShown = 0;    // windows of the program on the screen with it
};

class HeadlessWindowPeer;
class HeadlessControlPeer;

// The whole platform in memory: a virtual clock drives timers and posted
// messages in order, dialogs and answers are scripted, and what the program
// asked of the system is recorded for the tests. Files are real, below the
// run directory, with backslashes taken as folder separators.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(std::filesystem::path runDirectory, Size screen = {1280, 800});
    ~HeadlessBackend() override;

    std::unique_ptr<WindowPeer> createWindow(Window& window) override;
    Size screenSize() const override { return screen; }
    Point cursorPosition() const override { return cursor; }
    std::int64_t idleMs() const override { return now_ - lastInput; }
    Font defaultGuiFont() const override { return guiFont; }
    Text runDirectory() const override;
    void prepareProcess() override { prepared = true; }
    FileRead readFile(const Text& path) override;
    bool fileExists(const Text& path) override;
    std::unique_ptr<OutputFile> createFile(const Text& path) override;
    bool moveOver(const Text& from, const Text& to) override;
    bool removeFile(const Text& path) override;
    bool makeDirectory(const Text& path) override;
    std::optional<Replies> httpGet(const std::vector<HttpRequest>& requests, int graceMs, int deadlineMs, Window& owner,
                                   std::function<void(Replies)> late) override;
    int messageBox(std::string_view text, std::string_view caption, unsigned style) override;
    void showWaitCursor(bool on) override;
    void openAddress(const Text& address) override { opened.push_back(address); }
    void writeInBackground(const Text& path, const Control& edit, Window& owner,
                           std::function<void(bool)> written, Seal seal = {}) override;
    void finishBackgroundWrites() override;
    bool claim(const Text& path) override;
    Crypto& crypto() override { return crypto_; }
    // The work runs when the message loop next comes round, as a worker
    // would finish some time after the call; `done` is posted then, behind
    // whatever the user did meanwhile.
    void runInBackground(std::function<void()> work, Window& owner, std::function<void()> done) override;
    // The loop ends, after the last background write.
    void quit() override;
    [[noreturn]] void endProgram(int exitCode) override;

    // The clock and the message loop.
    std::int64_t now() const { return now_; }
    void advance(int ms);
    void runPending();
    void post(std::function<void()> message) { posted_.push_back(std::move(message)); }

    // The user.
    void type(Control& edit, std::string_view text);
    // A click on a button, a left press on anything else.
    void click(Control& control);
    void pressFace(Window& window);
    // Enter, posted to the active window as the keyboard's messages are.
    void pressEnter();
    void pressEscape(Window& window);
    // Ctrl with a letter while `window` is active.
    bool pressShortcut(Window& window, char letter);
    // Ctrl+Z in an edit box: takes back the last undoable replacement.
    // Typing and undoing are the user's changes: the edit box reports them.
    void undo(Control& edit);
    // The user turns to another program: the active window stops being it.
    void activateOtherProgram() { activate(nullptr); }
    void pressTab(Window& window, bool shift = false);
    // Space on the focused control: a colour button is clicked.
    void pressSpace(Window& window);

    // What the platform shows.
    HeadlessWindowPeer& peerOf(const Window& window) const;
    bool timerRunning(const Control& control) const;

    Size screen;
    Point cursor;
    bool prepared = false;
    bool quitPosted = false;
    std::deque<int> answers;  // message box answers, in order; OK when empty
    std::vector<MessageBoxCall> boxes;
    std::vector<Text> opened;
    // The network: an answer for each request, "" for a failure. The caller
    // of a lookup waits on the clock as long as it would on the real one.
    std::function<HttpAnswer(const HttpRequest&)> http = [](const HttpRequest&) { return HttpAnswer(); };
    std::vector<HttpRequest> requests;
    int lastGraceMs = 0;
    int lastDeadlineMs = 0;
    // Whether the wait cursor shows, and how often it was put up.
    bool waitCursor = false;
    int waitCursors = 0;
    // How long an edit box takes on the clock to lay its text out in a new
    // font, as a large note does on the real system.
    int fontLayoutMs = 0;
    // When the user last pressed a key or a button, on the clock.
    std::int64_t lastInput = 0;
    // How often work was handed to a worker.
    int backgroundWork = 0;
    // The item the user picks from the next pop-up menu, -1 for none.
    int menuChoice = -1;

    // The system's dialogs: what each was asked to show, and the user's
    // answers in order (none left, or an empty one, is a cancel). `whileModal`
    // runs inside every dialog and box, as the user acting meanwhile.
    std::vector<FileDialogRequest> fileDialogs;
    std::deque<std::optional<Text>> fileAnswers;
    // The filter shown when the user confirmed (1-based); the one the
    // dialog started with when none is left.
    std::deque<int> filterAnswers;
    std::vector<FontDialogRequest> fontDialogs;
    std::deque<std::optional<FontChoice>> fontAnswers;
    std::vector<Text> passwordPrompts;
    std::deque<std::optional<Text>> passwordAnswers;
    std::function<void()> whileModal;

    // The web: where a navigation to an address ends up, as the web view
    // would then report it; nothing while it is still under way. By default
    // every page arrives at once at the address asked for.
    std::function<std::optional<Text>(const Text& address)> landing = [](const Text& address) {
        return std::optional<Text>(address);
    };

    // Every change the program made to a control, in order, and each write
    // of a window's background (as a look change of the window's name).
    struct Write {
        std::string name;
        Change what;
        bool operator==(const Write&) const = default;
    };
    std::vector<Write> writes;

    Font guiFont{.face = "SimSun", .height = 12, .weight = 400, .charset = 134, .pitchAndFamily = 2};

    // Files: every call counts, and the call numbered `failFileCall` (from 1)
    // fails, as a full disk or a locked file would make it.
    int fileCalls = 0;
    int failFileCall = 0;
    // A file call that fails; true when this one should.
    bool fileCallFails();

    // Each background write takes this long on the clock and changes the
    // files when it ends, so a test can hold one in flight. How many began.
    int backgroundWriteMs = 0;
    int backgroundWrites = 0;
    bool backgroundWriteRunning() const { return running_.has_value(); }

    // The machine's named objects: what the programs running on it have
    // claimed. Two programs a test runs at once share one set; a program
    // that ends gives up its claims.
    std::shared_ptr<std::set<Text>> claims = std::make_shared<std::set<Text>>();

private:
    friend class HeadlessWindowPeer;
    friend class HeadlessControlPeer;

    struct Timer {
        int period;
        std::int64_t due;
        std::uint64_t generation;
    };
    struct BackgroundWrite {
        Text path;
        Text bytes;
        std::weak_ptr<bool> owner;
        std::function<void(bool)> written;
        Seal seal;
    };

    std::filesystem::path hostPath(const Text& path) const;
    int answer(std::string_view text, std::string_view caption, unsigned style, const Window* owner);
    void modal();
    // Null: a window of another program.
    void activate(HeadlessWindowPeer* peer);
    void setTimer(HeadlessControlPeer* peer, int period);
    void forget(HeadlessWindowPeer* peer);
    void startWrite(BackgroundWrite write);
    void endWrite();

    // First, so it goes last: keys held by what waits below wipe through it.
    OpenSslCrypto crypto_;
    std::filesystem::path runDirectory_;
    std::int64_t now_ = 0;
    std::uint64_t generations_ = 0;
    std::deque<std::function<void()>> posted_;
    std::map<HeadlessControlPeer*, Timer> timers_;
    std::multimap<std::int64_t, std::function<void()>> due_;  // posted at a time to come
    std::vector<HeadlessWindowPeer*> windows_;
    HeadlessWindowPeer* active_ = nullptr;
    std::optional<BackgroundWrite> running_;
    std::optional<BackgroundWrite> waiting_;
    std::int64_t runningEnds_ = 0;
    std::uint64_t writeGeneration_ = 0;  // a scheduled end of an older one is void
    std::vector<Text> claimed_;
};

class HeadlessWindowPeer : public WindowPeer {
public:
    HeadlessWindowPeer(HeadlessBackend& backend, Window& window, Rect place);
    ~HeadlessWindowPeer() override;

    std::unique_ptr<ControlPeer> createControl(Control& control) override;
    // Every byte half the font's character height wide, a double-byte
    // character a square.
    int textWidth(std::string_view text, const Font& font) const override;
    void show() override;
    void backChanged() override;
    void hide() override;
    bool isVisible() const override { return shown; }
    bool isMinimised() const override { return minimised; }
    bool isMaximised() const override { return maximised; }
    void showNormal() override;
    void restore() override;
    void minimise() override;
    void maximise() override { maximised = true, minimised = false; }
    void activate() override;
    Rect outerRect() const override { return place; }
    void moveTo(Point origin) override { place.left = origin.x, place.top = origin.y; }
    void startDrag() override { ++drags; }
    void postDestroy() override;
    void installClassStyle() override { dropShadow = true; }
    void showWaitCursor(bool on) override { waiting = on; }
    void focus(Control& control) override { focusedControl = &control; }
    Control* focused() const override { return focusedControl; }
    bool setTrayIcon(std::span<const unsigned char> image, Size size, std::string_view tip) override;
    int popUpMenu(std::span<const std::string_view> items, Point at) override;
    std::optional<FileChoice> showFileDialog(const FileDialogRequest& request) override;
    std::optional<FontChoice> showFontDialog(const FontDialogRequest& request) override;
    int messageBox(std::string_view text, std::string_view caption, unsigned style) override;
    std::optional<Text> askPassword(std::string_view prompt, std::string_view caption) override;

    struct Tray {
        Size size;
        Text tip;
    };
    struct Menu {
        std::vector<Text> items;
        Point at;
    };

    Window& window;
    Rect place;
    Colour back;  // the face as last drawn
    bool shown = false;
    bool minimised = false;
    bool maximised = false;
    bool dropShadow = false;
    bool waiting = false;  // the wait cursor shows over it
    int shows = 0;
    int activations = 0;  // requests to bring the window forward
    bool active = false;
    // Like the real system, a control that is hidden or disabled loses it.
    Control* focusedControl = nullptr;
    int drags = 0;
    std::optional<Tray> tray;
    bool trayFailure = false;  // the platform cannot make the icon
    std::vector<Menu> menus;

private:
    friend class HeadlessBackend;

    HeadlessBackend& backend_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class HeadlessControlPeer : public ControlPeer {
public:
    HeadlessControlPeer(HeadlessBackend& backend, Control& control);
    ~HeadlessControlPeer() override;

    void changed(Change what) override;
    Text typedText() const override { return typed; }
    void setTimer(int periodMs) override { backend_.setTimer(this, periodMs); }
    bool modified() const override { return userTyped; }
    void clearModified() override { userTyped = false; }
    Text location() const override { return shownLocation; }

    Control& control;
    Text typed;
    bool userTyped = false;
    std::optional<Text> undoText;  // what the edit box's undo brings back
    std::vector<Look> looks;  // every look the program gave it, in order
    // The font it shows, and how many times it was given another one: each
    // is a new font made and, in an edit box, its whole text laid out anew.
    Font font;
    int fontApplications = 0;
    // A web browser box: every address it was sent to, and what it reports.
    std::vector<Text> navigations;
    Text shownLocation;

private:
    void navigate(const Text& address);

    HeadlessBackend& backend_;
};

}  // namespace inkmoss
