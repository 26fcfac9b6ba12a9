#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/backend.h"
#include "app/types.h"

namespace inkmoss {

// The program's one worker for writes in the background. The user-interface
// thread hands over a copy of the text as the edit box holds it (UTF-16); the
// worker turns it into the core's bytes and writes it with replaceFile, so
// neither the encoding nor the disk ever holds up the typing. One write runs
// at a time; a newer copy replaces one still waiting.
class BackgroundWriter {
public:
    enum class Outcome { Written, Failed, Replaced };
    struct Job {
        Text path;
        std::wstring text;
        // Called on the worker once the job has ended, or on the caller's
        // thread when a newer job replaced it before it began.
        std::function<void(Outcome)> ended;
        // Turns the bytes into what is written, on the worker; nothing fails
        // the write.
        Backend::Seal seal;
    };

    // Starts the worker running `work`; throws when the system has no
    // thread to give.
    using Starter = std::function<std::thread(std::function<void()> work)>;
    static std::thread startThread(std::function<void()> work) { return std::thread(std::move(work)); }
    // The files are written through `files`' plain file calls.
    explicit BackgroundWriter(FileSystem& files, Starter start = startThread);
    // Finishes what runs and waits.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // A job the worker cannot take, because it cannot start, ends Failed at
    // once.
    void write(Job job);
    // Returns once no job runs or waits.
    void finish();
    // An empty text holding the memory of one the worker is done with,
    // overwritten before it was kept.
    // Copying a large note into memory the program already has costs a
    // fraction of fresh memory, which the system hands out page by page and
    // takes back with every thread of the process waiting.
    std::wstring spare();

private:
    void work();
    // The job's write; false for whatever it throws, a text too large for
    // the memory left among it: the worker must never end the program.
    bool carryOut(const Job& job);
    // Keeps the larger of `text`'s memory and the spare's; under the lock.
    void keep(std::wstring text);

    FileSystem& files_;
    Starter start_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> waiting_;
    std::wstring spare_;
    bool running_ = false;
    bool stopping_ = false;
    // Started with the first job: a run that never writes needs no thread.
    std::thread thread_;
};

}  // namespace inkmoss
