#include <gtest/gtest.h>

#include <string>

#include "platform/headless/openssl_crypto.h"
#include "vault/base64.h"
#include "vault/vault.h"

namespace inkmoss {
namespace {

// Enough to exercise the derivation; the real count is tested once below.
constexpr unsigned kFew = 1000;

TEST(Base64, EncodesAndDecodesThePublishedVectors) {
    // RFC 4648, section 10.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(base64::encode(bytes), text);
        EXPECT_EQ(base64::decode(text), bytes);
    }
    const std::string every = [] {
        std::string all;
        for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
        return all;
    }();
    EXPECT_EQ(base64::decode(base64::encode(every)), every);
}

TEST(Base64, RefusesWhatIsNotExactlyAnEncoding) {
    for (const char* text : {"Zg=", "Zg", "Z===", "Zh==", "Zm9=", "Zm 9v", "Zm9v\r\n", "=Zm9", "Zg==Zg==", "Zm-v", "密码"})
        EXPECT_FALSE(base64::decode(text)) << text;
}

class VaultTest : public ::testing::Test {
protected:
    Vault::Attempt registered(std::string_view password, unsigned iterations = kFew) {
        std::optional<Vault::Attempt> created = Vault::create(crypto, password, iterations);
        EXPECT_TRUE(created);
        return created ? *created : Vault::Attempt{};
    }
    // The stored value with one byte of its block changed.
    static std::string changed(const std::string& stored, std::size_t at) {
        std::string block = *base64::decode(stored);
        block[at] = static_cast<char>(block[at] ^ 0x01);
        return base64::encode(block);
    }

    OpenSslCrypto crypto;
};

TEST_F(VaultTest, TheRightPasswordOpensTheStoredBlockAndNoOtherDoes) {
    const Vault::Attempt created = registered("月光 and 🌙");
    EXPECT_TRUE(Vault::isKeyBlock(created.replacement));
    EXPECT_EQ(created.replacement.find("月光"), std::string::npos);

    const Vault::Attempt right = Vault::attempt(crypto, "月光 and 🌙", created.replacement, kFew);
    EXPECT_EQ(right.outcome, Vault::Attempt::Outcome::Unlocked);
    EXPECT_FALSE(right.plain);
    for (const char* wrong : {"", "月光 and", "月光 and 🌙 ", "月光 AND 🌙"})
        EXPECT_EQ(Vault::attempt(crypto, wrong, created.replacement, kFew).outcome, Vault::Attempt::Outcome::Wrong)
            << wrong;
}

TEST_F(VaultTest, EveryChangedByteOfTheBlockRefusesTheRightPassword) {
    const std::string stored = registered("pw").replacement;
    const std::size_t size = base64::decode(stored)->size();
    for (std::size_t at = 0; at < size; ++at)
        EXPECT_EQ(Vault::attempt(crypto, "pw", changed(stored, at), kFew).outcome, Vault::Attempt::Outcome::Wrong)
            << "byte " << at;
}

TEST_F(VaultTest, TwoRegistrationsOfOnePasswordShareNothing) {
    const std::string first = registered("pw").replacement;
    const std::string second = registered("pw").replacement;
    EXPECT_NE(first, second);
    // The salt and the key are random: no two blocks agree past the count.
    EXPECT_NE(base64::decode(first)->substr(9, 16), base64::decode(second)->substr(9, 16));
}

TEST_F(VaultTest, ANewBlockKeepsItsIterationsAndTheDefaultIsAtLeast600000) {
    EXPECT_GE(Vault::kIterations, 600000u);
    const std::string block = *base64::decode(registered("pw", Vault::kIterations).replacement);
    const unsigned stored = static_cast<unsigned char>(block[5]) | static_cast<unsigned char>(block[6]) << 8 |
                            static_cast<unsigned char>(block[7]) << 16 | static_cast<unsigned>(block[8]) << 24;
    EXPECT_EQ(stored, Vault::kIterations);
    // Read back with its own count, whatever the reader would use for a new one.
    EXPECT_EQ(Vault::attempt(crypto, "pw", base64::encode(block), kFew).outcome, Vault::Attempt::Outcome::Unlocked);
}

TEST_F(VaultTest, ABlockOfAnotherVersionOrAnAbsurdCountUnlocksNothingAndIsNeverTakenForAPassword) {
    const std::string stored = registered("pw").replacement;
    std::string block = *base64::decode(stored);
    std::string newer = block;
    newer[4] = 2;
    EXPECT_TRUE(Vault::isKeyBlock(base64::encode(newer)));
    EXPECT_EQ(Vault::attempt(crypto, "pw", base64::encode(newer), kFew).outcome, Vault::Attempt::Outcome::Wrong);
    // Typing the stored text itself is no way in either.
    EXPECT_EQ(Vault::attempt(crypto, base64::encode(newer), base64::encode(newer), kFew).outcome,
              Vault::Attempt::Outcome::Wrong);
    std::string planted = block;
    planted[8] = static_cast<char>(0x7F);  // some two billion iterations
    EXPECT_EQ(Vault::attempt(crypto, "pw", base64::encode(planted), kFew).outcome, Vault::Attempt::Outcome::Wrong);
}

TEST_F(VaultTest, APlainPasswordUnlocksByteForByteAndComesWithTheBlockThatReplacesIt) {
    struct Case {
        std::string stored, typed;
        bool unlocks;
    };
    const Case cases[] = {
        {"pw", "pw", true},
        {"pw", "PW", false},
        {"pw", "pw ", false},
        {"\xC3\xDC\xC2\xEB", "\xC3\xDC\xC2\xEB", true},  // 密码 in GBK
        {"Zm9v", "Zm9v", true},  // Base64 of no block is still a password
        {"", "x", false},
    };
    for (const Case& c : cases) {
        const Vault::Attempt attempt = Vault::attempt(crypto, c.typed, c.stored, kFew);
        EXPECT_EQ(attempt.outcome == Vault::Attempt::Outcome::Unlocked, c.unlocks) << c.stored;
        if (!c.unlocks) continue;
        EXPECT_TRUE(attempt.plain);
        ASSERT_TRUE(Vault::isKeyBlock(attempt.replacement));
        EXPECT_EQ(Vault::attempt(crypto, c.typed, attempt.replacement, kFew).outcome,
                  Vault::Attempt::Outcome::Unlocked);
    }
}

class VaultDocuments : public VaultTest {
protected:
    VaultDocuments() : vault(crypto, kFew) { vault.adopt(registered("pw").key); }
    Vault vault;
};

TEST_F(VaultDocuments, ASealedTextOpensWithTheKeyOfThisUnlock) {
    const std::string texts[] = {"", "今天", std::string("\x95\x32\x82\x36", 4), std::string(1 << 20, 'a')};
    for (const std::string& text : texts) {
        const std::optional<std::string> sealed = vault.seal(text);
        ASSERT_TRUE(sealed);
        EXPECT_TRUE(Vault::isSealed(*sealed));
        if (text.size() >= 4) {
            EXPECT_EQ(sealed->find(text), std::string::npos);
        }
        const Vault::Opened opened = vault.open(*sealed);
        EXPECT_EQ(opened.outcome, Vault::Opened::Outcome::Text);
        EXPECT_EQ(opened.text, text);
    }
    // A fresh nonce each time: the same words never give the same bytes.
    EXPECT_NE(vault.seal("今天"), vault.seal("今天"));
}

TEST_F(VaultDocuments, AChangedByteAnywhereIsRefusedNotTakenForAnotherPassword) {
    const std::string sealed = *vault.seal("今天下雨");
    for (std::size_t at = 0; at < sealed.size(); ++at) {
        std::string changed = sealed;
        // The lowest bit: a changed iteration count stays one quick to derive.
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        const Vault::Opened opened = vault.open(changed);
        // A change inside the key block makes it another block, whose
        // password is then asked for; that password still refuses it.
        if (opened.outcome == Vault::Opened::Outcome::OtherPassword)
            EXPECT_EQ(vault.open(changed, "pw").outcome, Vault::Opened::Outcome::Refused) << "byte " << at;
        else
            EXPECT_EQ(opened.outcome, Vault::Opened::Outcome::Refused) << "byte " << at;
    }
    for (std::size_t size : {std::size_t{0}, std::size_t{8}, std::size_t{105}, sealed.size() - 1})
        EXPECT_EQ(vault.open(sealed.substr(0, size)).outcome, Vault::Opened::Outcome::Refused) << size;
}

TEST_F(VaultDocuments, ANoteOfAnotherPasswordOpensWithThatPasswordOnly) {
    Vault elsewhere(crypto, kFew);
    elsewhere.adopt(registered("另一个").key);
    const std::string sealed = *elsewhere.seal("别处写的");

    EXPECT_EQ(vault.open(sealed).outcome, Vault::Opened::Outcome::OtherPassword);
    EXPECT_EQ(vault.open(sealed, "pw").outcome, Vault::Opened::Outcome::Refused);
    const Vault::Opened opened = vault.open(sealed, "另一个");
    EXPECT_EQ(opened.outcome, Vault::Opened::Outcome::Text);
    EXPECT_EQ(opened.text, "别处写的");
}

// The journal reads encrypted notes on a worker, through an opener.
TEST_F(VaultDocuments, AnOpenerGivesTheTextOfThisUnlocksNotesAndNothingElse) {
    Vault elsewhere(crypto, kFew);
    elsewhere.adopt(registered("另一个").key);
    std::string changed = *vault.seal("今天");
    changed.back() = static_cast<char>(changed.back() ^ 0x01);
    const std::string mine = *vault.seal("今天");
    const auto open = vault.opener();
    EXPECT_EQ(open(mine), "今天");
    EXPECT_EQ(open(*elsewhere.seal("别处")), std::nullopt) << "another password";
    EXPECT_EQ(open(changed), std::nullopt) << "a changed byte";
    EXPECT_EQ(open("今天"), std::nullopt) << "no encrypted note at all";
    vault.lock();
    EXPECT_EQ(vault.opener()(mine), std::nullopt) << "locked: nothing opens";
    EXPECT_EQ(open(mine), "今天") << "a read handed to a worker before the lock still finishes";
}

TEST_F(VaultDocuments, ALockedVaultSealsNothingAndAsksForThePassword) {
    const std::string sealed = *vault.seal("x");
    auto sealer = vault.sealer();
    vault.lock();
    EXPECT_FALSE(vault.unlocked());
    EXPECT_FALSE(vault.seal("x"));
    EXPECT_EQ(vault.open(sealed).outcome, Vault::Opened::Outcome::OtherPassword);
    EXPECT_EQ(vault.open(sealed, "pw").text, "x");
    // A write handed to a worker before the lock still finishes sealed.
    const std::optional<std::string> late = sealer("late");
    ASSERT_TRUE(late);
    EXPECT_EQ(vault.open(*late, "pw").text, "late");
}

}  // namespace
}  // namespace inkmoss
