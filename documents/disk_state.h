#pragma once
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
// moved. The hash only ever meets another of this run, so the library's own
// serves.
struct DiskState {
    std::uint64_t size = 0;
    std::size_t hash = 0;
    // None when it could not be told for these very bytes.
    std::optional<FileStamp> stamp;
};
DiskState diskStateOf(std::string_view bytes);
// `bytes` just read from `path`, with the stamp only when the one taken
// `before` the read still stands: a write between the two would otherwise
// let the stamp vouch for bytes the file no longer holds.
DiskState readState(FileSystem& files, const Text& path, std::string_view bytes, const std::optional<FileStamp>& before);
// `bytes` just written to `path`, with its stamp when it is of their size.
DiskState writtenState(FileSystem& files, const Text& path, std::string_view bytes);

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
