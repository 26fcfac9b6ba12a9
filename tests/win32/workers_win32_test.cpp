// Work handed to the backend's threads ends before the backend does: told to
// stop where it can, waited for where it cannot, and never heard of after.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stop_token>

#include <gtest/gtest.h>

#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

using WorkersWin32 = InProcessProgram;

TEST_F(WorkersWin32, TheEndOfTheRunStopsTheWorkWaitsForItsReturnAndHearsNothingOfIt) {
    program->start();
    Window& owner = program->lock();
    // The system's semaphore: the standard library's for MinGW waits on a
    // pool of condition variables that lost a release under Wine and hung
    // the suite. A wait that is bounded fails instead.
    const HANDLE started = CreateSemaphoreW(nullptr, 0, 2, nullptr);
    ASSERT_NE(started, nullptr);
    std::atomic<bool> stoppedWorkReturned = false;
    std::atomic<bool> slowWorkReturned = false;
    int doneRan = 0;
    // Work with a point to stop at, as a search between two notes.
    backend->runInBackground(
        [&](std::stop_token stop) {
            std::mutex mutex;
            std::condition_variable_any never;
            std::unique_lock lock(mutex);
            ReleaseSemaphore(started, 1, nullptr);
            never.wait(lock, stop, [] { return false; });
            stoppedWorkReturned = true;
        },
        owner, [&] { ++doneRan; });
    // Work with none, as a derivation in one system call.
    backend->runInBackground(
        [&] {
            ReleaseSemaphore(started, 1, nullptr);
            Sleep(300);
            slowWorkReturned = true;
        },
        owner, [&] { ++doneRan; });
    // Expected, not asserted: the end below must come before the work's
    // references go.
    EXPECT_EQ(WaitForSingleObject(started, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(started, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(backend->workersRunning(), 2u);

    backend->endWorkers();
    CloseHandle(started);
    EXPECT_TRUE(stoppedWorkReturned);
    EXPECT_TRUE(slowWorkReturned) << "the end did not wait for work that cannot stop";
    EXPECT_EQ(backend->workersRunning(), 0u);
    pump(2);
    EXPECT_EQ(doneRan, 0) << "work told to stop has no result to hand back";

    std::atomic<bool> ranLater = false;
    backend->runInBackground([&] { ranLater = true; }, owner, [&] { ++doneRan; });
    pump(2);
    EXPECT_FALSE(ranLater) << "work handed over after the end";
    EXPECT_EQ(doneRan, 0);
}

}  // namespace
}  // namespace inkmoss
