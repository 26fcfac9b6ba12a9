#include "platform/sodium/argon2id.h"

#include <sodium.h>

#include <cstdint>

namespace inkmoss {

namespace {

bool ready() {
    // A function-local static is made once even when threads race to it,
    // and sodium_init picks the fastest implementation for this processor.
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}

}  // namespace

std::optional<std::string> sodiumArgon2id(std::string_view password, std::string_view salt, unsigned passes,
                                          unsigned memoryKiB, std::size_t length) {
    // libsodium takes its memory in bytes and uses whole KiB of it, so a
    // count of KiB goes through exactly; what it would refuse is refused here
    // first, so no call reaches it with a parameter it reads otherwise.
    const std::uint64_t memoryBytes = std::uint64_t{memoryKiB} * 1024;
    if (!ready() || salt.size() != crypto_pwhash_argon2id_SALTBYTES || passes < crypto_pwhash_argon2id_OPSLIMIT_MIN ||
        memoryBytes < crypto_pwhash_argon2id_MEMLIMIT_MIN ||
        memoryBytes > crypto_pwhash_argon2id_MEMLIMIT_MAX || length < crypto_pwhash_argon2id_BYTES_MIN ||
        length > crypto_pwhash_argon2id_BYTES_MAX || password.size() > crypto_pwhash_argon2id_PASSWD_MAX)
        return std::nullopt;
    std::string key(length, '\0');
    if (crypto_pwhash_argon2id(reinterpret_cast<unsigned char*>(key.data()), length, password.data(), password.size(),
                               reinterpret_cast<const unsigned char*>(salt.data()), passes,
                               static_cast<std::size_t>(memoryBytes), crypto_pwhash_argon2id_ALG_ARGON2ID13) != 0) {
        sodium_memzero(key.data(), key.size());
        return std::nullopt;
    }
    return key;
}

}  // namespace inkmoss
