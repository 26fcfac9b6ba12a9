#include "platform/win32/http.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/win32/system_library.h"
#include "platform/win32/system_text.h"

namespace inkmoss {
namespace {

using Clock = HttpBatch::Clock;

constexpr wchar_t kAgent[] = L"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr wchar_t kAcceptAnything[] = L"Accept: */*";
constexpr std::size_t kChunk = 4096;

// WinInet and the libraries it binds are loaded by the first use, not with
// the program.
struct WinInet {
    SystemLibrary library{L"wininet.dll"};
    decltype(&InternetOpenW) open = library.function<decltype(InternetOpenW)>("InternetOpenW");
    decltype(&InternetConnectW) connect = library.function<decltype(InternetConnectW)>("InternetConnectW");
    decltype(&InternetSetOptionW) setOption = library.function<decltype(InternetSetOptionW)>("InternetSetOptionW");
    decltype(&HttpOpenRequestW) openRequest = library.function<decltype(HttpOpenRequestW)>("HttpOpenRequestW");
    decltype(&HttpSendRequestW) sendRequest = library.function<decltype(HttpSendRequestW)>("HttpSendRequestW");
    decltype(&InternetQueryDataAvailable) queryDataAvailable =
        library.function<decltype(InternetQueryDataAvailable)>("InternetQueryDataAvailable");
    decltype(&InternetReadFile) readFile = library.function<decltype(InternetReadFile)>("InternetReadFile");
    decltype(&InternetCloseHandle) closeHandle = library.function<decltype(InternetCloseHandle)>("InternetCloseHandle");

    bool complete() const {
        return open && connect && setOption && openRequest && sendRequest && queryDataAvailable && readFile &&
               closeHandle;
    }
};

// Never unloaded: a lookup let go at the end of the run may still be in
// one of its calls while the process ends.
const WinInet& winInet() {
    static const WinInet& functions = *new WinInet;
    return functions;
}

// Opened once, by whichever thread gets there first, and kept until the
// program ends; null when WinInet cannot be had.
HINTERNET session() {
    static const HINTERNET handle =
        winInet().complete() ? winInet().open(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0) : nullptr;
    return handle;
}

DWORD millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<DWORD>(std::max<long long>(left, 1));
}

// Wine ignores the connect time-out and honours the others only on the
// connect and request handles. They let a stalled worker end near the
// deadline; the caller's wait is what actually bounds a lookup.
void limitWaits(HINTERNET handle, Clock::time_point deadline) {
    DWORD ms = millisecondsUntil(deadline);
    for (DWORD option :
         {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
        winInet().setOption(handle, option, &ms, sizeof ms);
    }
}

// Each read asks only for what has already arrived: Wine's InternetReadFile
// otherwise waits until the whole buffer is filled, which a trickling server
// can stretch far past the deadline.
std::string readBody(HINTERNET request, Clock::time_point deadline) {
    std::string body;
    char chunk[kChunk];
    DWORD available = 0;
    DWORD got = 0;
    while (body.size() < Backend::kMaxReply && Clock::now() < deadline &&
           winInet().queryDataAvailable(request, &available, 0, 0) && available > 0) {
        const std::size_t wanted = std::min({std::size_t{available}, kChunk, Backend::kMaxReply - body.size()});
        if (!winInet().readFile(request, chunk, static_cast<DWORD>(wanted), &got) || got == 0) {
            break;
        }
        body.append(chunk, got);
    }
    return body;
}

// The handles of one request, closed by whichever comes first: the
// request's own end, or the end of the run from another thread, which is
// how WinInet breaks off a call blocked on them.
class OpenHandles {
public:
    OpenHandles() = default;
    OpenHandles(const OpenHandles&) = delete;
    OpenHandles& operator=(const OpenHandles&) = delete;
    ~OpenHandles() { closeAll(); }

    // Whether `handle` is one to go on with: once closed, a newly opened
    // one is closed at once.
    bool hold(HINTERNET handle) {
        const std::lock_guard lock(mutex_);
        if (!handle) return false;
        if (closed_) {
            winInet().closeHandle(handle);
            return false;
        }
        handles_.push_back(handle);
        return true;
    }
    // The request before its connection.
    void closeAll() {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        for (auto handle = handles_.rbegin(); handle != handles_.rend(); ++handle) winInet().closeHandle(*handle);
        handles_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<HINTERNET> handles_;
    bool closed_ = false;
};

std::string fetch(const Backend::HttpRequest& request, Clock::time_point deadline, std::stop_token stop) {
    const HINTERNET opened = session();
    if (!opened) {
        return {};
    }
    const WinInet& api = winInet();
    OpenHandles open;
    // Deregistered before the handles it closes go.
    const std::stop_callback breakOff(stop, [&open] { open.closeAll(); });
    const HINTERNET connection = api.connect(opened, wide(request.host).c_str(), static_cast<INTERNET_PORT>(request.port),
                                             nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (!open.hold(connection)) {
        return {};
    }
    limitWaits(connection, deadline);
    const HINTERNET get = api.openRequest(connection, L"GET", wide(request.target).c_str(), L"HTTP/1.0", nullptr,
                                          nullptr, INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
    if (!open.hold(get)) {
        return {};
    }
    limitWaits(get, deadline);
    if (!api.sendRequest(get, kAcceptAnything, static_cast<DWORD>(-1), nullptr, 0) || stop.stop_requested()) {
        return {};
    }
    std::string body = readBody(get, deadline);
    // What came after the connection was closed is no answer.
    return stop.stop_requested() ? std::string() : body;
}

}  // namespace

HttpBatch::HttpBatch(std::size_t size, Clock::time_point deadline, Settled settled)
    : deadline_(deadline), settled_(std::move(settled)), running_(size) {}

std::shared_ptr<HttpBatch> HttpBatch::start(Workers& workers, const std::vector<Backend::HttpRequest>& requests,
                                            int deadlineMs, Settled settled) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
    // Shared with the workers, so one still running when the batch has
    // settled has somewhere to drop its late answer.
    const auto batch = std::make_shared<HttpBatch>(requests.size(), deadline, std::move(settled));
    if (requests.empty()) {
        std::unique_lock lock(batch->mutex_);
        batch->settle(lock);
    }
    for (std::size_t i = 0; i < requests.size(); ++i) {
        try {
            const bool started = workers.start([batch, i, request = requests[i], deadline](std::stop_token stop) {
                batch->finish(i, fetch(request, deadline, stop));
            });
            if (!started) batch->finish(i, {});
        } catch (const std::system_error&) {
            batch->finish(i, {});
        }
    }
    // Stalled workers may outlive the deadline (Wine ignores the connect
    // time-out), so whoever is to hear of the batch needs a watch of its own.
    if (batch->settled_) {
        try {
            if (!workers.start([batch, deadlineMs](std::stop_token stop) { batch->waitFor(deadlineMs, stop); }))
                batch->waitFor(0);
        } catch (const std::system_error&) {
            batch->waitFor(deadlineMs);
        }
    }
    return batch;
}

void HttpBatch::finish(std::size_t index, std::string body) {
    std::unique_lock lock(mutex_);
    running_[index] = std::move(body);
    if (std::all_of(running_.begin(), running_.end(), [](const auto& r) { return r.has_value(); })) settle(lock);
}

void HttpBatch::settle(std::unique_lock<std::mutex>& lock) {
    if (replies_) return;
    replies_.emplace();
    for (auto& result : running_) replies_->push_back(result ? std::move(*result) : std::string());
    lock.unlock();
    changed_.notify_all();
    // Written once, before the lock was let go: read without it from here on.
    if (settled_) settled_(*replies_);
}

bool HttpBatch::waitFor(int ms, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    const auto until = std::min(deadline_, Clock::now() + std::chrono::milliseconds(ms));
    changed_.wait_until(lock, stop, until, [&] { return replies_.has_value(); });
    if (replies_) return true;
    if (Clock::now() < deadline_) return false;
    settle(lock);
    return true;
}

std::vector<std::string> HttpBatch::replies() {
    const std::lock_guard lock(mutex_);
    return replies_.value_or(std::vector<std::string>(running_.size()));
}

std::vector<std::string> winInetGet(const std::vector<Backend::HttpRequest>& requests, int deadlineMs) {
    Workers workers;
    const auto batch = HttpBatch::start(workers, requests, deadlineMs);
    batch->waitFor(deadlineMs);
    // Left to end on their own, as the deadline already told them.
    workers.join(std::chrono::milliseconds(0));
    return batch->replies();
}

}  // namespace inkmoss
