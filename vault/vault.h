#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/crypto.h"
#include "app/types.h"
#include "vault/key_block.h"

namespace inkmoss {

// The key of the diary and what is written with it. The password is never
// stored: the settings keep a key block, a random 256-bit data key sealed
// with a key derived from the password, and the password is right exactly
// when it opens the block. A recovery code is a second block of the same
// data key. Encrypted notes and drafts carry the block they were written
// under, so each opens anywhere with its password. The byte layouts are
// documented in the README ("The lock").
//
// The derivation takes most of a second: the calls that derive are
// thread-safe and meant for a worker; the rest runs on the user-interface
// thread.
class Vault {
public:
    using Cost = key_block::Cost;
    // What a new block costs: Argon2id over 64 MiB, three passes.
    static constexpr Cost kCost{64 * 1024, 3};

    explicit Vault(Crypto& crypto, Cost cost = kCost);
    ~Vault();
    Vault(const Vault&) = delete;
    Vault& operator=(const Vault&) = delete;

    // The data key of one unlock and the blocks known to wrap it. Wiped when
    // it goes.
    class Key;

    // What a typed password (or code) and the stored value gave.
    struct Attempt {
        enum class Outcome {
            Unlocked,
            Wrong,    // the password or the code does not open the block
            Damaged,  // the stored value is a key block no password can open
            Failed,   // the platform failed
        };
        Outcome outcome = Outcome::Wrong;
        std::shared_ptr<const Key> key;
        // The stored value was a password kept in plain text; it is still in
        // old copies of the settings, so the user should choose another.
        bool plain = false;
        // When not empty, the value the stored one should become: a first
        // block for a plain password, the same data key under the current
        // derivation for an older block, the block of a new password.
        std::string replacement;
    };
    // Thread-safe: derives, so it belongs on a worker. A stored value that is
    // no key block is a password from before the lock kept none: it unlocks
    // when the typed one is the same, byte for byte, and a key block is made
    // for the stored value to become.
    static Attempt attempt(Crypto& crypto, std::string_view typed, std::string_view stored, Cost cost);
    // Thread-safe: a new data key sealed with `password`, for a registration.
    // Nothing when the platform fails.
    static std::optional<Attempt> create(Crypto& crypto, std::string_view password, Cost cost);
    // Thread-safe: the same data key under `newPassword`, when `oldPassword`
    // opens `stored`; the replacement is the new block.
    static Attempt change(Crypto& crypto, std::string_view oldPassword, std::string_view stored,
                          std::string_view newPassword, Cost cost);
    // Thread-safe: when `code` opens the recovery block, the data key under
    // `newPassword`; the replacement is the new password's block.
    static Attempt recover(Crypto& crypto, std::string_view code, std::string_view storedRecovery,
                           std::string_view newPassword, Cost cost);

    // A recovery code and the block it opens, to be kept beside the
    // password's.
    struct Recovery {
        std::string code;    // as shown: groups joined by hyphens
        std::string stored;  // the block in Base64
    };
    // Thread-safe: a fresh code for the data key of `key`.
    static std::optional<Recovery> makeRecovery(Crypto& crypto, const Key& key, Cost cost);

    // Whether a stored value is a key block (of any version, damaged or not),
    // and never a password kept in plain text.
    static bool isKeyBlock(std::string_view stored);
    // A password a guesser finds soon: fewer than 8 characters, or digits only.
    static bool isWeakPassword(std::string_view password);

    Cost cost() const { return cost_; }
    Crypto& crypto() const { return crypto_; }

    // The key of this unlock; `lock` forgets it.
    void adopt(std::shared_ptr<const Key> key);
    void lock();
    bool unlocked() const { return key_ != nullptr; }
    const std::shared_ptr<const Key>& key() const { return key_; }
    // The block of this unlock's key as the settings keep it, in Base64:
    // the one the password of this unlock opens. Empty when locked.
    std::string storedBlock() const;

    // An encrypted document of `plain` under this unlock's key; nothing when
    // locked or when the platform fails. Thread-safe through `sealer`.
    std::optional<std::string> seal(std::string_view plain) const;
    // The same document handed to `take` in two pieces, its header and its
    // body, for a file to write as they are: a long note is not copied once
    // more to join them. False when locked, when the platform fails or as
    // soon as `take` does.
    bool seal(std::string_view plain, const std::function<bool(std::string_view)>& take) const;
    // The same for a worker: it holds its own reference to the key.
    std::function<std::optional<std::string>(std::string_view)> sealer() const;

    // Whether the bytes begin exactly as an encrypted document does.
    static bool isSealed(std::string_view bytes);
    // Whether a file is meant as an encrypted document: it begins as one,
    // or within one changed byte of it, or is called `*.rje`. Such a file
    // that does not open is damaged, never plain text.
    static bool looksSealed(std::string_view bytes, std::string_view name);
    struct Opened {
        enum class Outcome {
            Text,           // `text` holds it
            OtherPassword,  // written under another data key: its password opens it
            Refused,        // a wrong password, or a changed byte
            Damaged,        // no encrypted document this program can read
        };
        Outcome outcome = Outcome::Refused;
        Text text;
    };
    // An encrypted document with this unlock's key. One written under an
    // older block of the same data key opens too.
    Opened open(std::string_view bytes) const;
    // The text of an encrypted document for a worker, which holds its own
    // reference to the key; nothing when the document is not this unlock's
    // to open or does not open.
    std::function<std::optional<std::string>(std::string_view)> opener() const;
    // An encrypted document with the password it was written under; derives,
    // so it takes as long as an unlock.
    Opened open(std::string_view bytes, std::string_view password) const;
    // For a worker, holding its own reference to the key: whether a
    // document of this unlock's data key carries a block other than the
    // current one, so sealing it anew brings it up to date.
    std::function<bool(std::string_view)> olderBlockTeller() const;

private:
    Crypto& crypto_;
    Cost cost_;
    std::shared_ptr<const Key> key_;
};

}  // namespace inkmoss
