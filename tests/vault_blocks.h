#pragma once
// Key blocks and documents of the first version, made here from the layout
// the README gives, with the crypto service's primitives: the program writes
// none any more, yet must open every one written before.
#include <string>

#include "app/crypto.h"

namespace inkmoss::v1 {

struct Block {
    std::string dataKey;
    std::string bytes;
};

inline std::string littleEndian(unsigned value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes;
}

// "IMKB", 1, iterations (4, little-endian), salt (16), nonce (12), the data
// key sealed with PBKDF2-HMAC-SHA256(password, salt) and everything before
// it as associated data (48).
inline Block makeBlock(Crypto& crypto, std::string_view password, unsigned iterations) {
    Block block{*crypto.random(Crypto::kKeyBytes), "IMKB\x01"};
    const std::string salt = *crypto.random(16), nonce = *crypto.random(Crypto::kNonceBytes);
    block.bytes += littleEndian(iterations) + salt + nonce;
    const std::string derived = *crypto.deriveKey(password, salt, iterations, Crypto::kKeyBytes);
    block.bytes += *crypto.seal(derived, nonce, block.bytes, block.dataKey);
    return block;
}

// "IMJE\r\n\x1A\n", 1, the block, nonce (12), the text sealed with the data
// key and everything before it as associated data.
inline std::string sealDocument(Crypto& crypto, const Block& block, std::string_view text) {
    std::string document = std::string("IMJE\r\n\x1A\n", 8) + '\x01' + block.bytes;
    const std::string nonce = *crypto.random(Crypto::kNonceBytes);
    document += nonce;
    return document + *crypto.seal(block.dataKey, nonce, document, text);
}

}  // namespace inkmoss::v1
