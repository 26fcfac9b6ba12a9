// Work handed to the backend's threads ends before the backend does: told to
// stop where it can, waited for where it cannot, and never heard of after.
#include <atomic>
#include <semaphore>
#include <stop_token>

#include <gtest/gtest.h>

#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

using WorkersWin32 = InProcessProgram;

TEST_F(WorkersWin32, TheEndOfTheRunStopsTheWorkWaitsForItsReturnAndHearsNothingOfIt) {
    program->start();
    Window& owner = program->lock();
    std::counting_semaphore<2> started(0);
    std::atomic<bool> stoppedWorkReturned = false;
    std::atomic<bool> slowWorkReturned = false;
    int doneRan = 0;
    // Work with a point to stop at, as a search between two notes.
    backend->runInBackground(
        [&](std::stop_token stop) {
            started.release();
            // It looks between two steps, as a search does between two notes.
            // (A condition variable woken by the stop once lost the wake-up
            // under Wine and hung the suite.)
            while (!stop.stop_requested()) Sleep(1);
            stoppedWorkReturned = true;
        },
        owner, [&] { ++doneRan; });
    // Work with none, as a derivation in one system call.
    backend->runInBackground(
        [&] {
            started.release();
            Sleep(300);
            slowWorkReturned = true;
        },
        owner, [&] { ++doneRan; });
    started.acquire();
    started.acquire();
    EXPECT_EQ(backend->workersRunning(), 2u);

    backend->endWorkers();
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
