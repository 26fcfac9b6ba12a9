/*
 * Tests the vault: Base64 as used for stored key blocks, key blocks made, unlocked, rewrapped,
 * changed and recovered, recovery codes, the weak-password rule, and documents sealed and opened
 * with the key of an unlock. CountingCrypto counts key derivations and refuses any past the caps,
 * so a test can require that a damaged block or document is answered without deriving. VaultTest
 * makes blocks at the cheap cost and flips single bits in them, and VaultDocuments adds a vault
 * holding the key of password pw. The offsets used read a key block as a four-byte mark, version
 * at 4, memory at 5, passes at 9, lanes at 13 and salt from 17.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

#include "platform/headless/openssl_crypto.h"
#include "vault/base64.h"
#include "tests/vault_blocks.h"
#include "vault/recovery_code.h"
#include "vault/vault.h"

namespace inkmoss {
namespace {

// Enough to exercise the derivation; the real cost is tested once below.
constexpr Vault::Cost kCheap = key_block::kLeastCost;

TEST(Base64, EncodesAndDecodesThePublishedVectors) {
    // RFC 4648, section 10.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    // Each pair is checked both ways, the empty string included; then all 256 byte values in one
    // string must survive a round trip.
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
    // Only the exact form decodes: padding must complete a group of four, the unused bits of the
    // last group must be zero (Zh== and Zm9= leave some set), and spaces, line breaks, padding in
    // the middle, - and non-ASCII bytes are refused.
    for (const char* text : {"Zg=", "Zg", "Z===", "Zh==", "Zm9=", "Zm 9v", "Zm9v\r\n", "=Zm9", "Zg==Zg==", "Zm-v", "密码"})
        EXPECT_FALSE(base64::decode(text)) << text;
}

// The platform's primitives, with every derivation counted, and any asked
// for past the caps refused at once: a test of the caps fails instead of
// deriving for hours when they are gone.
class CountingCrypto : public OpenSslCrypto {
public:
    std::optional<std::string> deriveKey(std::string_view password, std::string_view salt, unsigned iterations,
                                         std::size_t length) override {
        // The count is raised before the cap check, so a refused derivation still counts.
        ++derivations;
        if (iterations > key_block::kMostIterations) return std::nullopt;
        return OpenSslCrypto::deriveKey(password, salt, iterations, length);
    }
    std::optional<std::string> deriveArgon2id(std::string_view password, std::string_view salt, unsigned passes,
                                              unsigned memoryKiB, std::size_t length) override {
        ++derivations;
        // Memory or passes above kMostCost likewise fail at once instead of running.
        if (memoryKiB > key_block::kMostCost.memoryKiB || passes > key_block::kMostCost.passes) return std::nullopt;
        return OpenSslCrypto::deriveArgon2id(password, salt, passes, memoryKiB, length);
    }
    int derivations = 0;
};

class VaultTest : public ::testing::Test {
protected:
    // A failed create records a test failure and returns an empty Attempt so the test can go on.
    Vault::Attempt registered(std::string_view password, Vault::Cost cost = kCheap) {
        std::optional<Vault::Attempt> created = Vault::create(crypto, password, cost);
        EXPECT_TRUE(created);
        return created ? *created : Vault::Attempt{};
    }
    // The stored value with one byte of its block changed.
    static std::string changed(const std::string& stored, std::size_t at) {
        // Flips the lowest bit of byte at of the decoded block and encodes it again; stored must
        // be valid Base64 and at must lie within the block.
        std::string block = *base64::decode(stored);
        block[at] = static_cast<char>(block[at] ^ 0x01);
        return base64::encode(block);
    }
    // 0 stands for bytes whose version cannot be read.
    static int versionOf(const std::string& stored) { return key_block::versionOf(*base64::decode(stored)).value_or(0); }

    CountingCrypto crypto;
};

using Outcome = Vault::Attempt::Outcome;

TEST_F(VaultTest, TheRightPasswordOpensTheStoredBlockAndNoOtherDoes) {
    const std::string password = "月光 and 🌙, a password longer than the block's salt";
    const Vault::Attempt created = registered(password);
    EXPECT_TRUE(Vault::isKeyBlock(created.replacement));
    // The block keeps no trace of the password: its size is fixed, and no
    // eight bytes of the password are among its bytes.
    const std::string block = *base64::decode(created.replacement);
    EXPECT_EQ(block.size(), key_block::sizeOf(2));
    // Every 8-byte window of the password is sought among the block's bytes; a password under 8
    // bytes would check nothing, hence the long one.
    for (std::size_t at = 0; at + 8 <= password.size(); ++at)
        EXPECT_EQ(block.find(password.substr(at, 8)), std::string::npos) << at;

    const Vault::Attempt right = Vault::attempt(crypto, password, created.replacement, kCheap);
    EXPECT_EQ(right.outcome, Outcome::Unlocked);
    // plain is false because the stored value was a block, not a password kept as text.
    EXPECT_FALSE(right.plain);
    EXPECT_EQ(right.replacement, "") << "a block of the current cost stays as it is";
    // Near misses all count as wrong: empty, a 10-byte prefix, a trailing space, and the same
    // words in other letter case.
    for (const std::string wrong : {std::string(), password.substr(0, 10), password + " ", std::string("月光 AND 🌙")})
        EXPECT_EQ(Vault::attempt(crypto, wrong, created.replacement, kCheap).outcome, Outcome::Wrong) << wrong;
}

TEST_F(VaultTest, EveryChangedByteOfTheBlockRefusesTheRightPassword) {
    const std::string stored = registered("pw").replacement;
    const std::size_t size = base64::decode(stored)->size();
    // The mark and version, the highest byte of the memory, the passes and
    // the lanes go past the floor or the caps: damaged, said at once. A
    // changed byte anywhere else makes another block the password does not
    // open.
    const std::set<std::size_t> damaged = {0, 1, 2, 3, 4, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // One byte flipped at a time; the derivation count shows whether the answer came before any
    // key was derived (damaged) or after one derivation (wrong).
    for (std::size_t at = 0; at < size; ++at) {
        const int before = crypto.derivations;
        const Outcome outcome = Vault::attempt(crypto, "pw", changed(stored, at), kCheap).outcome;
        EXPECT_EQ(outcome, damaged.contains(at) ? Outcome::Damaged : Outcome::Wrong) << "byte " << at;
        EXPECT_EQ(crypto.derivations - before, damaged.contains(at) ? 0 : 1) << "byte " << at;
    }
}

TEST_F(VaultTest, TwoRegistrationsOfOnePasswordShareNothing) {
    const std::string first = *base64::decode(registered("pw").replacement);
    const std::string second = *base64::decode(registered("pw").replacement);
    // The salt, the nonce and the key are random: no two blocks agree past
    // the cost.
    constexpr std::size_t kSaltAt = 17;
    // Aligned 4-byte slices from the salt on are compared; random bytes agree on one by chance
    // about once in four billion, so each slice is expected to differ.
    for (std::size_t at = kSaltAt; at + 4 <= first.size(); at += 4)
        EXPECT_NE(first.substr(at, 4), second.substr(at, 4)) << at;
}

TEST_F(VaultTest, ANewBlockIsOfVersion2AndKeepsTheCostItWasMadeWith) {
    EXPECT_GE(Vault::kCost.memoryKiB, 64u * 1024) << "at least 64 MiB";
    EXPECT_GE(Vault::kCost.passes, 1u);
    EXPECT_LE(Vault::kCost.memoryKiB, key_block::kMostCost.memoryKiB);
    EXPECT_LE(Vault::kCost.passes, key_block::kMostCost.passes);
    const std::string block = *base64::decode(registered("pw", Vault::kCost).replacement);
    EXPECT_EQ(block.substr(0, 5), "IMKB\x02");
    const std::optional<key_block::Fields> fields = key_block::parse(block);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->cost, Vault::kCost);
    // Bytes 13 to 16 hold the lane count, little-endian.
    EXPECT_EQ(block.substr(13, 4), std::string("\x01\0\0\0", 4)) << "one lane";
    // Read back with its own cost, whatever the reader would use for a new one.
    const Vault::Attempt opened = Vault::attempt(crypto, "pw", base64::encode(block), kCheap);
    EXPECT_EQ(opened.outcome, Outcome::Unlocked);
    // A block dearer than the reader's cost gets no replacement; only a cheaper one is rewrapped,
    // as the last step of the older-block test shows.
    EXPECT_EQ(opened.replacement, "");
}

// Every value below is a key block no password opens: the answer is
// "damaged", given without deriving, and typing the stored text itself is
// no way in either.
TEST_F(VaultTest, ADamagedOrAbsurdStoredBlockIsDamagedAtOnce) {
    const std::string good = *base64::decode(registered("pw").replacement);
    const std::string old = v1::makeBlock(crypto, "pw", 1000).bytes;
    // Overwrites bytes from at in a copy of the block and encodes the result, so each case stays
    // valid Base64 unless it is cut or garbled after encoding.
    auto with = [](std::string block, std::size_t at, std::string_view bytes) {
        return base64::encode(block.replace(at, bytes.size(), bytes));
    };
    const std::string encoded = base64::encode(good);
    // 1024 * 1024 + 1 KiB is one KiB past 1 GiB and 8 * 1024 - 1 one short of 8 MiB; for the
    // first-version block, byte 5 holds the iteration count, and 999 is one below 1000.
    const struct {
        const char* what;
        std::string stored;
    } cases[] = {
        {"a version to come", with(good, 4, "\x03")},
        {"version 0", with(good, 4, std::string(1, '\0'))},
        {"more than 1 GiB", with(good, 5, v1::littleEndian(1024 * 1024 + 1))},
        {"less than the floor", with(good, 5, v1::littleEndian(8 * 1024 - 1))},
        {"eleven passes", with(good, 9, v1::littleEndian(11))},
        {"no passes", with(good, 9, v1::littleEndian(0))},
        {"two lanes", with(good, 13, v1::littleEndian(2))},
        {"some two billion iterations", with(old, 5, v1::littleEndian(0x7F000000))},
        {"one iteration past the cap", with(old, 5, v1::littleEndian(key_block::kMostIterations + 1))},
        {"below the floor of iterations", with(old, 5, v1::littleEndian(999))},
        {"a byte short", base64::encode(good.substr(0, good.size() - 1))},
        {"a byte more", base64::encode(good + 'x')},
        {"the mark changed", with(good, 1, "N")},
        {"cut within its Base64", encoded.substr(0, encoded.size() - 3)},
        {"cut to its first characters", encoded.substr(0, 8)},
        {"a character of its Base64 garbled", encoded.substr(0, 20) + "#" + encoded.substr(21)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All still count as key blocks, so none of them is tried as a plain password.
        EXPECT_TRUE(Vault::isKeyBlock(c.stored));
        crypto.derivations = 0;
        EXPECT_EQ(Vault::attempt(crypto, "pw", c.stored, kCheap).outcome, Outcome::Damaged);
        // Typing the stored text itself as the password must not unlock either.
        EXPECT_EQ(Vault::attempt(crypto, c.stored, c.stored, kCheap).outcome, Outcome::Damaged);
        // Zero over both attempts: every case is refused from the bytes alone.
        EXPECT_EQ(crypto.derivations, 0);
    }
}

TEST_F(VaultTest, APlainPasswordUnlocksByteForByteAndComesWithTheBlockThatReplacesIt) {
    struct Case {
        std::string stored, typed;
        bool unlocks;
    };
    // A stored value that is no key block is a plain password compared byte for byte, with no case
    // folding or trimming; an empty stored value does not match x.
    const Case cases[] = {
        {"pw", "pw", true},
        {"pw", "PW", false},
        {"pw", "pw ", false},
        {"\xC3\xDC\xC2\xEB", "\xC3\xDC\xC2\xEB", true},  // 密码 in GBK
        {"Zm9v", "Zm9v", true},  // Base64 of no block is still a password
        {"", "x", false},
    };
    for (const Case& c : cases) {
        const Vault::Attempt attempt = Vault::attempt(crypto, c.typed, c.stored, kCheap);
        EXPECT_EQ(attempt.outcome == Outcome::Unlocked, c.unlocks) << c.stored;
        if (!c.unlocks) continue;
        EXPECT_TRUE(attempt.plain);
        // An unlock by plain password comes with a version-2 block that the same typed password
        // then opens.
        ASSERT_TRUE(Vault::isKeyBlock(attempt.replacement));
        EXPECT_EQ(versionOf(attempt.replacement), 2);
        EXPECT_EQ(Vault::attempt(crypto, c.typed, attempt.replacement, kCheap).outcome, Outcome::Unlocked);
    }
}

// A block of the first version, and one of a cheaper cost, give way to the
// current derivation of the same data key: every document written before
// still opens, with the new key and with the password.
TEST_F(VaultTest, AnOlderBlockUnlocksAndIsWrappedAnewForTheSameKey) {
    const v1::Block old = v1::makeBlock(crypto, "pw", 1000);
    const std::string oldNote = v1::sealDocument(crypto, old, "旧日记");
    // Twice kCheap's memory and two passes, so the first-version block and a kCheap block both
    // count as older and are wrapped again at this cost.
    const Vault::Cost dearer{kCheap.memoryKiB * 2, 2};

    const Vault::Attempt first = Vault::attempt(crypto, "pw", base64::encode(old.bytes), dearer);
    ASSERT_EQ(first.outcome, Outcome::Unlocked);
    EXPECT_FALSE(first.plain);
    EXPECT_EQ(versionOf(first.replacement), 2);
    EXPECT_EQ(key_block::parse(*base64::decode(first.replacement))->cost, dearer);
    Vault vault(crypto, dearer);
    vault.adopt(first.key);
    EXPECT_EQ(vault.open(oldNote).text, "旧日记");
    const std::string newNote = *vault.seal("新日记");
    // A note carries the key block it was sealed under; a new one carries the replacement.
    EXPECT_NE(newNote.find(*base64::decode(first.replacement)), std::string::npos) << "a new note carries the new block";

    // The next run knows only the new block: the old note opens by its body.
    Vault next(crypto, dearer);
    // Read at dearer, the replacement is already current and gets no replacement of its own.
    const Vault::Attempt second = Vault::attempt(crypto, "pw", first.replacement, dearer);
    ASSERT_EQ(second.outcome, Outcome::Unlocked);
    EXPECT_EQ(second.replacement, "");
    next.adopt(second.key);
    EXPECT_EQ(next.open(oldNote).text, "旧日记");
    EXPECT_EQ(next.open(newNote).text, "新日记");
    EXPECT_EQ(Vault(crypto).open(oldNote, "pw").text, "旧日记") << "the old note still carries its own block";

    // A version-2 block made at kCheap is also raised to dearer when read at dearer.
    const Vault::Attempt cheaper = Vault::attempt(crypto, "pw", registered("pw").replacement, dearer);
    EXPECT_EQ(key_block::parse(*base64::decode(cheaper.replacement))->cost, dearer);
}

TEST_F(VaultTest, AChangedPasswordWrapsTheSameKey) {
    const Vault::Attempt created = registered("old password");
    Vault vault(crypto, kCheap);
    vault.adopt(created.key);
    const std::string before = *vault.seal("改之前");

    // A wrong old password changes nothing and reports Wrong.
    EXPECT_EQ(Vault::change(crypto, "wrong", created.replacement, "new password", kCheap).outcome, Outcome::Wrong);
    const Vault::Attempt changed = Vault::change(crypto, "old password", created.replacement, "new password", kCheap);
    ASSERT_EQ(changed.outcome, Outcome::Unlocked);
    EXPECT_EQ(Vault::attempt(crypto, "new password", changed.replacement, kCheap).outcome, Outcome::Unlocked);
    EXPECT_EQ(Vault::attempt(crypto, "old password", changed.replacement, kCheap).outcome, Outcome::Wrong);

    vault.adopt(changed.key);
    EXPECT_EQ(vault.open(before).text, "改之前");
    // olderBlockTeller tells whether a document carries a block other than the current one: before
    // was sealed under the old block, after under the new.
    EXPECT_TRUE(vault.olderBlockTeller()(before));
    const std::string after = *vault.seal("改之后");
    EXPECT_FALSE(vault.olderBlockTeller()(after));
    EXPECT_EQ(Vault(crypto).open(after, "new password").text, "改之后");
    // The new note's block answers only to the new password.
    EXPECT_EQ(Vault(crypto).open(after, "old password").outcome, Vault::Opened::Outcome::Refused);

    // A later unlock with the new password opens what was written before.
    Vault later(crypto, kCheap);
    later.adopt(Vault::attempt(crypto, "new password", changed.replacement, kCheap).key);
    EXPECT_EQ(later.open(before).text, "改之前");
}

TEST_F(VaultTest, ARecoveryCodeOpensTheSameKeyUnderANewPassword) {
    const Vault::Attempt created = registered("forgotten");
    Vault vault(crypto, kCheap);
    vault.adopt(created.key);
    const std::string note = *vault.seal("记得吗");
    // makeRecovery wraps the same data key under a recovery code; stored is that block.
    const std::optional<Vault::Recovery> recovery = Vault::makeRecovery(crypto, *created.key, kCheap);
    ASSERT_TRUE(recovery);
    EXPECT_EQ(versionOf(recovery->stored), 2);

    std::string typed = recovery->code;  // as read aloud: small letters, spaces
    // Dashes become spaces and letters go to lower case, as a person might type the code.
    for (char& c : typed) c = c == '-' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const Vault::Attempt recovered = Vault::recover(crypto, typed, recovery->stored, "remembered", kCheap);
    ASSERT_EQ(recovered.outcome, Outcome::Unlocked);
    EXPECT_EQ(Vault::attempt(crypto, "remembered", recovered.replacement, kCheap).outcome, Outcome::Unlocked);
    Vault after(crypto, kCheap);
    after.adopt(recovered.key);
    EXPECT_EQ(after.open(note).text, "记得吗");

    std::string otherSymbol = recovery->code;
    // Swapping the first symbol between A and B keeps the code well formed, so it derives once and
    // fails; every other refusal below is settled before deriving.
    otherSymbol[0] = otherSymbol[0] == 'A' ? 'B' : 'A';
    // Byte 9 begins the passes field, whose change the key-block test shows to be damage.
    const std::string damaged = changed(recovery->stored, 9);
    const struct {
        const char* what;
        std::string code, stored;
        Outcome outcome;
        int derivations;
    } refused[] = {
        {"one symbol changed", otherSymbol, recovery->stored, Outcome::Wrong, 1},
        {"a symbol missing", recovery->code.substr(1), recovery->stored, Outcome::Wrong, 0},
        {"a symbol not of the alphabet", "O" + recovery->code.substr(1), recovery->stored, Outcome::Wrong, 0},
        {"no recovery block kept", recovery->code, "", Outcome::Wrong, 0},
        {"the password in place of the code", "forgotten", recovery->stored, Outcome::Wrong, 0},
        {"a damaged recovery block", recovery->code, damaged, Outcome::Damaged, 0},
        {"a damaged block and a mistyped code", "x", damaged, Outcome::Damaged, 0},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        crypto.derivations = 0;
        const Vault::Attempt attempt = Vault::recover(crypto, c.code, c.stored, "new", kCheap);
        EXPECT_EQ(attempt.outcome, c.outcome);
        // A refusal never hands back a key or a replacement block.
        EXPECT_EQ(attempt.key, nullptr);
        EXPECT_EQ(attempt.replacement, "");
        EXPECT_EQ(crypto.derivations, c.derivations);
    }
}

TEST(RecoveryCode, IsEightGroupsOfFiveEvenlyDrawnFromAnAlphabetWithoutLookalikes) {
    OpenSslCrypto crypto;
    for (const char lookalike : std::string_view("01ILO")) EXPECT_EQ(recovery_code::kAlphabet.find(lookalike), std::string_view::npos);
    std::set<std::string> codes;
    std::map<char, int> counts;
    constexpr int kCodes = 500;
    for (int i = 0; i < kCodes; ++i) {
        const std::string code = *recovery_code::make(crypto);
        ASSERT_EQ(code.size(), 47u) << code;
        // 47 characters are eight groups of five symbols joined by seven dashes, so each character
        // at an index of 5 plus a multiple of 6 is a dash.
        for (std::size_t at = 0; at < code.size(); ++at) {
            if (at % 6 == 5) {
                ASSERT_EQ(code[at], '-') << code;
                continue;
            }
            ASSERT_NE(recovery_code::kAlphabet.find(code[at]), std::string_view::npos) << code;
            ++counts[code[at]];
        }
        codes.insert(code);
    }
    // The set holding kCodes codes means no code came twice.
    EXPECT_EQ(codes.size(), static_cast<std::size_t>(kCodes));
    // 20,000 symbols: each of the 31 comes about 645 times; a draw that
    // favoured some (a plain modulo of a byte gives 9 of them 1/9 more)
    // leaves this band.
    ASSERT_EQ(counts.size(), recovery_code::kAlphabet.size());
    for (const auto& [symbol, count] : counts) {
        EXPECT_GT(count, 540) << symbol;
        EXPECT_LT(count, 750) << symbol;
    }
}

TEST(RecoveryCode, ReadsWhatWasTypedAsItsSymbolsOrNotAtAll) {
    const std::string symbols(40, 'A');
    // The code is read with dashes, spaces or tabs, in lower case or with no separators; a symbol
    // too few or too many, 0, non-ASCII bytes or an empty string give nullopt.
    const struct {
        std::string typed;
        std::optional<std::string> read;
    } cases[] = {
        {"AAAAA-AAAAA-AAAAA-AAAAA-AAAAA-AAAAA-AAAAA-AAAAA", symbols},
        {"aaaaa aaaaa\taaaaa aaaaa aaaaa aaaaa aaaaa aaaaa", symbols},
        {symbols, symbols},
        {symbols.substr(1), std::nullopt},
        {symbols + "A", std::nullopt},
        {"0" + symbols.substr(1), std::nullopt},
        {"\xC3\xDC" + symbols.substr(2), std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(recovery_code::normalise(c.typed), c.read) << c.typed;
}

TEST(WeakPassword, IsShortOrDigitsOnlyCountedInCharacters) {
    // Weak is fewer than eight characters or digits only; a double-byte or four-byte character
    // counts as one, so two four-byte characters and six letters make eight.
    const struct {
        std::string password;
        bool weak;
    } cases[] = {
        {"", true},
        {"abcdefg", true},
        {"abcdefgh", false},
        {"12345678901", true},
        {"1234567a", false},
        {"\xC3\xDC\xC2\xEB\xC3\xDC\xC2\xEB", true},  // 密码密码: four characters in eight bytes
        {"\xC3\xDC\xC2\xEB\xC3\xDC\xC2\xEB" "abcd", false},
        {"\x95\x32\x82\x36\x95\x32\x82\x36" "abcdef", false},  // two four-byte characters and six letters
        {"\x95\x32\x82\x36\x95\x32\x82\x36" "abcde", true},
    };
    for (const auto& c : cases) EXPECT_EQ(Vault::isWeakPassword(c.password), c.weak) << c.password;
}

class VaultDocuments : public VaultTest {
protected:
    // Each test starts with a vault holding the key of a new pw block at kCheap.
    VaultDocuments() : vault(crypto, kCheap) { vault.adopt(registered("pw").key); }
    Vault vault;
};

TEST_F(VaultDocuments, ASealedTextOpensWithTheKeyOfThisUnlock) {
    const std::string texts[] = {"", "今天", std::string("\x95\x32\x82\x36", 4), std::string(1 << 20, 'a')};
    for (const std::string& text : texts) {
        const std::optional<std::string> sealed = vault.seal(text);
        ASSERT_TRUE(sealed);
        EXPECT_TRUE(Vault::isSealed(*sealed));
        // Texts under four bytes are not sought in the output, since a short string may turn up in
        // random bytes by chance.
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

TEST_F(VaultDocuments, AChangedByteAnywhereIsRefusedOrDamagedNeverText) {
    const std::string sealed = *vault.seal("今天下雨");
    constexpr std::size_t kBlockAt = 9;
    for (std::size_t at = 0; at < sealed.size(); ++at) {
        std::string changed = sealed;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        const Vault::Opened opened = vault.open(changed);
        // The header and the block's mark and parameters are no document's:
        // damaged. A change elsewhere in the block makes it another block,
        // whose password is then asked for, and still refuses it; in the
        // body, the tag fails.
        if (at < kBlockAt + 17 && !(at >= kBlockAt + 5 && at < kBlockAt + 8))
            EXPECT_EQ(opened.outcome, Vault::Opened::Outcome::Damaged) << "byte " << at;
        else if (at < kBlockAt + key_block::sizeOf(2))
            EXPECT_EQ(opened.outcome, Vault::Opened::Outcome::OtherPassword) << "byte " << at;
        else
            EXPECT_EQ(opened.outcome, Vault::Opened::Outcome::Refused) << "byte " << at;
        // Whatever is not damaged is still refused with pw: a changed block no longer opens with
        // it, and a changed body fails its tag.
        if (opened.outcome != Vault::Opened::Outcome::Damaged)
            EXPECT_EQ(vault.open(changed, "pw").outcome, Vault::Opened::Outcome::Refused) << "byte " << at;
    }
    // Each of these prefixes is damaged; dropping only the last byte keeps the whole header and
    // block, so the body's tag fails and the answer is Refused.
    for (std::size_t size : {std::size_t{0}, std::size_t{8}, std::size_t{105}, std::size_t{117}})
        EXPECT_EQ(vault.open(sealed.substr(0, size)).outcome, Vault::Opened::Outcome::Damaged) << size;
    EXPECT_EQ(vault.open(sealed.substr(0, sealed.size() - 1)).outcome, Vault::Opened::Outcome::Refused);
}

// What the editor asks before it shows a file as text.
TEST(LooksSealed, ADocumentWithinOneByteOfTheMarkOrCalledRjeIsMeantAsEncrypted) {
    // A file counts as sealed when at most one byte of the 8-byte mark differs, or when its name
    // ends in .rje in any letter case.
    const std::string mark("IMJE\r\n\x1A\n", 8);
    EXPECT_TRUE(Vault::looksSealed(mark + "rest", "a.txt"));
    for (std::size_t at = 0; at < mark.size(); ++at) {
        std::string one = mark + "rest";
        one[at] = 'x';
        EXPECT_TRUE(Vault::looksSealed(one, "a.txt")) << at;
        std::string two = one;
        // The second change falls on the next place, wrapping from the last byte to the first.
        two[(at + 1) % mark.size()] = 'x';
        EXPECT_FALSE(Vault::looksSealed(two, "a.txt")) << at;
    }
    const struct {
        std::string bytes, name;
        bool sealed;
    } cases[] = {
        {"plain text", "a.rje", true},
        {"", "日记.RJE", true},
        {"plain text", "a.rjb", false},
        {"plain text", "rje", false},
        {mark.substr(0, 7), "a.txt", false},
        {"IMJE\r\n", "a.txt", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Vault::looksSealed(c.bytes, c.name), c.sealed) << c.bytes << " " << c.name;
}

TEST_F(VaultDocuments, ADamagedDocumentIsSaidSoWithoutAskingForThePassword) {
    const std::string sealed = *vault.seal("x");
    std::string mark = sealed;
    mark[0] = 'J';
    std::string newer = sealed;
    newer[8] = 2;
    std::string absurd = sealed;
    // 9 + 9 is the key block's offset in the document plus the passes offset within the block.
    absurd.replace(9 + 9, 4, v1::littleEndian(50));  // fifty passes
    for (const std::string& damaged : {mark, newer, absurd, sealed.substr(0, 50)}) {
        crypto.derivations = 0;
        EXPECT_TRUE(Vault::looksSealed(damaged, "a.txt"));
        EXPECT_EQ(vault.open(damaged).outcome, Vault::Opened::Outcome::Damaged);
        EXPECT_EQ(vault.open(damaged, "pw").outcome, Vault::Opened::Outcome::Damaged);
        EXPECT_EQ(vault.opener()(damaged), std::nullopt);
        // Neither open, with or without the password, nor the opener may derive a key.
        EXPECT_EQ(crypto.derivations, 0);
    }
}

TEST_F(VaultDocuments, ANoteOfAnotherPasswordOpensWithThatPasswordOnly) {
    Vault elsewhere(crypto, kCheap);
    elsewhere.adopt(registered("另一个").key);
    const std::string sealed = *elsewhere.seal("别处写的");

    // Without a password a note under another block is OtherPassword; with the wrong password it
    // is Refused.
    EXPECT_EQ(vault.open(sealed).outcome, Vault::Opened::Outcome::OtherPassword);
    EXPECT_EQ(vault.open(sealed, "pw").outcome, Vault::Opened::Outcome::Refused);
    const Vault::Opened opened = vault.open(sealed, "另一个");
    EXPECT_EQ(opened.outcome, Vault::Opened::Outcome::Text);
    EXPECT_EQ(opened.text, "别处写的");
}

// The journal reads encrypted notes on a worker, through an opener.
TEST_F(VaultDocuments, AnOpenerGivesTheTextOfThisUnlocksNotesAndNothingElse) {
    Vault elsewhere(crypto, kCheap);
    elsewhere.adopt(registered("另一个").key);
    std::string changed = *vault.seal("今天");
    // Flipping the last byte leaves header and block whole, so only the body fails.
    changed.back() = static_cast<char>(changed.back() ^ 0x01);
    const std::string mine = *vault.seal("今天");
    // The opener is taken while unlocked; the last check shows it still opens after lock(), while
    // one taken after the lock opens nothing.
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
    // Locked, the vault holds no key, so its own note is treated like one of another password and
    // opens only when pw is given.
    EXPECT_EQ(vault.open(sealed).outcome, Vault::Opened::Outcome::OtherPassword);
    EXPECT_EQ(vault.open(sealed, "pw").text, "x");
    // A write handed to a worker before the lock still finishes sealed.
    const std::optional<std::string> late = sealer("late");
    ASSERT_TRUE(late);
    EXPECT_EQ(vault.open(*late, "pw").text, "late");
}

}  // namespace
}  // namespace inkmoss
