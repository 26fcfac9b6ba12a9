#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/crypto.h"

namespace inkmoss::key_block {

// What a version 2 block's derivation costs: Argon2id over `memoryKiB` KiB,
// `passes` times, with one lane.
struct Cost {
    unsigned memoryKiB;
    unsigned passes;
    bool operator==(const Cost&) const = default;
};

// What no block of this program asks for: below the floor the block is not
// one the program wrote, above the caps a planted block would keep an unlock
// deriving for minutes or take more memory than a diary may. Either way it
// is damaged and nothing is derived.
inline constexpr unsigned kLeastIterations = 1000;
inline constexpr unsigned kMostIterations = 10'000'000;
inline constexpr Cost kLeastCost{8 * 1024, 1};
inline constexpr Cost kMostCost{1024 * 1024, 10};

// A block's fields, pointing into the bytes it was read from.
struct Fields {
    int version;                // 1: PBKDF2-HMAC-SHA256, 2: Argon2id
    unsigned iterations;        // version 1
    Cost cost;                  // version 2
    std::string_view salt;
    std::string_view nonce;
    std::string_view header;     // everything before the sealed key: its associated data
    std::string_view sealedKey;  // the data key and its tag
};

// The size of a block of `version`; 0 for a version this program does not read.
std::size_t sizeOf(int version);
// The version byte of whatever begins with the block mark, else nothing.
std::optional<int> versionOf(std::string_view bytes);
// The fields, when `block` is exactly a block this program reads with
// parameters within the floor and the caps; nothing when it is damaged or of
// a version to come.
std::optional<Fields> parse(std::string_view block);

// Thread-safe, derives. A new version 2 block sealing `dataKey` under
// `secret`; nothing when the platform fails.
std::optional<std::string> wrap(Crypto& crypto, std::string_view dataKey, std::string_view secret, Cost cost);
// Thread-safe, derives. The data key a block seals, when `secret` opens it.
std::optional<std::string> unwrap(Crypto& crypto, const Fields& block, std::string_view secret);

}  // namespace inkmoss::key_block
