#include "documents/disk_state.h"

#include <functional>

#include "app/file_system.h"
#include "app/ui_texts.h"

namespace inkmoss {

DiskState diskStateOf(std::string_view bytes) { return {bytes.size(), std::hash<std::string_view>{}(bytes)}; }

SinceSeen sinceSeen(FileSystem& files, const Text& path, const DiskState& seen, std::string& current) {
    FileRead read = files.readFile(path);
    if (read.state == FileRead::State::Missing) return SinceSeen::Gone;
    if (!read.ok()) return SinceSeen::Unreadable;
    if (diskStateOf(read.bytes) == seen) return SinceSeen::Unchanged;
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
