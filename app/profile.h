#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace inkmoss {

// The most bytes of a value a profile read gives back: the platform reads
// into a buffer of 10240 bytes, one of them the terminator.
inline constexpr std::size_t kMaxValueBytes = 10239;

// The longest beginning of `value` that a profile read gives back whole: at
// most kMaxValueBytes, cut where a character begins (two- and four-byte
// characters counted whole), so no half character is left at the end.
std::string_view readableBeginning(std::string_view value);

// The value of `key` in `section` of an INI file's bytes, by the profile read rules; empty for anything missing.
std::string profileRead(std::string_view file, std::string_view section, std::string_view key);

// The bytes of the file after storing `value` under `section`/`key`; `file` is nullopt when the file does not exist.
std::string profileWrite(std::optional<std::string_view> file, std::string_view section, std::string_view key,
                         std::string_view value);

}  // namespace inkmoss
