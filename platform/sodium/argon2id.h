#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace inkmoss {

// Argon2id as libsodium computes it, for the platforms whose own library has
// none (CNG has none, the libcrypto of Debian 12 neither): one lane, version
// 0x13. Thread-safe; libsodium is made ready once, by whichever thread asks
// first.
std::optional<std::string> sodiumArgon2id(std::string_view password, std::string_view salt, unsigned passes,
                                          unsigned memoryKiB, std::size_t length);

}  // namespace inkmoss
