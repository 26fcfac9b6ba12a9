#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace inkmoss {

// The threads a backend hands work to, counted so that none outlives what it
// uses. At the end of the run each is told through its stop token, and ends
// early where it can (between two notes, by closing a connection); the end
// waits for the rest.
class Workers {
public:
    using Work = std::function<void(std::stop_token)>;

    Workers();
    // Stops and joins every worker.
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Runs `work` on a thread of its own. False, with `work` not run, once
    // stopped: nothing starts after the end of the run. Throws
    // std::system_error when the system has no thread to give.
    bool start(Work work);
    // Asks every running worker to stop; later work is refused.
    void stop();
    // Waits until no worker runs, at most `bound` when one is given, and
    // whether none does. Workers still running after the bound are let go:
    // they touch nothing of this object's, only their own work's.
    bool join(std::optional<std::chrono::milliseconds> bound = std::nullopt);
    // Workers whose work has not returned yet, but those a bounded join let
    // go.
    std::size_t running() const;

private:
    // Shared with the threads, so one let go by a bounded join still has
    // somewhere to mark its end.
    struct State {
        std::mutex mutex;
        std::condition_variable ended;
        bool stopped = false;
    };

    struct Thread {
        std::jthread thread;
        std::shared_ptr<const bool> ended;  // under the state's mutex
    };
    // Joins the threads whose work has returned; the rest are let go when
    // `letGo`.
    void collect(bool letGo);

    std::shared_ptr<State> state_;
    std::vector<Thread> threads_;  // used on the owner's thread only
};

}  // namespace inkmoss
