#pragma once
#include "app/crypto.h"

namespace inkmoss {

// The primitives from libcrypto, so the native suites run the very
// algorithms the Windows program gets from the system.
class OpenSslCrypto : public Crypto {
public:
    std::optional<std::string> deriveKey(std::string_view password, std::string_view salt, unsigned iterations,
                                         std::size_t length) override;
    std::optional<std::string> deriveArgon2id(std::string_view password, std::string_view salt, unsigned passes,
                                              unsigned memoryKiB, std::size_t length) override;
    std::optional<std::string> random(std::size_t length) override;
    std::optional<std::string> seal(std::string_view key, std::string_view nonce, std::string_view associated,
                                    std::string_view plain) override;
    std::optional<std::string> open(std::string_view key, std::string_view nonce, std::string_view associated,
                                    std::string_view sealed) override;
    void wipe(std::span<char> bytes) override;
    using Crypto::wipe;
};

}  // namespace inkmoss
