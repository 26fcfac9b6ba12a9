#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "app/control.h"
#include "app/crypto.h"
#include "app/file_system.h"
#include "app/types.h"

namespace inkmoss {

class Window;
class WindowPeer;
class Program;

// Message box styles the program uses.
inline constexpr unsigned kBoxOk = 0x0;
inline constexpr unsigned kBoxOkCancel = 0x1;
inline constexpr unsigned kBoxYesNoCancel = 0x3;
inline constexpr unsigned kBoxYesNo = 0x4;
inline constexpr unsigned kBoxIconError = 0x10;
inline constexpr unsigned kBoxIconQuestion = 0x20;
inline constexpr unsigned kBoxIconExclamation = 0x30;
inline constexpr unsigned kBoxIconInformation = 0x40;
inline constexpr unsigned kBoxDefaultSecond = 0x100;
inline constexpr unsigned kBoxTaskModal = 0x2000;
inline constexpr unsigned kBoxSetForeground = 0x10000;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

// Everything the core asks of the platform. One object per run, handed to the
// program; the core never asks which platform it runs on. Places within a
// window are the form's pixels; places on the screen (its size, a window's
// outer rectangle, the cursor) are the screen's own, which a display that
// scales shows more of.
//
// The core is single-threaded: every call belongs to the user-interface
// thread, but for the file calls of FileSystem and `crypto()`, which a worker
// may use. What a worker hands back comes through the message loop, to a
// callback that runs only while its owner window lives.
class Backend : public FileSystem {
public:
    virtual ~Backend() = default;

    // Makes the window hidden at the screen's top left, its face the form's
    // size; null when the system refuses.
    virtual std::unique_ptr<WindowPeer> createWindow(Window& window) = 0;
    virtual Size screenSize() const = 0;
    virtual Point cursorPosition() const = 0;
    // How long ago the user last pressed a key or moved the mouse, in any
    // program of the session.
    virtual std::int64_t idleMs() const = 0;
    // What the system's default GUI font is made of.
    virtual Font defaultGuiFont() const = 0;

    // The directory of the executable, without a trailing backslash.
    virtual Text runDirectory() const = 0;
    // Makes the run directory current and starts the component system.
    virtual void prepareProcess() = 0;

    // Today on the user's clock.
    virtual Date today() const = 0;
    // Minutes east of UTC in the IANA time zone `zone` ("Asia/Shanghai") at
    // `utcSeconds` since 1970-01-01 UTC, daylight saving included; nothing
    // for a zone the system does not know. Thread-safe.
    virtual std::optional<int> zoneOffsetMinutes(std::string_view zone, std::int64_t utcSeconds) const = 0;
    // The time of day on the same clock.
    virtual ClockTime timeOfDay() const = 0;

    // GET requests made together, on workers: the caller never waits. Each
    // reply is the body, at most kMaxReply bytes, or empty for a failure or
    // an answer that did not arrive within `deadlineMs` of the call (a later
    // answer is dropped). Once every request has ended, or at the deadline,
    // `done` gets the replies from the message loop, with how many
    // milliseconds after the call that was, unless the `owner` window has
    // gone.
    struct HttpRequest {
        Text host;
        int port;
        Text target;  // path and query
    };
    using Replies = std::vector<std::string>;
    static constexpr std::size_t kMaxReply = 64 * 1024;
    virtual void httpGet(const std::vector<HttpRequest>& requests, int deadlineMs, Window& owner,
                         std::function<void(Replies, int settledAfterMs)> done) = 0;

    virtual int messageBox(std::string_view text, std::string_view caption, unsigned style) = 0;
    // The wait cursor instead of the window's own, while a command lays out
    // something large.
    virtual void showWaitCursor(bool on) = 0;
    virtual void openAddress(const Text& address) = 0;
    // Puts `text` on the clipboard as the only text there; whether it got there.
    virtual bool copyText(const Text& text) = 0;

    // Writes what an edit box shows now to `path` with replaceFile, off the
    // user-interface thread: the platform copies the text at once and turns
    // it into bytes on its worker, so the typing goes on meanwhile. One write
    // runs at a time; a copy that comes while one runs waits, and a newer one
    // replaces it. `written` gets whether the copy reached the disk, through
    // the message loop, unless the `owner` window has gone; a copy replaced
    // while it waited reports nothing.
    // `seal`, when given, runs on the worker too and turns the bytes into
    // what is written; when it gives nothing, nothing is written and the
    // write reports a failure. The plain bytes never reach a file.
    using Seal = std::function<std::optional<std::string>(std::string_view bytes)>;
    virtual void writeInBackground(const Text& path, const Control& edit, Window& owner,
                                   std::function<void(bool)> written, Seal seal = {}) = 0;
    // Returns once no background write runs or waits. The program's end
    // waits the same way.
    virtual void finishBackgroundWrites() = 0;
    // Whether this process now owns `path` among the programs running on
    // the machine: the first to claim it holds it until it ends, however
    // another program spells the path.
    virtual bool claim(const Text& path) = 0;

    // The cryptographic primitives. Thread-safe, as are the file calls: a
    // worker may use both.
    virtual Crypto& crypto() = 0;
    // Runs `work` on a worker thread, then `done` on the user-interface
    // thread, through the message loop, unless the `owner` window has gone
    // by then. `work` may use only the thread-safe calls. At the end of the
    // run its stop token asks it to end early, where it can, without
    // leaving a file half-written; the run ends only once it has returned,
    // and `done` then never runs.
    using Work = std::function<void(std::stop_token)>;
    virtual void runInBackground(Work work, Window& owner, std::function<void()> done) = 0;
    // Work that has no point to stop at.
    void runInBackground(std::function<void()> work, Window& owner, std::function<void()> done) {
        runInBackground([work = std::move(work)](std::stop_token) { work(); }, owner, std::move(done));
    }

    // Posts the quit message: the message loop ends, and the program with
    // it, exit code 0.
    virtual void quit() = 0;
    // Tears the program down at once after a fatal error; never returns.
    [[noreturn]] virtual void endProgram(int exitCode) = 0;
};

}  // namespace inkmoss
