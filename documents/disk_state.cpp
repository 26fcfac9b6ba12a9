#include "documents/disk_state.h"

#include <functional>

#include "app/file_system.h"
#include "app/ui_texts.h"

namespace inkmoss {

DiskState diskStateOf(std::string_view bytes) { return {bytes.size(), std::hash<std::string_view>{}(bytes), {}}; }

DiskState readState(FileSystem& files, const Text& path, std::string_view bytes, const std::optional<FileStamp>& before) {
    DiskState state = diskStateOf(bytes);
    const std::optional<FileStamp> after = files.stampOf(path);
    if (before && after == before && after->size == bytes.size()) state.stamp = after;
    return state;
}

DiskState writtenState(FileSystem& files, const Text& path, std::string_view bytes) {
    DiskState state = diskStateOf(bytes);
    const std::optional<FileStamp> stamp = files.stampOf(path);
    if (stamp && stamp->size == bytes.size()) state.stamp = stamp;
    return state;
}

SinceSeen sinceSeen(FileSystem& files, const Text& path, const DiskState& seen, std::string& current) {
    if (seen.stamp && files.stampOf(path) == seen.stamp) return SinceSeen::Unchanged;
    FileRead read = files.readFile(path);
    if (read.state == FileRead::State::Missing) return SinceSeen::Gone;
    if (!read.ok()) return SinceSeen::Unreadable;
    const DiskState now = diskStateOf(read.bytes);
    if (now.size == seen.size && now.hash == seen.hash) return SinceSeen::Unchanged;
    current = std::move(read.bytes);
    return SinceSeen::Changed;
}

Text mergedText(std::string_view ours, std::string_view theirs) {
    Text merged(ours);
    if (!merged.empty() && !merged.ends_with("\r\n")) merged += "\r\n";
    merged += "\r\n";
    merged += ui::merge_separator;
    merged += "\r\n";
    merged += theirs;
    return merged;
}

}  // namespace inkmoss
