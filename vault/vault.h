#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/crypto.h"
#include "app/types.h"

namespace inkmoss {

// The key of the diary and what is written with it. The password is never
// stored: the settings keep a key block, a random 256-bit key sealed with a
// key derived from the password, and the password is right exactly when it
// opens the block. Encrypted notes and drafts carry the block they were
// written under, so each opens anywhere with its password. The byte layouts
// are documented in the README ("The lock").
//
// The derivation takes most of a second: the calls that derive are
// thread-safe and meant for a worker; the rest runs on the user-interface
// thread.
class Vault {
public:
    // The PBKDF2-HMAC-SHA256 iterations of a new key block. A block keeps
    // its own count, so a later version can raise this one.
    static constexpr unsigned kIterations = 600000;

    explicit Vault(Crypto& crypto, unsigned iterations = kIterations);
    ~Vault();
    Vault(const Vault&) = delete;
    Vault& operator=(const Vault&) = delete;

    // The key of one unlock and the block that stores it. Wiped when it goes.
    class Key;

    // What a typed password and the stored value gave.
    struct Attempt {
        enum class Outcome { Unlocked, Wrong, Failed };
        Outcome outcome = Outcome::Wrong;
        std::shared_ptr<const Key> key;
        // The stored value was a password kept in plain text: the value that
        // replaces it, a new key block, is in `replacement`.
        bool plain = false;
        std::string replacement;
    };
    // Thread-safe: derives, so it belongs on a worker. A stored value that is
    // no key block is a password from before the lock kept none: it unlocks
    // when the typed one is the same, byte for byte, and a key block is made
    // for the stored value to become.
    static Attempt attempt(Crypto& crypto, std::string_view typed, std::string_view stored, unsigned iterations);
    // Thread-safe: a new key sealed with `password`, for a registration.
    // Nothing when the platform fails.
    static std::optional<Attempt> create(Crypto& crypto, std::string_view password, unsigned iterations);
    // Whether a stored value is a key block (of any version).
    static bool isKeyBlock(std::string_view stored);

    unsigned iterations() const { return iterations_; }
    Crypto& crypto() const { return crypto_; }

    // The key of this unlock; `lock` forgets it.
    void adopt(std::shared_ptr<const Key> key);
    void lock();
    bool unlocked() const { return key_ != nullptr; }

    // An encrypted document of `plain` under this unlock's key; nothing when
    // locked or when the platform fails. Thread-safe through `sealer`.
    std::optional<std::string> seal(std::string_view plain) const;
    // The same for a worker: it holds its own reference to the key.
    std::function<std::optional<std::string>(std::string_view)> sealer() const;

    // Whether the bytes begin as an encrypted document does, whatever the
    // file is called.
    static bool isSealed(std::string_view bytes);
    // The mark an encrypted document begins with.
    static std::string_view documentMark();
    struct Opened {
        enum class Outcome {
            Text,           // `text` holds it
            OtherPassword,  // written under another key block: its password opens it
            Refused,        // a wrong password, or a changed byte
        };
        Outcome outcome = Outcome::Refused;
        Text text;
    };
    // An encrypted document with this unlock's key.
    Opened open(std::string_view bytes) const;
    // The text of an encrypted document for a worker, which holds its own
    // reference to the key; nothing when the document is not this unlock's
    // to open or does not open.
    std::function<std::optional<std::string>(std::string_view)> opener() const;
    // An encrypted document with the password it was written under; derives,
    // so it takes as long as an unlock.
    Opened open(std::string_view bytes, std::string_view password) const;

private:
    Crypto& crypto_;
    unsigned iterations_;
    std::shared_ptr<const Key> key_;
};

}  // namespace inkmoss
