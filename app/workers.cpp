/*
 * Runs each work on a jthread of its own and keeps it in threads_ with an end flag that the thread
 * sets under the shared state's mutex. start refuses work once stop has run. join waits on the
 * state's condition variable for every flag, then joins the ended threads and detaches the rest.
 */
#include "app/workers.h"

#include <algorithm>
#include <utility>

namespace inkmoss {

Workers::Workers() : state_(std::make_shared<State>()) {}

Workers::~Workers() {
    // Stopping first asks every worker to end, so the unbounded join waits only as long as each
    // work takes to heed its token.
    stop();
    join();
}

bool Workers::start(Work work) {
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->stopped) return false;
    }
    // Threads that have ended are joined as new ones start, so a long run
    // does not gather them.
    collect(false);
    // Shared with the thread, so a worker detached by a bounded join can still set it.
    auto ended = std::make_shared<bool>(false);
    std::jthread thread([state = state_, ended, work = std::move(work)](std::stop_token stop) {
        work(std::move(stop));
        // Setting the flag under the mutex before notifying keeps join's predicate from missing
        // the wake-up.
        const std::lock_guard lock(state->mutex);
        *ended = true;
        state->ended.notify_all();
    });
    threads_.push_back({std::move(thread), std::move(ended)});
    return true;
}

void Workers::stop() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopped = true;
    }
    for (Thread& entry : threads_) entry.thread.request_stop();
}

bool Workers::join(std::optional<std::chrono::milliseconds> bound) {
    std::unique_lock lock(state_->mutex);
    const auto allEnded = [this] {
        return std::all_of(threads_.begin(), threads_.end(), [](const Thread& entry) { return *entry.ended; });
    };
    const bool ended =
        bound ? state_->ended.wait_for(lock, *bound, allEnded) : (state_->ended.wait(lock, allEnded), true);
    // The lock is released first, because collect takes the same non-recursive mutex for each
    // entry.
    lock.unlock();
    collect(true);
    return ended;
}

std::size_t Workers::running() const {
    const std::lock_guard lock(state_->mutex);
    return static_cast<std::size_t>(
        std::count_if(threads_.begin(), threads_.end(), [](const Thread& entry) { return !*entry.ended; }));
}

void Workers::collect(bool letGo) {
    std::erase_if(threads_, [this, letGo](Thread& entry) {
        bool ended = false;
        {
            const std::lock_guard lock(state_->mutex);
            ended = *entry.ended;
        }
        // An ended worker has only its return left: the join is short.
        if (ended)
            entry.thread.join();
        else if (letGo)
            entry.thread.detach();
        // Both joined and detached entries leave the vector.
        return ended || letGo;
    });
}

}  // namespace inkmoss
