/*
 * Holds every crypto service implementation to one contract as a gtest typed test suite. The suite
 * is declared parameterised, each test is written against `this->crypto`, and all tests are
 * registered at the end, so a platform suite can instantiate the contract with its own type. The
 * tests compare key derivation (PBKDF2 and Argon2id) and sealing against the known-answer tables
 * of crypto_vectors.h. They also check refusals of bad sizes and parameters, tag failure on any
 * single change, a 10 MiB round trip, random and wipe behaviour, and concurrent calls. Each test
 * gets a fresh, default-constructed service.
 */
#pragma once
// What every implementation of the crypto service must do, run over each
// platform's own: a suite instantiates CryptoContract with its type, e.g.
//   INSTANTIATE_TYPED_TEST_SUITE_P(Cng, CryptoContract, ::testing::Types<CngCrypto>);
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/crypto.h"
#include "tests/crypto_vectors.h"

namespace inkmoss {

// The fixture holds one service per test. Tests reach it through `this->` because it is a member
// of a dependent base in a template.
template <typename Implementation>
class CryptoContract : public ::testing::Test {
protected:
    Implementation crypto;
};

// Must come before the TYPED_TEST_P definitions that use the suite name.
TYPED_TEST_SUITE_P(CryptoContract);

// For every row, asks for as many key bytes as the expected hex holds, and compares in hex so that
// a mismatch prints readably.
TYPED_TEST_P(CryptoContract, DerivesThePublishedKeys) {
    for (const auto& vector : vectors::kDerivations) {
        SCOPED_TRACE(vector.source);
        // Decoding the expected key gives the length to ask for: 64 hex digits give 32 bytes, 80
        // give 40.
        const std::string expected = vectors::fromHex(vector.key);
        const auto key = this->crypto.deriveKey(vector.password, vector.salt, vector.iterations, expected.size());
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(vectors::toHex(*key), vector.key);
    }
}

TYPED_TEST_P(CryptoContract, DerivesThePublishedArgon2idKeys) {
    for (const auto& vector : vectors::kArgon2Derivations) {
        SCOPED_TRACE(vector.source);
        const std::string expected = vectors::fromHex(vector.key);
        // Unlike the PBKDF2 table, this table's password and salt are hex text, so they are
        // decoded before the call.
        const auto key = this->crypto.deriveArgon2id(vectors::fromHex(vector.password), vectors::fromHex(vector.salt),
                                                     vector.passes, vector.memoryKiB, expected.size());
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(vectors::toHex(*key), vector.key);
    }
}

// What Argon2id cannot take is refused, never passed on to be read otherwise.
TYPED_TEST_P(CryptoContract, Argon2idRefusesParametersOutOfRange) {
    // A salt of kArgon2SaltBytes bytes. The labels below show that this is 16: `substr(1)` is
    // called 15 bytes, and adding one byte makes 17.
    const std::string salt(Crypto::kArgon2SaltBytes, 's');
    const struct {
        const char* what;
        std::string salt;
        unsigned passes, memoryKiB;
        std::size_t length;
    } cases[] = {
        {"a salt of 15 bytes", salt.substr(1), 1, 8, 32},
        {"a salt of 17 bytes", salt + 's', 1, 8, 32},
        {"no passes", salt, 0, 8, 32},
        {"7 KiB", salt, 1, 7, 32},
        {"15 bytes of key", salt, 1, 8, 15},
    };
    // Each case moves one parameter just below, or past, the least accepted values, and each must
    // give nothing rather than a key.
    for (const auto& c : cases)
        EXPECT_EQ(this->crypto.deriveArgon2id("pw", c.salt, c.passes, c.memoryKiB, c.length), std::nullopt) << c.what;
    // A 16-byte salt, 1 pass, 8 KiB and a 16-byte key are accepted together, which pins the bounds
    // at exactly those values.
    EXPECT_TRUE(this->crypto.deriveArgon2id("pw", salt, 1, 8, 16).has_value()) << "the least of each";
}

TYPED_TEST_P(CryptoContract, NoIterationsDeriveNothing) {
    // Zero iterations must yield an empty result, not a key.
    EXPECT_EQ(this->crypto.deriveKey("passwd", "salt", 0, 32), std::nullopt);
}

TYPED_TEST_P(CryptoContract, SealsAndOpensThePublishedVectors) {
    for (const auto& vector : vectors::kSealings) {
        SCOPED_TRACE(vector.source);
        const std::string key = vectors::fromHex(vector.key), nonce = vectors::fromHex(vector.nonce),
                          associated = vectors::fromHex(vector.associated), plain = vectors::fromHex(vector.plain);
        // The sealed hex must match the table exactly, cipher text then tag, and opening it must
        // give the plain text back.
        const auto sealed = this->crypto.seal(key, nonce, associated, plain);
        ASSERT_TRUE(sealed.has_value());
        EXPECT_EQ(vectors::toHex(*sealed), vector.sealed);
        EXPECT_EQ(this->crypto.open(key, nonce, associated, vectors::fromHex(vector.sealed)), plain);
    }
}

// Each case changes one thing of the published test case 16 and must not
// open: the tag covers the key, the nonce, every byte of the cipher text and
// of the associated data, and itself.
TYPED_TEST_P(CryptoContract, AnyChangeFailsTheTag) {
    // The row with associated data and a 60-byte plain text, so its sealed bytes are 60 cipher
    // bytes followed by a 16-byte tag.
    const auto& vector = vectors::kSealings[3];
    const std::string key = vectors::fromHex(vector.key), nonce = vectors::fromHex(vector.nonce),
                      associated = vectors::fromHex(vector.associated), sealed = vectors::fromHex(vector.sealed);
    // Takes its argument by value and toggles the lowest bit of one byte, leaving the original
    // untouched.
    auto flipped = [](std::string bytes, std::size_t at) {
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        return bytes;
    };
    // With 76 sealed bytes, `size() - 17` is 59, the last cipher byte, and `size() - 16` is 60,
    // the first tag byte. Key byte 31 and nonce byte 11 are the last of a 32-byte key and a
    // 12-byte nonce. `the tag alone` drops every cipher byte but keeps a well-formed tag.
    const struct {
        const char* change;
        std::string key, nonce, associated, sealed;
    } cases[] = {
        {"first byte of the cipher text", key, nonce, associated, flipped(sealed, 0)},
        {"last byte of the cipher text", key, nonce, associated, flipped(sealed, sealed.size() - 17)},
        {"first byte of the tag", key, nonce, associated, flipped(sealed, sealed.size() - 16)},
        {"last byte of the tag", key, nonce, associated, flipped(sealed, sealed.size() - 1)},
        {"a byte of the associated data", key, nonce, flipped(associated, 7), sealed},
        {"no associated data", key, nonce, "", sealed},
        {"a byte more of associated data", key, nonce, associated + '\0', sealed},
        {"the cipher text a byte short", key, nonce, associated, sealed.substr(1)},
        {"a byte appended", key, nonce, associated, sealed + '\0'},
        {"another key", flipped(key, 31), nonce, associated, sealed},
        {"another nonce", key, flipped(nonce, 11), associated, sealed},
        {"the tag alone", key, nonce, associated, sealed.substr(sealed.size() - 16)},
    };
    for (const auto& tampered : cases) {
        SCOPED_TRACE(tampered.change);
        EXPECT_EQ(this->crypto.open(tampered.key, tampered.nonce, tampered.associated, tampered.sealed),
                  std::nullopt);
    }
    // The unchanged row must open, so each failure above comes from its one change.
    EXPECT_TRUE(this->crypto.open(key, nonce, associated, sealed).has_value()) << "the case itself opens";
}

TYPED_TEST_P(CryptoContract, KeysAndNoncesOfOtherSizesAreRefused) {
    const std::string key(32, 'k'), nonce(12, 'n');
    // A real seal with valid sizes, so the open calls below can fail only because of the size
    // being tried.
    const auto sealed = this->crypto.seal(key, nonce, "", "plain");
    ASSERT_TRUE(sealed.has_value());
    // 16 and 24 are refused as well, so a service may not quietly switch to another key length.
    for (const std::size_t size : {0, 16, 24, 31, 33, 64}) {
        SCOPED_TRACE("a key of " + std::to_string(size) + " bytes");
        const std::string other(size, 'k');
        EXPECT_EQ(this->crypto.seal(other, nonce, "", "plain"), std::nullopt);
        EXPECT_EQ(this->crypto.open(other, nonce, "", *sealed), std::nullopt);
    }
    for (const std::size_t size : {0, 8, 11, 13, 16}) {
        SCOPED_TRACE("a nonce of " + std::to_string(size) + " bytes");
        const std::string other(size, 'n');
        EXPECT_EQ(this->crypto.seal(key, other, "", "plain"), std::nullopt);
        EXPECT_EQ(this->crypto.open(key, other, "", *sealed), std::nullopt);
    }
    // Fewer than 16 bytes cannot hold a tag, and open must refuse them without reading past the
    // input.
    for (const std::size_t size : {0, 1, 15}) {
        SCOPED_TRACE("sealed bytes shorter than a tag: " + std::to_string(size));
        EXPECT_EQ(this->crypto.open(key, nonce, "", std::string(size, 's')), std::nullopt);
    }
}

// A large note and its header in one seal, at a length no block size divides.
TYPED_TEST_P(CryptoContract, LargeTextsRoundTrip) {
    const auto key = this->crypto.random(Crypto::kKeyBytes), nonce = this->crypto.random(Crypto::kNonceBytes);
    ASSERT_TRUE(key && nonce);
    // (10 << 20) + 7 = 10,485,767 bytes, which leaves a remainder of 7 when divided by 16.
    std::string plain((10 << 20) + 7, '\0');
    // The pattern varies within each 4096-byte span and shifts between spans: at i = 4096,
    // 4096*131 + 1 = 536,577, which is 1 modulo 256, where i = 0 gave 0.
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(i * 131 + (i >> 12));
    const std::string associated(300, 'h');

    auto sealed = this->crypto.seal(*key, *nonce, associated, plain);
    ASSERT_TRUE(sealed.has_value());
    // Sealing adds exactly the tag and no padding.
    ASSERT_EQ(sealed->size(), plain.size() + Crypto::kTagBytes);
    // The first 4096 bytes differ from the plain text, so the text was enciphered, not copied.
    EXPECT_NE(sealed->substr(0, 4096), plain.substr(0, 4096));
    // Comparing with == inside EXPECT_TRUE keeps gtest from printing both 10 MiB strings if the
    // check fails.
    EXPECT_TRUE(this->crypto.open(*key, *nonce, associated, *sealed) == plain);
    (*sealed)[plain.size() / 2] ^= 0x40;
    EXPECT_EQ(this->crypto.open(*key, *nonce, associated, *sealed), std::nullopt) << "a byte in the middle";
}

TYPED_TEST_P(CryptoContract, RandomGivesFreshBytesOfTheAskedLength) {
    // Includes 0, which must give an empty string rather than nothing.
    for (const std::size_t size : {0, 1, 12, 16, 32, 1000}) {
        SCOPED_TRACE(size);
        const auto bytes = this->crypto.random(size);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(bytes->size(), size);
    }
    std::set<std::string> draws;
    // A failed draw becomes "" and counts once, so failures also shrink the set below 20.
    for (int draw = 0; draw < 20; ++draw) draws.insert(this->crypto.random(16).value_or(""));
    EXPECT_EQ(draws.size(), 20u) << "no two 16-byte draws alike";

    // 8192 bytes leave a given byte value out with odds of 1 in 10^13.
    const auto many = this->crypto.random(8192);
    ASSERT_TRUE(many.has_value());
    // A set of char has at most 256 members, so 256 means every byte value appeared at least once.
    EXPECT_EQ(std::set<char>(many->begin(), many->end()).size(), 256u) << "every byte value comes up";
}

TYPED_TEST_P(CryptoContract, WipeLeavesZeros) {
    std::string secret = "correct horse battery staple";
    // Zeroes every byte and keeps the length: 28 characters become 28 zero bytes.
    this->crypto.wipe(secret);
    EXPECT_EQ(secret, std::string(28, '\0'));
    std::array<char, 5> buffer{'a', 'b', 'c', 'd', 'e'};
    // Only the span's bytes are cleared: `subspan(1, 3)` covers indices 1 to 3, so `a` and `e`
    // stay.
    this->crypto.wipe(std::span<char>(buffer).subspan(1, 3));
    EXPECT_EQ(buffer, (std::array<char, 5>{'a', '\0', '\0', '\0', 'e'}));
}

// Threads race to the first call of a fresh service, as a worker deriving a
// key may while the user-interface thread seals a draft.
TYPED_TEST_P(CryptoContract, ThreadsShareOneService) {
    // One row from each table. Every thread must reach the same known answers, so a race in
    // setting up the service shows as a wrong value.
    const auto& derivation = vectors::kDerivations[4];
    const auto& argon2 = vectors::kArgon2Derivations[6];
    const auto& sealing = vectors::kSealings[3];
    constexpr int kThreads = 6;
    // Each thread writes only its own slot, and the slots are read after the joins, so the threads
    // share only the service.
    std::vector<std::string> derived(kThreads), stretched(kThreads), sealed(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            // Five rounds each, so the calls keep overlapping after the first one.
            for (int round = 0; round < 5; ++round) {
                derived[i] = this->crypto.deriveKey(derivation.password, derivation.salt, derivation.iterations, 32)
                                 .value_or("failed");
                sealed[i] = this->crypto
                                .seal(vectors::fromHex(sealing.key), vectors::fromHex(sealing.nonce),
                                      vectors::fromHex(sealing.associated), vectors::fromHex(sealing.plain))
                                .value_or("failed");
                stretched[i] = this->crypto
                                   .deriveArgon2id(vectors::fromHex(argon2.password), vectors::fromHex(argon2.salt),
                                                   argon2.passes, argon2.memoryKiB, std::string_view(argon2.key).size() / 2)
                                   .value_or("failed");
            }
        });
    // Every thread is joined before the results are read.
    for (auto& thread : threads) thread.join();
    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vectors::toHex(derived[i]), derivation.key);
        EXPECT_EQ(vectors::toHex(stretched[i]), argon2.key);
        EXPECT_EQ(vectors::toHex(sealed[i]), sealing.sealed);
    }
}

// Every TYPED_TEST_P above must be named here for the suite to be instantiable, and this list must
// come after all of their definitions.
REGISTER_TYPED_TEST_SUITE_P(CryptoContract, DerivesThePublishedKeys, DerivesThePublishedArgon2idKeys,
                            Argon2idRefusesParametersOutOfRange, NoIterationsDeriveNothing,
                            SealsAndOpensThePublishedVectors, AnyChangeFailsTheTag, KeysAndNoncesOfOtherSizesAreRefused,
                            LargeTextsRoundTrip, RandomGivesFreshBytesOfTheAskedLength, WipeLeavesZeros,
                            ThreadsShareOneService);

}  // namespace inkmoss
