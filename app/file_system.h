#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <cstdint>

#include "app/types.h"

namespace inkmoss {

// What reading a whole file gave. Only a missing file may be made afresh: an
// unreadable one holds something the program could not see.
struct FileRead {
    enum class State { Read, Missing, Unreadable };
    State state = State::Missing;
    std::string bytes;

    bool ok() const { return state == State::Read; }
};

// A file open for writing. Each call reports whether it succeeded; a file
// dropped without `close` is closed all the same.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    virtual bool write(std::string_view bytes) = 0;
    // Every byte written so far on the disk.
    virtual bool flush() = 0;
    virtual bool close() = 0;
};

// What a folder holds, one entry a file or folder. `written` is the last
// write in the file system's own ticks, only ever compared for a change;
// `writtenOn` the day of it on the user's clock.
struct FolderEntry {
    Text name;
    bool folder = false;
    std::uint64_t size = 0;
    std::int64_t written = 0;
    Date writtenOn;
};

// A file's size and last write, the write in the file system's own ticks
// as a listing gives it: only ever compared for a change.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t written = 0;
    bool operator==(const FileStamp&) const = default;
};

// Files by full path with backslashes: the platform's plain calls, each of
// which may fail. The safe replace of files.h is built on them. Every call is
// thread-safe: this is all of the files a worker gets.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual FileRead readFile(const Text& path) = 0;
    virtual bool fileExists(const Text& path) = 0;
    // Without opening the file; nothing when it is missing or cannot be asked.
    virtual std::optional<FileStamp> stampOf(const Text& path) = 0;
    // Creates the file, or empties it when it exists; null on failure.
    virtual std::unique_ptr<OutputFile> createFile(const Text& path) = 0;
    // Renames `from` over `to` in one step, the data on disk before it
    // returns. A read-only `to` is refused.
    virtual bool moveOver(const Text& from, const Text& to) = 0;
    // Renames `from` to `to` in one step only while nothing bears that name,
    // the data on disk before it returns: it never replaces, and a name
    // another writer took first is told apart from a failure.
    enum class Renamed { Done, NameTaken, Failed };
    virtual Renamed renameToNew(const Text& from, const Text& to) = 0;
    virtual bool removeFile(const Text& path) = 0;
    // False when the folder already stands: the caller made it only on true.
    virtual bool makeDirectory(const Text& path) = 0;
    // An empty folder.
    virtual bool removeFolder(const Text& path) = 0;
    // Whether both paths name one existing file or folder, however each is
    // spelled: through a link or junction, another case, a short name.
    virtual bool sameFile(const Text& a, const Text& b) = 0;
    // The files and folders directly in `path`, without "." and "..", and
    // without the links and junctions that would lead the caller in circles.
    // Empty when it cannot be read.
    virtual std::vector<FolderEntry> listFolder(const Text& path) = 0;
};

}  // namespace inkmoss
