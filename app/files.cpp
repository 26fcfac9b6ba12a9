#include "app/files.h"

#include <algorithm>

#include "app/file_system.h"

namespace inkmoss {

namespace {
// Large notes go out in pieces, so a short write is seen where it happens.
constexpr std::size_t kChunk = 1 << 20;
}  // namespace

Text temporaryFor(const Text& path) { return path + ".inkmoss-new"; }

bool replaceFile(FileSystem& files, const Text& path, std::string_view bytes) {
    return replaceFile(files, path, [bytes](const FileWrite& write) {
        for (std::size_t at = 0; at < bytes.size(); at += kChunk)
            if (!write(bytes.substr(at, std::min(kChunk, bytes.size() - at)))) return false;
        return true;
    });
}

bool replaceFile(FileSystem& files, const Text& path, const std::function<bool(const FileWrite&)>& produce) {
    if (path.empty()) return false;
    const Text temporary = temporaryFor(path);
    auto file = files.createFile(temporary);
    if (!file) return false;
    bool complete = produce([&file](std::string_view piece) { return file->write(piece); });
    complete = complete && file->flush() && file->close();
    file.reset();
    if (complete && files.moveOver(temporary, path)) return true;
    files.removeFile(temporary);
    return false;
}

}  // namespace inkmoss
