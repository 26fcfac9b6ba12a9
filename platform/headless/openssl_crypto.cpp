/*
 * Provides AES-256-GCM sealing and opening, PBKDF2-HMAC-SHA256 key derivation and random bytes
 * through OpenSSL's libcrypto, and hands Argon2id to the libsodium wrapper. Seal and open both
 * build their cipher context through start, which checks the key and nonce lengths and feeds the
 * associated data before any text. Sealed output is the ciphertext followed by a kTagBytes tag,
 * and open splits its input the same way. Every length is checked to fit an int before libcrypto
 * sees it, and a failure yields nullopt rather than partial output.
 */
#include "platform/headless/openssl_crypto.h"
#include "platform/sodium/argon2id.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace inkmoss {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// libcrypto takes unsigned char pointers; these only reinterpret the same bytes.
const unsigned char* bytesOf(std::string_view bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }
unsigned char* bytesOf(std::string& bytes) { return reinterpret_cast<unsigned char*>(bytes.data()); }

// libcrypto's lengths are int, so a size above INT_MAX is refused rather than truncated by the
// cast.
bool fitsInt(std::string_view bytes) { return bytes.size() <= static_cast<std::size_t>(INT_MAX); }

// Key, nonce and the associated data: what both directions begin with.
CipherContext start(bool sealing, std::string_view key, std::string_view nonce, std::string_view associated) {
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // Wrong key or nonce lengths give an empty context, so callers test one thing.
    if (!context || key.size() != Crypto::kKeyBytes || nonce.size() != Crypto::kNonceBytes || !fitsInt(associated))
        return CipherContext(nullptr, &EVP_CIPHER_CTX_free);
    int length = 0;
    // The cipher is set first without a key, because GCM needs its nonce length before the nonce
    // is given; associated data goes through update with a null output, which GCM takes as
    // authenticated-only input.
    const bool ok = EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, sealing) == 1 &&
                    EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, Crypto::kNonceBytes, nullptr) == 1 &&
                    EVP_CipherInit_ex(context.get(), nullptr, nullptr, bytesOf(key), bytesOf(nonce), sealing) == 1 &&
                    (associated.empty() || EVP_CipherUpdate(context.get(), nullptr, &length, bytesOf(associated),
                                                            static_cast<int>(associated.size())) == 1);
    // reset frees the context when any step failed.
    if (!ok) context.reset();
    return context;
}

}  // namespace

std::optional<std::string> OpenSslCrypto::deriveKey(std::string_view password, std::string_view salt,
                                                    unsigned iterations, std::size_t length) {
    std::string key(length, '\0');
    // The checks short-circuit, so no cast to int sees a value out of range, and zero iterations
    // is refused.
    if (iterations == 0 || iterations > INT_MAX || !fitsInt(password) || !fitsInt(salt) || length > INT_MAX ||
        PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), bytesOf(salt),
                          static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                          static_cast<int>(length), bytesOf(key)) != 1)
        return std::nullopt;
    return key;
}

// The libcrypto of Debian 12 has no Argon2id: libsodium gives it.
std::optional<std::string> OpenSslCrypto::deriveArgon2id(std::string_view password, std::string_view salt, unsigned passes,
                                                 unsigned memoryKiB, std::size_t length) {
    return sodiumArgon2id(password, salt, passes, memoryKiB, length);
}

std::optional<std::string> OpenSslCrypto::random(std::size_t length) {
    std::string bytes(length, '\0');
    // RAND_bytes takes an int length.
    if (length > INT_MAX || RAND_bytes(bytesOf(bytes), static_cast<int>(length)) != 1) return std::nullopt;
    return bytes;
}

std::optional<std::string> OpenSslCrypto::seal(std::string_view key, std::string_view nonce,
                                               std::string_view associated, std::string_view plain) {
    CipherContext context = start(true, key, nonce, associated);
    if (!context || !fitsInt(plain)) return std::nullopt;
    // GCM keeps the length, so 10 plain bytes need 10 + kTagBytes, with the tag at the end.
    std::string sealed(plain.size() + kTagBytes, '\0');
    int length = 0;
    int last = 0;
    // Empty text skips update, but final still runs, so the tag covers the associated data alone;
    // the tag is read only after final.
    if ((!plain.empty() &&
         EVP_CipherUpdate(context.get(), bytesOf(sealed), &length, bytesOf(plain), static_cast<int>(plain.size())) !=
             1) ||
        EVP_CipherFinal_ex(context.get(), bytesOf(sealed) + length, &last) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, bytesOf(sealed) + plain.size()) != 1)
        return std::nullopt;
    return sealed;
}

std::optional<std::string> OpenSslCrypto::open(std::string_view key, std::string_view nonce,
                                               std::string_view associated, std::string_view sealed) {
    // Input shorter than a tag cannot be sealed output.
    if (sealed.size() < kTagBytes) return std::nullopt;
    const std::string_view cipher = sealed.substr(0, sealed.size() - kTagBytes);
    // The tag is copied because the set-tag call takes a non-const pointer.
    std::string tag(sealed.substr(cipher.size()));
    CipherContext context = start(false, key, nonce, associated);
    if (!context || !fitsInt(cipher)) return std::nullopt;
    std::string plain(cipher.size(), '\0');
    int length = 0;
    int last = 0;
    // The tag must be set before final, which is where a mismatch shows up as a failure.
    const bool ok =
        (cipher.empty() || EVP_CipherUpdate(context.get(), bytesOf(plain), &length, bytesOf(cipher),
                                            static_cast<int>(cipher.size())) == 1) &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1 &&
        EVP_CipherFinal_ex(context.get(), bytesOf(plain) + length, &last) == 1;
    if (ok) return plain;
    // What a failed tag let through is no text of anyone's to keep around.
    wipe(plain);
    return std::nullopt;
}

// OPENSSL_cleanse overwrites the bytes in a way the compiler will not drop as a dead store.
void OpenSslCrypto::wipe(std::span<char> bytes) { OPENSSL_cleanse(bytes.data(), bytes.size()); }

}  // namespace inkmoss
