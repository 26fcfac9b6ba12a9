#pragma once
// The vault's files made by one build and opened by the other: a key block
// made on Windows opens with its password natively, an encrypted note sealed
// natively opens on Windows, a recovery code made on one opens the key on
// the other, and back (tests/cross_build.h says how the fixtures are kept and
// made anew). `vault-<build>.txt` holds blocks of the first version, made
// before version 2 and kept as they are: they must open for ever.
#include <gtest/gtest.h>

#include <string>

#include "tests/cross_build.h"
#include "vault/vault.h"

namespace inkmoss::cross_build {

inline constexpr Vault::Cost kFixtureCost = key_block::kLeastCost;

// Records "note": password, the key block as stored, a note sealed under it,
// the note's text, a recovery code, its block as stored.
inline std::vector<Record> vaultRecords(Crypto& crypto) {
    const std::pair<std::string, std::string> cases[] = {
        {"pw", "\xBD\xF1\xCC\xEC\xCF\xC2\xD3\xEA\xC1\xCB\r\n"},      // 今天下雨了
        {"\xC3\xDC \xC2\xEB", "\x94\x39\xFC\x36 and \x95\x32\x82\x36"},  // "密 码", 😀 and 𠀀
        {"x", ""},
    };
    std::vector<Record> records;
    for (const auto& [password, text] : cases) {
        const std::optional<Vault::Attempt> created = Vault::create(crypto, password, kFixtureCost);
        Vault vault(crypto, kFixtureCost);
        vault.adopt(created->key);
        const std::optional<Vault::Recovery> recovery = Vault::makeRecovery(crypto, *created->key, kFixtureCost);
        records.push_back(
            {"note", {password, created->replacement, *vault.seal(text), text, recovery->code, recovery->stored}});
    }
    return records;
}

// Opens what the file at `path` holds with `crypto`: each key block with its
// password, each note with that password and with the key of that unlock,
// and the key again with the recovery code where the record has one.
inline void expectVaultFileOpens(Crypto& crypto, const std::string& path) {
    const std::vector<Record> records = readRecords(path);
    ASSERT_FALSE(records.empty()) << path;
    for (const Record& record : records) {
        ASSERT_GE(record.fields.size(), 4u) << path;
        const auto& [password, stored, sealed, text] =
            std::tie(record.fields[0], record.fields[1], record.fields[2], record.fields[3]);
        const Vault::Attempt attempt = Vault::attempt(crypto, password, stored, kFixtureCost);
        ASSERT_EQ(attempt.outcome, Vault::Attempt::Outcome::Unlocked) << path;
        Vault vault(crypto);
        vault.adopt(attempt.key);
        const Vault::Opened opened = vault.open(sealed);
        EXPECT_EQ(opened.outcome, Vault::Opened::Outcome::Text) << path;
        EXPECT_EQ(opened.text, text) << path;
        EXPECT_EQ(Vault(crypto).open(sealed, password).text, text) << path;
        EXPECT_EQ(Vault::attempt(crypto, password + "!", stored, kFixtureCost).outcome, Vault::Attempt::Outcome::Wrong)
            << path;
        if (record.fields.size() < 6) continue;
        const Vault::Attempt recovered = Vault::recover(crypto, record.fields[4], record.fields[5], "new", kFixtureCost);
        ASSERT_EQ(recovered.outcome, Vault::Attempt::Outcome::Unlocked) << path;
        vault.adopt(recovered.key);
        EXPECT_EQ(vault.open(sealed).text, text) << path;
    }
}

// The whole check for the build called `self`, the other being `other`.
inline void checkVaultFixtures(Crypto& crypto, const std::string& self, const std::string& other) {
    const std::string own = fixturePath("vault-v2-" + self + ".txt");
    if (writing()) ASSERT_TRUE(writeRecords(own, "made by the " + self + " build", vaultRecords(crypto)));
    expectVaultFileOpens(crypto, own);
    expectVaultFileOpens(crypto, fixturePath("vault-v2-" + other + ".txt"));
    expectVaultFileOpens(crypto, fixturePath("vault-" + self + ".txt"));
    expectVaultFileOpens(crypto, fixturePath("vault-" + other + ".txt"));
}

}  // namespace inkmoss::cross_build
