#pragma once
#include <windows.h>
#include <bcrypt.h>

#include <memory>
#include <mutex>

#include "app/crypto.h"

namespace inkmoss {

// The crypto service on Windows' own CNG (bcrypt.dll, from the system folder
// only). The algorithm providers are opened by the first call, from whichever
// thread, and shared by all: CNG allows that for algorithm handles, while
// each call makes and destroys its own key object.
class CngCrypto : public Crypto {
public:
    CngCrypto();
    ~CngCrypto() override;
    CngCrypto(const CngCrypto&) = delete;
    CngCrypto& operator=(const CngCrypto&) = delete;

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

private:
    struct Providers;
    // Null when bcrypt.dll or one of its algorithms cannot be had.
    const Providers* providers();

    std::once_flag opening_;
    std::unique_ptr<Providers> providers_;
};

}  // namespace inkmoss
