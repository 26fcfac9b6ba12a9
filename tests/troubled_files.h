/*
 * Wraps another FileSystem and forwards each call to it, counting every call, including each
 * write, flush and close on the files it creates, so a test can throw Stopped at any chosen step
 * of a save. Writes to all created files are charged against one shared byte total, and a write
 * that would carry it past failAfter returns false without reaching the file. The wrapped system
 * must outlive this object.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "app/file_system.h"

namespace inkmoss {

// The platform's files, with every write failing from the `failAfter`th
// byte on, as a disk that fills up would; and a run that stops at the
// `stopAt`th call, as a power cut would.
class TroubledFiles : public FileSystem {
public:
    explicit TroubledFiles(FileSystem& files) : files_(files) {}
    struct Stopped {};
    std::size_t failAfter = SIZE_MAX;
    // calls_ is raised before the comparison, so the first call is 1 and the default 0 never stops
    // a run.
    int stopAt = 0;

    int calls() const { return calls_; }
    int reads() const { return reads_; }

    // The comma operator runs call() first, so a stop throws before the wrapped system is touched;
    // reads_ counts readFile alone.
    FileRead readFile(const Text& path) override { return call(), ++reads_, files_.readFile(path); }
    bool fileExists(const Text& path) override { return call(), files_.fileExists(path); }
    std::optional<FileStamp> stampOf(const Text& path) override { return call(), files_.stampOf(path); }
    std::unique_ptr<OutputFile> createFile(const Text& path) override {
        call();
        struct Filling : OutputFile {
            std::unique_ptr<OutputFile> file;
            TroubledFiles& owner;
            Filling(std::unique_ptr<OutputFile> f, TroubledFiles& o) : file(std::move(f)), owner(o) {}
            bool write(std::string_view bytes) override {
                owner.call();
                // A refused write leaves written_ unchanged: with failAfter 10 and 8 accepted, a
                // write of 3 fails (11 > 10) while a write of 2 reaches exactly 10 and goes
                // through.
                if (owner.written_ + bytes.size() > owner.failAfter) return false;
                owner.written_ += bytes.size();
                return file->write(bytes);
            }
            bool flush() override { return owner.call(), file->flush(); }
            bool close() override { return owner.call(), file->close(); }
        };
        std::unique_ptr<OutputFile> file = files_.createFile(path);
        // A failed create comes back as null, unwrapped, after the call has been counted.
        return file ? std::make_unique<Filling>(std::move(file), *this) : nullptr;
    }
    bool moveOver(const Text& from, const Text& to) override { return call(), files_.moveOver(from, to); }
    Renamed renameToNew(const Text& from, const Text& to) override { return call(), files_.renameToNew(from, to); }
    bool removeFile(const Text& path) override { return call(), files_.removeFile(path); }
    bool makeDirectory(const Text& path) override { return call(), files_.makeDirectory(path); }
    bool removeFolder(const Text& path) override { return call(), files_.removeFolder(path); }
    bool sameFile(const Text& a, const Text& b) override { return call(), files_.sameFile(a, b); }
    std::vector<FolderEntry> listFolder(const Text& path) override { return call(), files_.listFolder(path); }

private:
    void call() {
        if (++calls_ == stopAt) throw Stopped{};
    }
    FileSystem& files_;
    std::size_t written_ = 0;
    int calls_ = 0;
    int reads_ = 0;
};

}  // namespace inkmoss
