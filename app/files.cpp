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
    if (path.empty()) return false;
    const Text temporary = temporaryFor(path);
    auto file = files.createFile(temporary);
    if (!file) return false;
    bool complete = true;
    for (std::size_t at = 0; complete && at < bytes.size(); at += kChunk)
        complete = file->write(bytes.substr(at, std::min(kChunk, bytes.size() - at)));
    complete = complete && file->flush() && file->close();
    file.reset();
    if (complete && files.moveOver(temporary, path)) return true;
    files.removeFile(temporary);
    return false;
}

}  // namespace inkmoss
