#pragma once
// Keys derived and texts sealed by one platform's crypto service, written
// down for the other to check (see cross_build.h): random passwords, salts,
// keys and nonces of that platform, texts of the lengths where block
// handling differs, with and without associated data.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "app/crypto.h"
#include "tests/cross_build.h"

namespace inkmoss::cross_build {

inline std::vector<Record> makeCryptoRecords(Crypto& crypto) {
    auto random = [&](std::size_t size) { return crypto.random(size).value_or(""); };
    std::vector<Record> records;
    for (const unsigned iterations : {1u, 1000u, 4097u}) {
        const std::string password = random(iterations % 40), salt = random(16);
        const std::string count = std::to_string(iterations);
        records.push_back({"derive", {count, password, salt, crypto.deriveKey(password, salt, iterations, 32).value_or("")}});
    }
    const std::size_t lengths[][2] = {{0, 0}, {0, 20}, {1, 0}, {15, 16}, {16, 0}, {17, 33}, {64, 20}, {1000, 0}, {4099, 47}};
    for (const auto [plainLength, associatedLength] : lengths) {
        const std::string key = random(Crypto::kKeyBytes), nonce = random(Crypto::kNonceBytes);
        const std::string associated = random(associatedLength), plain = random(plainLength);
        records.push_back({"seal", {key, nonce, associated, plain, crypto.seal(key, nonce, associated, plain).value_or("")}});
    }
    return records;
}

// Every record made elsewhere gives the same bytes here, both ways.
inline void expectCryptoRecordsHold(Crypto& crypto, const std::vector<Record>& records) {
    ASSERT_EQ(records.size(), 12u) << "the file is there and whole";
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1) + ", " + records[i].kind);
        const auto& f = records[i].fields;
        if (records[i].kind == "derive") {
            ASSERT_EQ(f.size(), 4u);
            EXPECT_EQ(crypto.deriveKey(f[1], f[2], static_cast<unsigned>(std::stoul(f[0])), f[3].size()), f[3]);
        } else {
            ASSERT_EQ(records[i].kind, "seal");
            ASSERT_EQ(f.size(), 5u);
            EXPECT_EQ(crypto.open(f[0], f[1], f[2], f[4]), f[3]);
            EXPECT_EQ(crypto.seal(f[0], f[1], f[2], f[3]), f[4]);
        }
    }
}

}  // namespace inkmoss::cross_build
