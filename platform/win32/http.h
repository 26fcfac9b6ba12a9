#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/backend.h"
#include "app/workers.h"

namespace inkmoss {

// The GETs of one lookup, run together on worker threads. Each result is the
// raw reply body (at most Backend::kMaxReply bytes), or empty when the request
// failed. The batch settles when every request has ended or at its deadline,
// whichever comes first; a request still running then gives an empty result,
// and its answer is dropped when it comes.
class HttpBatch {
public:
    using Clock = std::chrono::steady_clock;

    // `settled` is called once with the replies, from a thread of the
    // batch, when it settles. The requests run on `workers`; stopping them
    // closes each request's connection, which breaks off a call blocked on
    // it where the system allows.
    using Settled = std::function<void(const std::vector<std::string>& replies)>;
    static std::shared_ptr<HttpBatch> start(Workers& workers, const std::vector<Backend::HttpRequest>& requests,
                                            int deadlineMs, Settled settled = {});

    // Waits at most `ms`, and no longer once `stop` is asked; whether the
    // batch has settled by then.
    bool waitFor(int ms, std::stop_token stop = {});
    // The results as they stood when the batch settled.
    std::vector<std::string> replies();

    HttpBatch(std::size_t size, Clock::time_point deadline, Settled settled);

private:
    void finish(std::size_t index, std::string body);
    // Takes the results as they stand, once, and lets go of the lock.
    void settle(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    const Clock::time_point deadline_;
    Settled settled_;
    std::vector<std::optional<std::string>> running_;  // no value while its worker runs
    std::optional<std::vector<std::string>> replies_;  // once settled
};

// One batch, waited for until it settles; requests still running then are
// let go.
std::vector<std::string> winInetGet(const std::vector<Backend::HttpRequest>& requests, int deadlineMs);

}  // namespace inkmoss
