#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "journal/journal_index.h"

namespace inkmoss::journal {

// What an earlier run learnt of a plain note: its title and length, valid
// while the file keeps the size and last write it had then.
struct Remembered {
    std::uint64_t size = 0;
    std::int64_t written = 0;
    Text title;
    int characters = 0;
    bool operator==(const Remembered&) const = default;
};
// By the note's full path.
using Memory = std::map<Text, Remembered>;

// The title cache's bytes for the notes of `folder` in `index`: every plain
// note read and readable, or titled from the cache and unchanged since.
// Encrypted notes are left out, their titles being as secret as their text.
// The format is the README's.
std::string encodeTitleCache(const Text& folder, const Index& index);
// What the bytes remember of the notes of `folder`; nothing for bytes that
// are damaged, of another version or of another folder.
std::optional<Memory> decodeTitleCache(std::string_view bytes, const Text& folder);

// CRC-32 as zlib and PNG compute it (polynomial 0xEDB88320, reflected).
std::uint32_t crc32(std::string_view bytes);

}  // namespace inkmoss::journal
