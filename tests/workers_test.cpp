#include "app/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <semaphore>

namespace inkmoss {
namespace {

using namespace std::chrono_literals;

// Work that runs until it is told to stop, as a long derivation or an
// import between two notes does, and says when it has returned.
struct StoppableWork {
    std::mutex mutex;
    std::condition_variable_any changed;
    std::atomic<int> started = 0;
    std::atomic<int> returned = 0;

    Workers::Work work() {
        return [this](std::stop_token stop) {
            std::unique_lock lock(mutex);
            ++started;
            changed.notify_all();
            changed.wait(lock, stop, [] { return false; });
            ++returned;
        };
    }
    void waitUntilStarted(int count) {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return started == count; }));
    }
};

TEST(Workers, TheEndStopsEveryWorkerAndWaitsUntilEachHasReturned) {
    StoppableWork stoppable;
    Workers workers;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(workers.start(stoppable.work()));
    stoppable.waitUntilStarted(3);
    EXPECT_EQ(workers.running(), 3u);

    workers.stop();
    EXPECT_TRUE(workers.join());
    EXPECT_EQ(stoppable.returned, 3) << "the join returned before the work";
    EXPECT_EQ(workers.running(), 0u);

    // Nothing starts once the run has ended: a chain of steps ends there.
    std::atomic<bool> ran = false;
    EXPECT_FALSE(workers.start([&ran](std::stop_token) { ran = true; }));
    EXPECT_TRUE(workers.join());
    EXPECT_FALSE(ran);
}

TEST(Workers, GoingAwayJoinsWorkThatCannotStop) {
    // Work with no point to stop at (a derivation in one system call) is
    // waited for to its end, never left running over what goes away.
    std::atomic<bool> finished = false;
    std::binary_semaphore started(0);
    {
        Workers workers;
        ASSERT_TRUE(workers.start([&](std::stop_token) {
            started.release();
            std::this_thread::sleep_for(300ms);
            finished = true;
        }));
        started.acquire();
    }
    EXPECT_TRUE(finished);
}

TEST(Workers, ABoundedJoinLetsGoOfWorkThatOutlivesIt) {
    // A network call the platform cannot break off must not hold the end:
    // the bounded join returns, and the worker it let go ends later on its
    // own, without the Workers that counted it.
    std::binary_semaphore release(0);
    std::promise<void> ended;
    auto workers = std::make_unique<Workers>();
    ASSERT_TRUE(workers->start([&](std::stop_token) {
        release.acquire();
        ended.set_value();
    }));
    workers->stop();
    EXPECT_FALSE(workers->join(50ms));
    workers.reset();
    release.release();
    EXPECT_EQ(ended.get_future().wait_for(10s), std::future_status::ready);
}

}  // namespace
}  // namespace inkmoss
