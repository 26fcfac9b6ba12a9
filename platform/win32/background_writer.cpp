#include "platform/win32/background_writer.h"

#include <windows.h>

#include <utility>

#include "app/files.h"
#include "platform/win32/system_text.h"

namespace inkmoss {

BackgroundWriter::BackgroundWriter(FileSystem& files, Starter start) : files_(files), start_(std::move(start)) {}

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::write(Job job) {
    std::optional<Job> replaced;
    std::optional<Job> refused;
    {
        std::lock_guard lock(mutex_);
        replaced = std::exchange(waiting_, std::move(job));
        if (replaced) keep(std::move(replaced->text));
        if (!thread_.joinable()) {
            try {
                thread_ = start_([this] { work(); });
            } catch (...) {
                // Nobody would ever take the job: it fails now, and a later
                // one tries to start the worker again.
                refused = std::exchange(waiting_, std::nullopt);
            }
        }
    }
    changed_.notify_all();
    if (replaced) replaced->ended(Outcome::Replaced);
    if (refused) refused->ended(Outcome::Failed);
}

std::wstring BackgroundWriter::spare() {
    std::lock_guard lock(mutex_);
    return std::move(spare_);
}

void BackgroundWriter::keep(std::wstring text) {
    // Every text handed over passes here once the worker is done with it:
    // the note's words never outlive their write in memory, kept or freed.
    SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
    if (text.capacity() <= spare_.capacity()) return;
    text.clear();
    spare_ = std::move(text);
}

void BackgroundWriter::finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !running_ && !waiting_; });
}

bool BackgroundWriter::carryOut(const Job& job) {
    try {
        std::string bytes = narrow(job.text);
        if (!job.seal) {
            const bool written = replaceFile(files_, job.path, bytes);
            SecureZeroMemory(bytes.data(), bytes.size());
            return written;
        }
        const std::optional<std::string> sealed = job.seal(bytes);
        // The plain copy held the user's words: nothing of it stays in memory.
        SecureZeroMemory(bytes.data(), bytes.size());
        return sealed && replaceFile(files_, job.path, *sealed);
    } catch (...) {
        return false;
    }
}

void BackgroundWriter::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // What waits is written before the worker stops: the end of the
        // program must not lose the last copy handed over.
        changed_.wait(lock, [this] { return waiting_ || stopping_; });
        if (!waiting_) return;
        Job job = std::move(*std::exchange(waiting_, std::nullopt));
        running_ = true;
        lock.unlock();
        const bool written = carryOut(job);
        job.ended(written ? Outcome::Written : Outcome::Failed);
        lock.lock();
        keep(std::move(job.text));
        running_ = false;
        changed_.notify_all();
    }
}

}  // namespace inkmoss
