#include "platform/win32/cng_crypto.h"

#include <limits>

#include "platform/sodium/argon2id.h"
#include "platform/win32/system_library.h"

namespace inkmoss {
namespace {

constexpr std::size_t kMaxLength = std::numeric_limits<ULONG>::max();

bool succeeded(NTSTATUS status) { return status >= 0; }

// CNG takes its inputs through non-const pointers and never writes them. An
// empty input still gets a valid address, so no version of CNG, nor Wine's,
// is asked to take a null pointer with its zero length.
PUCHAR input(std::string_view bytes) {
    static UCHAR none = 0;
    return bytes.empty() ? &none : reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data()));
}

PUCHAR output(std::string& bytes) {
    static UCHAR none = 0;
    return bytes.empty() ? &none : reinterpret_cast<PUCHAR>(bytes.data());
}

ULONG length(std::string_view bytes) { return static_cast<ULONG>(bytes.size()); }

// GCM's nonce, its associated data and the place of its tag, as CNG takes
// them: no associated data is a null pointer, as CNG documents it.
BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO gcm(std::string_view nonce, std::string_view associated, PUCHAR tag) {
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
    BCRYPT_INIT_AUTH_MODE_INFO(info);
    info.pbNonce = input(nonce);
    info.cbNonce = length(nonce);
    info.pbAuthData = associated.empty() ? nullptr : input(associated);
    info.cbAuthData = length(associated);
    info.pbTag = tag;
    info.cbTag = Crypto::kTagBytes;
    return info;
}

}  // namespace

struct CngCrypto::Providers {
    // bcrypt.dll is not among the libraries Windows always takes from its own
    // folder, so it is loaded by name from there rather than imported.
    SystemLibrary library{L"bcrypt.dll"};
    decltype(&BCryptOpenAlgorithmProvider) openProvider =
        library.function<decltype(BCryptOpenAlgorithmProvider)>("BCryptOpenAlgorithmProvider");
    decltype(&BCryptCloseAlgorithmProvider) closeProvider =
        library.function<decltype(BCryptCloseAlgorithmProvider)>("BCryptCloseAlgorithmProvider");
    decltype(&BCryptSetProperty) setProperty = library.function<decltype(BCryptSetProperty)>("BCryptSetProperty");
    decltype(&BCryptDeriveKeyPBKDF2) deriveKey =
        library.function<decltype(BCryptDeriveKeyPBKDF2)>("BCryptDeriveKeyPBKDF2");
    decltype(&BCryptGenRandom) genRandom = library.function<decltype(BCryptGenRandom)>("BCryptGenRandom");
    decltype(&BCryptGenerateSymmetricKey) generateKey =
        library.function<decltype(BCryptGenerateSymmetricKey)>("BCryptGenerateSymmetricKey");
    decltype(&BCryptDestroyKey) destroyKey = library.function<decltype(BCryptDestroyKey)>("BCryptDestroyKey");
    decltype(&BCryptEncrypt) encrypt = library.function<decltype(BCryptEncrypt)>("BCryptEncrypt");
    decltype(&BCryptDecrypt) decrypt = library.function<decltype(BCryptDecrypt)>("BCryptDecrypt");

    BCRYPT_ALG_HANDLE hmacSha256 = nullptr;
    BCRYPT_ALG_HANDLE aesGcm = nullptr;

    Providers() {
        if (!openProvider || !closeProvider || !setProperty || !deriveKey || !genRandom || !generateKey ||
            !destroyKey || !encrypt || !decrypt)
            return;
        if (!succeeded(openProvider(&hmacSha256, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG)))
            hmacSha256 = nullptr;
        if (!succeeded(openProvider(&aesGcm, BCRYPT_AES_ALGORITHM, nullptr, 0))) {
            aesGcm = nullptr;
        } else {
            std::wstring_view mode = BCRYPT_CHAIN_MODE_GCM;
            // The size counts the terminating zero.
            if (!succeeded(setProperty(aesGcm, BCRYPT_CHAINING_MODE,
                                       reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(mode.data())),
                                       static_cast<ULONG>((mode.size() + 1) * sizeof(wchar_t)), 0))) {
                closeProvider(aesGcm, 0);
                aesGcm = nullptr;
            }
        }
    }
    ~Providers() {
        if (hmacSha256) closeProvider(hmacSha256, 0);
        if (aesGcm) closeProvider(aesGcm, 0);
    }
    Providers(const Providers&) = delete;
    Providers& operator=(const Providers&) = delete;

    bool complete() const { return hmacSha256 && aesGcm; }

    struct DestroyKey {
        const Providers* providers;
        void operator()(BCRYPT_KEY_HANDLE key) const { providers->destroyKey(key); }
    };
    using Key = std::unique_ptr<void, DestroyKey>;

    // CNG keeps its own copy of the secret in the key object, and wipes it
    // when the key is destroyed.
    Key aesKey(std::string_view secret) const {
        BCRYPT_KEY_HANDLE key = nullptr;
        if (!succeeded(generateKey(aesGcm, &key, nullptr, 0, input(secret), length(secret), 0))) key = nullptr;
        return Key(key, DestroyKey{this});
    }
};

CngCrypto::CngCrypto() = default;
CngCrypto::~CngCrypto() = default;

const CngCrypto::Providers* CngCrypto::providers() {
    std::call_once(opening_, [this] { providers_ = std::make_unique<Providers>(); });
    return providers_->complete() ? providers_.get() : nullptr;
}

std::optional<std::string> CngCrypto::deriveKey(std::string_view password, std::string_view salt,
                                                unsigned iterations, std::size_t size) {
    const Providers* cng = providers();
    if (!cng || iterations == 0 || size == 0 || password.size() > kMaxLength || salt.size() > kMaxLength ||
        size > kMaxLength)
        return std::nullopt;
    std::string key(size, '\0');
    if (!succeeded(cng->deriveKey(cng->hmacSha256, input(password), length(password), input(salt), length(salt),
                                  iterations, output(key), length(key), 0)))
        return std::nullopt;
    return key;
}

// CNG has no Argon2id: libsodium, linked in, gives it.
std::optional<std::string> CngCrypto::deriveArgon2id(std::string_view password, std::string_view salt, unsigned passes,
                                                 unsigned memoryKiB, std::size_t length) {
    return sodiumArgon2id(password, salt, passes, memoryKiB, length);
}

std::optional<std::string> CngCrypto::random(std::size_t size) {
    const Providers* cng = providers();
    if (!cng || size > kMaxLength) return std::nullopt;
    std::string bytes(size, '\0');
    if (!succeeded(cng->genRandom(nullptr, output(bytes), length(bytes), BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
        return std::nullopt;
    return bytes;
}

// A note or a draft is one call of CNG: GCM can only be split into several
// calls by chaining them on one key object, and nothing the diary holds
// comes near the 4 GiB a single call takes.
std::optional<std::string> CngCrypto::seal(std::string_view key, std::string_view nonce,
                                           std::string_view associated, std::string_view plain) {
    const Providers* cng = providers();
    if (!cng || key.size() != kKeyBytes || nonce.size() != kNonceBytes || associated.size() > kMaxLength ||
        plain.size() > kMaxLength - kTagBytes)
        return std::nullopt;
    const auto aes = cng->aesKey(key);
    if (!aes) return std::nullopt;

    std::string sealed(plain.size() + kTagBytes, '\0');
    auto info = gcm(nonce, associated, reinterpret_cast<PUCHAR>(sealed.data() + plain.size()));
    ULONG written = 0;
    if (!succeeded(cng->encrypt(aes.get(), input(plain), length(plain), &info, nullptr, 0, output(sealed),
                                length(plain), &written, 0)) ||
        written != plain.size())
        return std::nullopt;
    return sealed;
}

std::optional<std::string> CngCrypto::open(std::string_view key, std::string_view nonce,
                                           std::string_view associated, std::string_view sealed) {
    const Providers* cng = providers();
    if (!cng || key.size() != kKeyBytes || nonce.size() != kNonceBytes || associated.size() > kMaxLength ||
        sealed.size() < kTagBytes || sealed.size() > kMaxLength)
        return std::nullopt;
    const auto aes = cng->aesKey(key);
    if (!aes) return std::nullopt;

    const std::string_view cipher = sealed.substr(0, sealed.size() - kTagBytes);
    UCHAR tag[kTagBytes];
    sealed.copy(reinterpret_cast<char*>(tag), kTagBytes, cipher.size());
    std::string plain(cipher.size(), '\0');
    auto info = gcm(nonce, associated, tag);
    ULONG written = 0;
    // A tag that does not match (STATUS_AUTH_TAG_MISMATCH) is the one
    // failure to expect here; whatever was decrypted on the way is dropped.
    if (!succeeded(cng->decrypt(aes.get(), input(cipher), length(cipher), &info, nullptr, 0, output(plain),
                                length(plain), &written, 0)) ||
        written != plain.size()) {
        wipe(plain);
        return std::nullopt;
    }
    return plain;
}

void CngCrypto::wipe(std::span<char> bytes) { SecureZeroMemory(bytes.data(), bytes.size()); }

}  // namespace inkmoss
