#pragma once
// The vault's files made by one build and opened by the other: a key block
// made on Windows opens with its password natively, an encrypted note sealed
// natively opens on Windows, and back (tests/cross_build.h says how the
// fixtures are kept and made anew).
#include <gtest/gtest.h>

#include <string>

#include "tests/cross_build.h"
#include "vault/vault.h"

namespace inkmoss::cross_build {

inline constexpr unsigned kFixtureIterations = 1000;

// Records "note": password, the key block as stored, a note sealed under it,
// the note's text.
inline std::vector<Record> vaultRecords(Crypto& crypto) {
    const std::pair<std::string, std::string> cases[] = {
        {"pw", "\xBD\xF1\xCC\xEC\xCF\xC2\xD3\xEA\xC1\xCB\r\n"},      // 今天下雨了
        {"\xC3\xDC \xC2\xEB", "\x94\x39\xFC\x36 and \x95\x32\x82\x36"},  // "密 码", 😀 and 𠀀
        {"x", ""},
    };
    std::vector<Record> records;
    for (const auto& [password, text] : cases) {
        const std::optional<Vault::Attempt> created = Vault::create(crypto, password, kFixtureIterations);
        Vault vault(crypto, kFixtureIterations);
        vault.adopt(created->key);
        records.push_back({"note", {password, created->replacement, *vault.seal(text), text}});
    }
    return records;
}

// Opens what the file at `path` holds with `crypto`: each key block with its
// password, each note with that password and with the key of that unlock.
inline void expectVaultFileOpens(Crypto& crypto, const std::string& path) {
    const std::vector<Record> records = readRecords(path);
    ASSERT_FALSE(records.empty()) << path;
    for (const Record& record : records) {
        ASSERT_EQ(record.fields.size(), 4u) << path;
        const auto& [password, stored, sealed, text] =
            std::tie(record.fields[0], record.fields[1], record.fields[2], record.fields[3]);
        const Vault::Attempt attempt = Vault::attempt(crypto, password, stored, kFixtureIterations);
        ASSERT_EQ(attempt.outcome, Vault::Attempt::Outcome::Unlocked) << path;
        Vault vault(crypto);
        vault.adopt(attempt.key);
        const Vault::Opened opened = vault.open(sealed);
        EXPECT_EQ(opened.outcome, Vault::Opened::Outcome::Text) << path;
        EXPECT_EQ(opened.text, text) << path;
        EXPECT_EQ(Vault(crypto).open(sealed, password).text, text) << path;
        EXPECT_EQ(Vault::attempt(crypto, password + "!", stored, kFixtureIterations).outcome,
                  Vault::Attempt::Outcome::Wrong)
            << path;
    }
}

// The whole check for the build called `self`, the other being `other`.
inline void checkVaultFixtures(Crypto& crypto, const std::string& self, const std::string& other) {
    const std::string own = fixturePath("vault-" + self + ".txt");
    if (writing()) ASSERT_TRUE(writeRecords(own, "made by the " + self + " build", vaultRecords(crypto)));
    expectVaultFileOpens(crypto, own);
    expectVaultFileOpens(crypto, fixturePath("vault-" + other + ".txt"));
}

}  // namespace inkmoss::cross_build
