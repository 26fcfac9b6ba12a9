// Input: one byte that says what the rest is, then the rest.
//   0  a key block            2  an encrypted document, opened with a key
//   1  a stored value of ZH   3  the bytes of a ZH.ini, its MM and HF values
//   4  a typed recovery code
// The primitives are a stand-in, cheap and deterministic: what is fuzzed is
// how the vault reads what it is given, never the algorithms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/profile.h"
#include "vault/base64.h"
#include "vault/key_block.h"
#include "vault/recovery_code.h"
#include "vault/vault.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

// Derivations give zeros; a seal appends a tag of zeros, and only bytes
// ending in such a tag open, so an input can reach every outcome.
class StandInCrypto : public inkmoss::Crypto {
public:
    std::optional<std::string> deriveKey(std::string_view, std::string_view salt, unsigned iterations,
                                         std::size_t length) override {
        check(iterations >= inkmoss::key_block::kLeastIterations && iterations <= inkmoss::key_block::kMostIterations);
        check(salt.size() == 16);
        return std::string(length, '\0');
    }
    std::optional<std::string> deriveArgon2id(std::string_view, std::string_view salt, unsigned passes,
                                              unsigned memoryKiB, std::size_t length) override {
        check(passes >= inkmoss::key_block::kLeastCost.passes && passes <= inkmoss::key_block::kMostCost.passes);
        check(memoryKiB >= inkmoss::key_block::kLeastCost.memoryKiB &&
              memoryKiB <= inkmoss::key_block::kMostCost.memoryKiB);
        check(salt.size() == kArgon2SaltBytes);
        return std::string(length, '\0');
    }
    std::optional<std::string> random(std::size_t length) override {
        std::string bytes(length, '\0');
        for (char& byte : bytes) byte = static_cast<char>(++counter_);
        return bytes;
    }
    std::optional<std::string> seal(std::string_view key, std::string_view nonce, std::string_view,
                                    std::string_view plain) override {
        check(key.size() == kKeyBytes && nonce.size() == kNonceBytes);
        return std::string(plain) + std::string(kTagBytes, '\0');
    }
    std::optional<std::string> open(std::string_view key, std::string_view nonce, std::string_view,
                                    std::string_view sealed) override {
        check(key.size() == kKeyBytes && nonce.size() == kNonceBytes);
        if (sealed.size() < kTagBytes || sealed.substr(sealed.size() - kTagBytes) != std::string(kTagBytes, '\0'))
            return std::nullopt;
        return std::string(sealed.substr(0, sealed.size() - kTagBytes));
    }
    void wipe(std::span<char> bytes) override {
        for (char& byte : bytes) byte = 0;
    }
    using Crypto::wipe;

private:
    unsigned counter_ = 0;
};

constexpr inkmoss::Vault::Cost kCost = inkmoss::key_block::kLeastCost;

void readBlock(std::string_view bytes) {
    const std::optional<inkmoss::key_block::Fields> fields = inkmoss::key_block::parse(bytes);
    if (!fields) return;
    check(bytes.size() == inkmoss::key_block::sizeOf(fields->version));
    check(fields->header.size() + fields->sealedKey.size() == bytes.size());
    check(fields->salt.size() == 16 && fields->nonce.size() == inkmoss::Crypto::kNonceBytes);
}

void readStored(StandInCrypto& crypto, std::string_view stored) {
    const inkmoss::Vault::Attempt attempt = inkmoss::Vault::attempt(crypto, "pw", stored, kCost);
    const bool block = inkmoss::Vault::isKeyBlock(stored);
    // A stored key block is never taken for a password kept in plain text.
    if (block) check(!attempt.plain);
    if (attempt.outcome == inkmoss::Vault::Attempt::Outcome::Damaged) check(block && !attempt.key);
    if (attempt.outcome == inkmoss::Vault::Attempt::Outcome::Unlocked) {
        check(attempt.key != nullptr);
        if (!attempt.replacement.empty()) check(inkmoss::Vault::isKeyBlock(attempt.replacement));
    }
    inkmoss::Vault::change(crypto, "pw", stored, "new", kCost);
    inkmoss::Vault::recover(crypto, std::string(40, 'A'), stored, "new", kCost);
}

void readDocument(StandInCrypto& crypto, std::string_view bytes) {
    inkmoss::Vault vault(crypto, kCost);
    vault.adopt(inkmoss::Vault::create(crypto, "pw", kCost)->key);
    const inkmoss::Vault::Opened opened = vault.open(bytes);
    using Outcome = inkmoss::Vault::Opened::Outcome;
    // Only a document that begins exactly with the mark opens; anything
    // else that looks like one is damaged.
    if (opened.outcome != Outcome::Damaged) check(inkmoss::Vault::isSealed(bytes));
    if (inkmoss::Vault::isSealed(bytes)) check(inkmoss::Vault::looksSealed(bytes, ""));
    const inkmoss::Vault::Opened withPassword = vault.open(bytes, "pw");
    check((withPassword.outcome == Outcome::Damaged) == (opened.outcome == Outcome::Damaged));
    vault.opener()(bytes);
    vault.olderBlockTeller()(bytes);
    vault.lock();
    check(vault.open(bytes).outcome == (opened.outcome == Outcome::Damaged ? Outcome::Damaged : Outcome::OtherPassword));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    StandInCrypto crypto;
    switch (data[0] % 5) {
        case 0: readBlock(rest); break;
        case 1: readStored(crypto, rest); break;
        case 2: readDocument(crypto, rest); break;
        case 3:
            readStored(crypto, inkmoss::profileRead(rest, "ZH", "MM"));
            readStored(crypto, inkmoss::profileRead(rest, "ZH", "HF"));
            break;
        default: {
            const std::optional<std::string> symbols = inkmoss::recovery_code::normalise(rest);
            if (symbols) check(symbols->size() == 40 && inkmoss::recovery_code::normalise(*symbols) == symbols);
            break;
        }
    }
    return 0;
}
