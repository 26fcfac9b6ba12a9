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
    std::vector<Text> buttons;  // the program's own words on its buttons; none for the system's
};

class HeadlessWindowPeer;
class HeadlessControlPeer;

// What the user answers when the program asks, scripted ahead. What the
// user does of their own accord is HeadlessBackend's to act out: type,
// click, press.
struct ScriptedUser {
    // Message box answers, in order; OK when none is left.
    std::deque<int> answers;
    // The system's dialogs: the user's answers in order (none left, or an
    // empty one, is a cancel). `whileModal` runs inside every dialog and box,
    // as the user acting meanwhile.
    std::deque<std::optional<Text>> fileAnswers;
    // The filter shown when the user confirmed (1-based); the one the
    // dialog started with when none is left.
    std::deque<int> filterAnswers;
    std::deque<std::optional<FontChoice>> fontAnswers;
    std::deque<std::optional<Text>> passwordAnswers;
    // Questions with the program's own two answers, by their text: true
    // where the user takes the first whenever it is asked. Any other is
    // answered with the second, the default, as Enter would.
    std::map<Text, bool> eitherAnswers;
    std::function<void()> whileModal;
    // The user's answer reaches a dialog before the program's end of it
    // does, as a click just before a lock would.
    bool answersFirst = false;
    // The item the user picks from the next pop-up menu, -1 for none.
    int menuChoice = -1;
    Point cursor;
    // When the user last pressed a key or a button, on the clock.
    std::int64_t lastInput = 0;
};

// What the world answers: the screen, the network, the web and the disk.
struct ScriptedWorld {
    Size screen;
    Date todayIs{2026, 12, 13};
    ClockTime timeIs{21, 40};
    // How long an edit box takes on the clock to lay its text out in a new
    // font, as a large note does on the real system.
    int fontLayoutMs = 0;
    Font guiFont{.face = "SimSun", .height = 12, .weight = 400, .charset = 134, .pitchAndFamily = 2};
    // The network: an answer for each request, "" for a failure. The caller
    // of a lookup waits on the clock as long as it would on the real one.
    std::function<HttpAnswer(const Backend::HttpRequest&)> http = [](const Backend::HttpRequest&) {
        return HttpAnswer();
    };
    // The web: where a navigation to an address ends up, as the web view
    // would then report it; nothing while it is still under way. By default
    // every page arrives at once at the address asked for.
    std::function<std::optional<Text>(const Text& address)> landing = [](const Text& address) {
        return std::optional<Text>(address);
    };
    // The file call numbered so (from 1) fails, as a full disk or a locked
    // file would make it; 0 for none.
    int failFileCall = 0;
    // Each background write takes this long on the clock and changes the
    // files when it ends, so a test can hold one in flight.
    int backgroundWriteMs = 0;
    // The machine's named objects: what the programs running on it have
    // claimed. Two programs a test runs at once share one set; a program
    // that ends gives up its claims.
    std::shared_ptr<std::set<Text>> claims = std::make_shared<std::set<Text>>();
};

// What the program asked of the system, recorded for the tests to read.
struct Recorded {
    bool prepared = false;
    bool quitPosted = false;
    std::vector<MessageBoxCall> boxes;
    std::vector<Text> opened;
    Text clipboard;  // what the program last put on the clipboard
    std::vector<Backend::HttpRequest> requests;
    int lastDeadlineMs = 0;
    // Whether the wait cursor shows, and how often it was put up.
    bool waitCursor = false;
    int waitCursors = 0;
    // How often work was handed to a worker, and how many background
    // writes began.
    int backgroundWork = 0;
    int backgroundWrites = 0;
    // What each of the system's dialogs was asked to show.
    std::vector<FileDialogRequest> fileDialogs;
    std::vector<FontDialogRequest> fontDialogs;
    std::vector<Text> passwordPrompts;
    // How many dialogs and boxes the program ended before they were answered.
    int dialogsEnded = 0;
    // Every change the program made to a control, in order, and each write
    // of a window's background (as a look change of the window's name).
    struct Write {
        std::string name;
        Change what;
        bool operator==(const Write&) const = default;
    };
    std::vector<Write> writes;
    // Every file call counts.
    int fileCalls = 0;
};

// The whole platform in memory, in three roles: the user (the calls that
// act as one, and ScriptedUser's answers), the world (ScriptedWorld and a
// virtual clock that drives timers and posted messages in order) and what
// was Recorded. Files are real, below the run directory, with backslashes
// taken as folder separators.
class HeadlessBackend : public Backend, public ScriptedUser, public ScriptedWorld, public Recorded {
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
    std::optional<FileStamp> stampOf(const Text& path) override;
    std::unique_ptr<OutputFile> createFile(const Text& path) override;
    bool moveOver(const Text& from, const Text& to) override;
    Renamed renameToNew(const Text& from, const Text& to) override;
    bool removeFile(const Text& path) override;
    bool makeDirectory(const Text& path) override;
    bool removeFolder(const Text& path) override;
    bool sameFile(const Text& a, const Text& b) override;
    // The days of the files' write times are UTC days here.
    std::vector<FolderEntry> listFolder(const Text& path) override;
    Date today() const override { return todayIs; }
    std::optional<int> zoneOffsetMinutes(std::string_view zone, std::int64_t utcSeconds) const override;
    ClockTime timeOfDay() const override { return timeIs; }
    void httpGet(const std::vector<HttpRequest>& requests, int deadlineMs, Window& owner,
                 std::function<void(Replies, int)> done) override;
    int messageBox(std::string_view text, std::string_view caption, unsigned style) override;
    void showWaitCursor(bool on) override;
    void openAddress(const Text& address) override { opened.push_back(address); }
    bool copyText(const Text& text) override {
        clipboard = text;
        return true;
    }
    void writeInBackground(const Text& path, const Control& edit, Window& owner,
                           std::function<void(bool)> written, Seal seal = {}) override;
    void finishBackgroundWrites() override;
    bool claim(const Text& path) override;
    Crypto& crypto() override { return crypto_; }
    // The work runs when the message loop next comes round, as a worker
    // would finish some time after the call; `done` is posted then, behind
    // whatever the user did meanwhile.
    using Backend::runInBackground;
    void runInBackground(Work work, Window& owner, std::function<void()> done) override;
    // The loop ends, after the last background write.
    void quit() override;
    [[noreturn]] void endProgram(int exitCode) override;

    // The user.
    void type(Control& edit, std::string_view text);
    // A click on a button, a left press on anything else.
    void click(Control& control);
    void pressFace(Window& window);
    // Enter, posted to the active window as the keyboard's messages are; what
    // the window leaves reaches its focused control, where a link takes it.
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
    // Space on the focused control: a colour button is clicked, a link
    // pressed.
    void pressSpace(Window& window);
    // A row of a list view chosen with the mouse or the arrows, and one
    // double-clicked; a day chosen in a month calendar.
    void chooseRow(Control& list, int row);
    void doubleClickRow(Control& list, int row);
    void chooseDay(Control& calendar, Date day);

    // The world's clock and the message loop.
    std::int64_t now() const { return now_; }
    void advance(int ms);
    void runPending();
    // The first message waiting, as one turn of the loop; false when none waits.
    bool runOne();
    void post(std::function<void()> message) { posted_.push_back(std::move(message)); }
    bool backgroundWriteRunning() const { return running_.has_value(); }

    // What the platform shows.
    HeadlessWindowPeer& peerOf(const Window& window) const;
    bool timerRunning(const Control& control) const;

    // A file call that fails; true when this one should.
    bool fileCallFails();

private:
    friend class HeadlessWindowPeer;
    friend class HeadlessControlPeer;

    // Lives as long as a window's peer.
    using Owner = std::weak_ptr<const void>;
    struct Timer {
        int period;
        std::int64_t due;
        std::uint64_t generation;
    };
    struct BackgroundWrite {
        Text path;
        Text bytes;
        Owner owner;
        std::function<void(bool)> written;
        Seal seal;
    };

    Owner ownerOf(const Window& window) const;
    // The one way back from a worker, as the real platform has it: the
    // callback runs from the message loop, at `at` on the clock (at once:
    // when the loop next comes round), only while `owner` lives.
    void postFor(Owner owner, std::function<void()> callback, std::optional<std::int64_t> at = std::nullopt);
    std::filesystem::path hostPath(const Text& path) const;
    int answer(std::string_view text, std::string_view caption, unsigned style, const Window* owner);
    // Records a box with the windows shown beside it.
    void noteBox(MessageBoxCall box);
    // Whether the program ended the dialog while the user acted in it.
    bool modal();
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
    bool ending_ = false;  // the program ends the open dialog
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
    void showWaitCursor(bool on) override { waiting = on; }
    void focus(Control& control) override { focusedControl = &control; }
    Control* focused() const override { return focusedControl; }
    bool setTrayIcon(std::string_view tip) override;
    int popUpMenu(std::span<const std::string_view> items, Point at) override;
    std::optional<FileChoice> showFileDialog(const FileDialogRequest& request) override;
    std::optional<FontChoice> showFontDialog(const FontDialogRequest& request) override;
    int messageBox(std::string_view text, std::string_view caption, unsigned style) override;
    std::optional<Text> askPassword(std::string_view prompt, std::string_view caption) override;
    bool askEither(std::string_view text, std::string_view caption, std::string_view first,
                   std::string_view second) override;
    void endDialogs() override;

    struct Tray {
        Size size;  // of the icon's image the notification area would show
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
    std::shared_ptr<const char> alive_ = std::make_shared<const char>();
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
    void markModified() override { userTyped = true; }
    EditView editView() const override { return view; }
    void showEditView(const EditView& shown) override { view = shown; }
    void wipeText() override;
    Text location() const override { return shownLocation; }
    int selectedRow() const override { return row; }
    Date selectedDate() const override { return day; }

    Control& control;
    Text typed;
    bool userTyped = false;
    std::optional<Text> undoText;  // what the edit box's undo brings back
    EditView view;  // where the user stands in an edit box
    // How often an edit box was wiped.
    int wipes = 0;
    std::vector<Look> looks;  // every look the program gave it, in order
    // The font it shows, and how many times it was given another one: each
    // is a new font made and, in an edit box, its whole text laid out anew.
    Font font;
    int fontApplications = 0;
    // A web browser box: every address it was sent to, and what it reports.
    std::vector<Text> navigations;
    Text shownLocation;
    // A list view's chosen row, a calendar's chosen day.
    int row = -1;
    Date day;

private:
    void navigate(const Text& address);

    HeadlessBackend& backend_;
};

}  // namespace inkmoss
