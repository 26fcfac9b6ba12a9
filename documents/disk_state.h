#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/file_system.h"
#include "app/types.h"

namespace inkmoss {


// What a note's file held when the program last read or wrote it: its size
// and a hash of its bytes, and the file's stamp (size and last write) then.
// A synced folder may bring another machine's version in at any time; a
// save compares before it writes, so it never replaces words nobody here
// has seen. The stamp is the cheap first look; the bytes decide when it
// moved. The hash tells a change from none, never guards a secret: a hash
// of its own, so the bytes of a save can be taken in as they are written.
struct DiskState {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    // None when it could not be told for these very bytes.
    std::optional<FileStamp> stamp;
};
DiskState diskStateOf(std::string_view bytes);

// The state of bytes that come in pieces: the same as diskStateOf their
// whole, wherever the pieces end.
class PiecesSeen {
public:
    void add(std::string_view piece);
    DiskState state() const;

private:
    std::uint64_t size_ = 0;
    std::uint64_t hash_ = 0x6A09E667F3BCC908;
    // The bytes of the last word not yet complete.
    std::array<char, 8> pending_{};
};
// `bytes` just read from `path`, with the stamp only when the one taken
// `before` the read still stands: a write between the two would otherwise
// let the stamp vouch for bytes the file no longer holds.
DiskState readState(FileSystem& files, const Text& path, std::string_view bytes, const std::optional<FileStamp>& before);
// `bytes` just written to `path`, with its stamp when it is of their size.
DiskState writtenState(FileSystem& files, const Text& path, std::string_view bytes);
// The same for bytes already taken in.
DiskState writtenState(FileSystem& files, const Text& path, DiskState ofBytes);

// The note file the text area holds, as last seen; no path for a new note.
struct SeenNote {
    Text path;
    DiskState state;
};

enum class SinceSeen { Unchanged, Changed, Gone, Unreadable };
// How the file at `path` stands against `seen`; `current` gets its bytes
// when it changed. A stamp as seen is taken for the same bytes without
// reading them; a file written again with the same bytes is unchanged.
SinceSeen sinceSeen(FileSystem& files, const Text& path, const DiskState& seen, std::string& current);

// Both versions, nothing dropped: ours, then the other machine's under a
// line that says whose it is.
Text mergedText(std::string_view ours, std::string_view theirs);

}  // namespace inkmoss
