#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "app/types.h"

namespace inkmoss {

class FileSystem;

// What a note's file held when the program last read or wrote it: its size
// and a hash of its bytes. A synced folder may bring another machine's
// version in at any time; a save compares before it writes, so it never
// replaces words nobody here has seen. The hash only ever meets another of
// this run, so the library's own serves.
struct DiskState {
    std::uint64_t size = 0;
    std::size_t hash = 0;
    bool operator==(const DiskState&) const = default;
};
DiskState diskStateOf(std::string_view bytes);

// The note file the text area holds, as last seen; no path for a new note.
struct SeenNote {
    Text path;
    DiskState state;
};

enum class SinceSeen { Unchanged, Changed, Gone, Unreadable };
// How the file at `path` stands against `seen`; `current` gets its bytes
// when it changed.
SinceSeen sinceSeen(FileSystem& files, const Text& path, const DiskState& seen, std::string& current);

// Both versions, nothing dropped: ours, then the other machine's under a
// line that says whose it is.
Text mergedText(std::string_view ours, std::string_view theirs);

}  // namespace inkmoss
