// The headless platform's files: real files below the run directory, each
// call counted so a test can make any one of them fail, and the background
// writes on the virtual clock.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "app/files.h"
#include "platform/headless/headless_backend.h"

namespace inkmoss {

// Each file call raises the shared count fileCalls, and only the call whose new count equals
// failFileCall fails: with fileCalls at 2 and failFileCall at 3, the next counted call fails, and
// later ones pass again because the count has moved past it.
bool HeadlessBackend::fileCallFails() { return ++fileCalls == failFileCall; }

FileRead HeadlessBackend::readFile(const Text& path) {
    // The counted failure reports Unreadable before the disk is touched, the same state a real
    // read error gives.
    if (fileCallFails()) return {FileRead::State::Unreadable, {}};
    std::error_code error;
    const auto status = std::filesystem::status(hostPath(path), error);
    // Only a status of not_found is Missing; a status error, a directory or a stream that would
    // not open all end Unreadable.
    if (status.type() == std::filesystem::file_type::not_found) return {FileRead::State::Missing, {}};
    std::ifstream in(hostPath(path), std::ios::binary);
    if (error || std::filesystem::is_directory(status) || !in) return {FileRead::State::Unreadable, {}};
    std::ostringstream bytes;
    // The whole buffer is streamed in binary, so the bytes come back exactly as stored.
    bytes << in.rdbuf();
    return {FileRead::State::Read, bytes.str()};
}

bool HeadlessBackend::fileExists(const Text& path) {
    std::error_code error;
    // The counted failure is checked first; a filesystem error also yields false.
    return !fileCallFails() && std::filesystem::exists(hostPath(path), error);
}

namespace {

// In the same ticks as a listing's: nanoseconds since 1970.
std::int64_t ticksOf(std::filesystem::file_time_type written) {
    // to_sys moves the file time onto the system clock before counting, so stampOf and listFolder
    // give equal ticks for the same write.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::file_clock::to_sys(written).time_since_epoch())
        .count();
}

}  // namespace

// Not counted among the calls a test makes fail: a stamp not told only
// sends the caller to read the file.
std::optional<FileStamp> HeadlessBackend::stampOf(const Text& path) {
    std::error_code error;
    // A directory, a missing path or any other non-regular file gets no stamp.
    if (!std::filesystem::is_regular_file(hostPath(path), error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(hostPath(path), error);
    const auto written = std::filesystem::last_write_time(hostPath(path), error);
    if (error) return std::nullopt;
    return FileStamp{size, ticksOf(written)};
}

namespace {

// Owns a C FILE handle, and counts each write, flush and close against the backend's failing call.
class HeadlessOutputFile : public OutputFile {
public:
    HeadlessOutputFile(HeadlessBackend& backend, std::FILE* file) : backend_(backend), file_(file) {}
    ~HeadlessOutputFile() override {
        // Closes only if close() has not already taken the handle.
        if (file_) std::fclose(file_);
    }
    bool write(std::string_view bytes) override {
        // A short write counts as a failure.
        return !backend_.fileCallFails() && std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    }
    bool flush() override { return !backend_.fileCallFails() && std::fflush(file_) == 0; }
    bool close() override {
        // The file is closed before the counted check, so a failure made by a test still releases
        // the handle; exchange leaves file_ null so the destructor does not close it again.
        const bool closed = std::fclose(std::exchange(file_, nullptr)) == 0;
        return !backend_.fileCallFails() && closed;
    }

private:
    HeadlessBackend& backend_;
    std::FILE* file_;
};

}  // namespace

std::unique_ptr<OutputFile> HeadlessBackend::createFile(const Text& path) {
    // An empty path is refused only after the count, so it still uses up a call number.
    if (fileCallFails() || path.empty()) return nullptr;
    // "wb" creates the file or truncates an existing one.
    std::FILE* file = std::fopen(hostPath(path).c_str(), "wb");
    if (!file) return nullptr;
    return std::make_unique<HeadlessOutputFile>(*this, file);
}

bool HeadlessBackend::moveOver(const Text& from, const Text& to) {
    if (fileCallFails()) return false;
    std::error_code error;
    std::filesystem::rename(hostPath(from), hostPath(to), error);
    return !error;
}

FileSystem::Renamed HeadlessBackend::renameToNew(const Text& from, const Text& to) {
    if (fileCallFails()) return Renamed::Failed;
    std::error_code error;
    // A link is made only where no name stands: the rename that never replaces.
    std::filesystem::create_hard_link(hostPath(from), hostPath(to), error);
    // An existing target is NameTaken, so the caller can choose another name; any other link error
    // is Failed.
    if (error) return error == std::errc::file_exists ? Renamed::NameTaken : Renamed::Failed;
    // The error from remove is not checked: the file already stands under the new name, so Done is
    // returned even if the old name remains.
    std::filesystem::remove(hostPath(from), error);
    return Renamed::Done;
}

bool HeadlessBackend::removeFile(const Text& path) {
    std::error_code error;
    return !fileCallFails() && std::filesystem::remove(hostPath(path), error);
}

// Not counted; any error, such as a missing path, gives false.
bool HeadlessBackend::sameFile(const Text& a, const Text& b) {
    std::error_code error;
    return std::filesystem::equivalent(hostPath(a), hostPath(b), error) && !error;
}

bool HeadlessBackend::makeDirectory(const Text& path) {
    std::error_code error;
    // create_directory returns false for a folder that already exists.
    return !fileCallFails() && std::filesystem::create_directory(hostPath(path), error);
}

bool HeadlessBackend::removeFolder(const Text& path) {
    std::error_code error;
    // Only a directory is removed, and remove fails on one that still has entries.
    return !fileCallFails() && std::filesystem::is_directory(hostPath(path), error) &&
           std::filesystem::remove(hostPath(path), error);
}

void HeadlessBackend::writeInBackground(const Text& path, const Control& edit, Window& owner,
                                        std::function<void(bool)> written, Seal seal) {
    // The edit's peer is cast to HeadlessControlPeer and its typed text is copied now, so later
    // typing does not change this write.
    BackgroundWrite write{path, static_cast<const HeadlessControlPeer*>(edit.peer())->typed, ownerOf(owner),
                          std::move(written), std::move(seal)};
    // One write runs at a time; a newer one replaces any still waiting, and the replaced write's
    // callback is dropped uncalled.
    if (running_)
        waiting_ = std::move(write);
    else
        startWrite(std::move(write));
}

void HeadlessBackend::startWrite(BackgroundWrite write) {
    ++backgroundWrites;
    running_ = std::move(write);
    // The write ends backgroundWriteMs after the virtual now: now_ 1000 with 50 puts the end at
    // 1050.
    runningEnds_ = now_ + backgroundWriteMs;
    // endWrite bumps writeGeneration_, so a due entry left behind after finishBackgroundWrites
    // ended its write early finds a different generation and does nothing.
    due_.emplace(runningEnds_, [this, generation = ++writeGeneration_] {
        if (generation == writeGeneration_) endWrite();
    });
}

void HeadlessBackend::endWrite() {
    // running_ is cleared first, so startWrite below can fill it again.
    BackgroundWrite write = std::move(*std::exchange(running_, std::nullopt));
    ++writeGeneration_;
    // A seal that returns nullopt fails the write without touching the file.
    std::optional<std::string> bytes = write.seal ? write.seal(write.bytes) : std::optional(write.bytes);
    const bool done = bytes && replaceFile(*this, write.path, *bytes);
    // Posted to the owner rather than called here, so the callback runs when the owner's messages
    // are handled.
    postFor(write.owner, [written = std::move(write.written), done] { written(done); });
    if (waiting_) startWrite(std::move(*std::exchange(waiting_, std::nullopt)));
}

void HeadlessBackend::finishBackgroundWrites() {
    // The caller's thread waits; no message is handled meanwhile.
    while (running_) {
        // The clock only moves forward, to each chained write's end in turn.
        now_ = std::max(now_, runningEnds_);
        endWrite();
    }
}

bool HeadlessBackend::claim(const Text& path) {
    // A path this backend already holds is claimed again without asking the shared set.
    if (std::find(claimed_.begin(), claimed_.end(), path) != claimed_.end()) return true;
    // A failed insert means the path is already in the shared set and is not in claimed_.
    if (!claims->insert(path).second) return false;
    claimed_.push_back(path);
    return true;
}

}  // namespace inkmoss

namespace inkmoss {

std::vector<FolderEntry> HeadlessBackend::listFolder(const Text& path) {
    std::vector<FolderEntry> entries;
    std::error_code error;
    // On an error the iterator is the end iterator, so an unreadable folder lists empty.
    for (const auto& item : std::filesystem::directory_iterator(hostPath(path), error)) {
        if (item.is_symlink(error)) continue;
        FolderEntry entry{.name = item.path().filename().string(), .folder = item.is_directory(error)};
        // Folders get no size.
        if (!entry.folder) entry.size = item.file_size(error);
        const auto written = std::chrono::file_clock::to_sys(item.last_write_time(error));
        entry.written = ticksOf(item.last_write_time(error));
        // Days are counted on the system clock from 1970: a write 90000 seconds after the epoch
        // floors to one day, the second day.
        const std::chrono::year_month_day day{std::chrono::sys_days(std::chrono::floor<std::chrono::days>(written))};
        entry.writtenOn = {static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
                           static_cast<int>(static_cast<unsigned>(day.day()))};
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace inkmoss
