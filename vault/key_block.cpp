#include "vault/key_block.h"

namespace inkmoss::key_block {

namespace {

constexpr std::string_view kMagic = "IMKB";
constexpr std::size_t kVersionAt = kMagic.size();
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kSealedKeyBytes = Crypto::kKeyBytes + Crypto::kTagBytes;

// Version 1: magic, version, iterations, salt, nonce, sealed key.
constexpr std::size_t kV1SaltAt = kVersionAt + 1 + 4;
// Version 2: magic, version, memory in KiB, passes, lanes, salt, nonce,
// sealed key.
constexpr std::size_t kV2MemoryAt = kVersionAt + 1;
constexpr std::size_t kV2PassesAt = kV2MemoryAt + 4;
constexpr std::size_t kV2LanesAt = kV2PassesAt + 4;
constexpr std::size_t kV2SaltAt = kV2LanesAt + 4;

constexpr std::size_t sealedKeyAt(std::size_t saltAt) { return saltAt + kSaltBytes + Crypto::kNonceBytes; }

// libsodium's Argon2id has one lane; a block asking for more is no block of ours.
constexpr unsigned kLanes = 1;

std::string littleEndian(unsigned value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes;
}

unsigned readLittleEndian(std::string_view bytes) {
    unsigned value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

bool within(Cost cost) {
    return cost.memoryKiB >= kLeastCost.memoryKiB && cost.memoryKiB <= kMostCost.memoryKiB &&
           cost.passes >= kLeastCost.passes && cost.passes <= kMostCost.passes;
}

}  // namespace

std::size_t sizeOf(int version) {
    switch (version) {
        case 1: return sealedKeyAt(kV1SaltAt) + kSealedKeyBytes;
        case 2: return sealedKeyAt(kV2SaltAt) + kSealedKeyBytes;
        default: return 0;
    }
}

std::optional<int> versionOf(std::string_view bytes) {
    if (bytes.size() <= kVersionAt || !bytes.starts_with(kMagic)) return std::nullopt;
    return static_cast<unsigned char>(bytes[kVersionAt]);
}

std::optional<Fields> parse(std::string_view block) {
    const std::optional<int> version = versionOf(block);
    if (!version || sizeOf(*version) == 0 || block.size() != sizeOf(*version)) return std::nullopt;
    Fields fields{*version, 0, {}, {}, {}, {}, {}};
    std::size_t saltAt = kV1SaltAt;
    if (*version == 1) {
        fields.iterations = readLittleEndian(block.substr(kVersionAt + 1, 4));
        if (fields.iterations < kLeastIterations || fields.iterations > kMostIterations) return std::nullopt;
    } else {
        fields.cost = {readLittleEndian(block.substr(kV2MemoryAt, 4)), readLittleEndian(block.substr(kV2PassesAt, 4))};
        if (!within(fields.cost) || readLittleEndian(block.substr(kV2LanesAt, 4)) != kLanes) return std::nullopt;
        saltAt = kV2SaltAt;
    }
    const std::size_t keyAt = sealedKeyAt(saltAt);
    fields.salt = block.substr(saltAt, kSaltBytes);
    fields.nonce = block.substr(saltAt + kSaltBytes, Crypto::kNonceBytes);
    fields.header = block.substr(0, keyAt);
    fields.sealedKey = block.substr(keyAt);
    return fields;
}

namespace {

std::optional<std::string> derive(Crypto& crypto, const Fields& block, std::string_view secret) {
    if (block.version == 1) return crypto.deriveKey(secret, block.salt, block.iterations, Crypto::kKeyBytes);
    return crypto.deriveArgon2id(secret, block.salt, block.cost.passes, block.cost.memoryKiB, Crypto::kKeyBytes);
}

}  // namespace

std::optional<std::string> wrap(Crypto& crypto, std::string_view dataKey, std::string_view secret, Cost cost) {
    if (!within(cost)) return std::nullopt;
    const std::optional<std::string> salt = crypto.random(kSaltBytes);
    const std::optional<std::string> nonce = crypto.random(Crypto::kNonceBytes);
    if (!salt || !nonce) return std::nullopt;
    std::string block(kMagic);
    block += '\x02';
    block += littleEndian(cost.memoryKiB);
    block += littleEndian(cost.passes);
    block += littleEndian(kLanes);
    block += *salt;
    block += *nonce;
    const Fields fields{2, 0, cost, *salt, *nonce, block, {}};
    std::optional<std::string> derived = derive(crypto, fields, secret);
    if (!derived) return std::nullopt;
    const std::optional<std::string> sealedKey = crypto.seal(*derived, *nonce, block, dataKey);
    crypto.wipe(*derived);
    if (!sealedKey) return std::nullopt;
    return block + *sealedKey;
}

std::optional<std::string> unwrap(Crypto& crypto, const Fields& block, std::string_view secret) {
    std::optional<std::string> derived = derive(crypto, block, secret);
    if (!derived) return std::nullopt;
    std::optional<std::string> key = crypto.open(*derived, block.nonce, block.header, block.sealedKey);
    crypto.wipe(*derived);
    return key;
}

}  // namespace inkmoss::key_block
