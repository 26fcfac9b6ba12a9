#include "documents/disk_state.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "app/file_system.h"
#include "app/ui_texts.h"

namespace inkmoss {

namespace {

// Eight bytes at a time, so a large note's hash costs little beside its write.
constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
std::uint64_t mixed(std::uint64_t hash, std::uint64_t word) { return (std::rotl(hash, 23) ^ word) * kMultiplier; }
std::uint64_t wordAt(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

}  // namespace

void PiecesSeen::add(std::string_view piece) {
    std::size_t at = 0;
    // First the word the last piece left unfinished.
    for (std::size_t held = size_ % 8; held != 0 && at < piece.size(); held = (held + 1) % 8) {
        pending_[held] = piece[at++];
        if (held == 7) hash_ = mixed(hash_, wordAt(pending_.data()));
    }
    for (; at + 8 <= piece.size(); at += 8) hash_ = mixed(hash_, wordAt(piece.data() + at));
    std::copy(piece.begin() + static_cast<std::ptrdiff_t>(at), piece.end(), pending_.begin());
    size_ += piece.size();
}

DiskState PiecesSeen::state() const {
    std::array<char, 8> last{};
    std::copy_n(pending_.begin(), size_ % 8, last.begin());
    // The size goes in last, so bytes that differ only by trailing zeros differ.
    std::uint64_t hash = mixed(mixed(hash_, wordAt(last.data())), size_);
    hash ^= hash >> 29;
    return {size_, hash, {}};
}

DiskState diskStateOf(std::string_view bytes) {
    PiecesSeen seen;
    seen.add(bytes);
    return seen.state();
}

DiskState readState(FileSystem& files, const Text& path, std::string_view bytes, const std::optional<FileStamp>& before) {
    DiskState state = diskStateOf(bytes);
    const std::optional<FileStamp> after = files.stampOf(path);
    if (before && after == before && after->size == bytes.size()) state.stamp = after;
    return state;
}

DiskState writtenState(FileSystem& files, const Text& path, std::string_view bytes) {
    return writtenState(files, path, diskStateOf(bytes));
}

DiskState writtenState(FileSystem& files, const Text& path, DiskState ofBytes) {
    const std::optional<FileStamp> stamp = files.stampOf(path);
    if (stamp && stamp->size == ofBytes.size) ofBytes.stamp = stamp;
    return ofBytes;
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
