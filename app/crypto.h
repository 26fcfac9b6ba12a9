#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace inkmoss {

// The cryptographic primitives, each the platform's own: the core builds its
// formats on them and implements none. Bytes travel in std::string, as every
// other byte string of the core does. Every call is thread-safe, so a worker
// may derive a key or seal a draft while the user types.
class Crypto {
public:
    static constexpr std::size_t kKeyBytes = 32;    // AES-256
    static constexpr std::size_t kNonceBytes = 12;  // GCM's 96-bit nonce
    static constexpr std::size_t kTagBytes = 16;
    static constexpr std::size_t kArgon2SaltBytes = 16;

    virtual ~Crypto() = default;

    // PBKDF2 with HMAC-SHA256: `length` bytes; nothing when the platform fails.
    virtual std::optional<std::string> deriveKey(std::string_view password, std::string_view salt,
                                                 unsigned iterations, std::size_t length) = 0;
    // Argon2id (RFC 9106, version 0x13) with one lane: `length` bytes (at
    // least 16) from a salt of kArgon2SaltBytes, `passes` over `memoryKiB`
    // KiB (at least 8). Nothing when the platform fails, a parameter is out
    // of that range or the memory cannot be had.
    virtual std::optional<std::string> deriveArgon2id(std::string_view password, std::string_view salt,
                                                      unsigned passes, unsigned memoryKiB, std::size_t length) = 0;
    // Bytes from the system's cryptographic generator; nothing when it fails.
    virtual std::optional<std::string> random(std::size_t length) = 0;
    // AES-256-GCM: the cipher text followed by its 16-byte tag. `key` is
    // kKeyBytes long and `nonce` kNonceBytes; anything else fails.
    virtual std::optional<std::string> seal(std::string_view key, std::string_view nonce,
                                            std::string_view associated, std::string_view plain) = 0;
    // The plain text; nothing when the tag does not match: a wrong key, a
    // changed byte of the cipher text, the tag or the associated data.
    virtual std::optional<std::string> open(std::string_view key, std::string_view nonce,
                                            std::string_view associated, std::string_view sealed) = 0;
    // Overwrites the bytes with zeros in a way no optimiser removes.
    virtual void wipe(std::span<char> bytes) = 0;
    void wipe(std::string& bytes) { wipe(std::span<char>(bytes.data(), bytes.size())); }
};

}  // namespace inkmoss
