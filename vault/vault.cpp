#include "vault/vault.h"

#include <utility>

#include "vault/base64.h"

namespace inkmoss {

namespace {

// The key block: what the settings keep, in Base64, and what every
// encrypted document carries after its own header.
constexpr std::string_view kBlockMagic = "IMKB";
constexpr char kBlockVersion = 1;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kIterationsAt = 5;
constexpr std::size_t kSaltAt = kIterationsAt + 4;
constexpr std::size_t kKeyNonceAt = kSaltAt + kSaltBytes;
constexpr std::size_t kWrappedAt = kKeyNonceAt + Crypto::kNonceBytes;
constexpr std::size_t kBlockBytes = kWrappedAt + Crypto::kKeyBytes + Crypto::kTagBytes;

// An encrypted document: its own header, the key block, the body.
constexpr std::string_view kDocumentMagic{"IMJE\r\n\x1A\n", 8};
constexpr char kDocumentVersion = 1;
constexpr std::size_t kDocumentBlockAt = kDocumentMagic.size() + 1;
constexpr std::size_t kBodyNonceAt = kDocumentBlockAt + kBlockBytes;
constexpr std::size_t kBodyAt = kBodyNonceAt + Crypto::kNonceBytes;

// A count past this is no block of ours: a planted file must not keep the
// program deriving for hours.
constexpr unsigned kMostIterations = 10'000'000;

std::string littleEndian(unsigned value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes;
}

unsigned readLittleEndian(std::string_view bytes) {
    unsigned value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

// The block's fields, when `block` is a block this version reads.
struct Block {
    unsigned iterations;
    std::string_view salt;
    std::string_view nonce;
    std::string_view header;  // the associated data of the sealed key
    std::string_view sealedKey;
};

std::optional<Block> parseBlock(std::string_view block) {
    if (block.size() != kBlockBytes || !block.starts_with(kBlockMagic) || block[kBlockMagic.size()] != kBlockVersion)
        return std::nullopt;
    const unsigned iterations = readLittleEndian(block.substr(kIterationsAt, 4));
    if (iterations == 0 || iterations > kMostIterations) return std::nullopt;
    return Block{iterations, block.substr(kSaltAt, kSaltBytes), block.substr(kKeyNonceAt, Crypto::kNonceBytes),
                 block.substr(0, kWrappedAt), block.substr(kWrappedAt)};
}

}  // namespace

class Vault::Key {
public:
    Key(Crypto& crypto, std::string key, std::string block)
        : crypto_(crypto), key_(std::move(key)), block_(std::move(block)) {}
    ~Key() { crypto_.wipe(key_); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    std::string_view key() const { return key_; }
    std::string_view block() const { return block_; }
    Crypto& crypto() const { return crypto_; }

    // What a document of `plain` under this key is; nothing when the
    // platform fails.
    std::optional<std::string> seal(std::string_view plain) const {
        const std::optional<std::string> nonce = crypto_.random(Crypto::kNonceBytes);
        if (!nonce) return std::nullopt;
        std::string document(kDocumentMagic);
        document += kDocumentVersion;
        document += block_;
        document += *nonce;
        const std::optional<std::string> body = crypto_.seal(key_, *nonce, document, plain);
        if (!body) return std::nullopt;
        return document + *body;
    }

private:
    Crypto& crypto_;
    std::string key_;
    std::string block_;
};

namespace {

// The key a block seals, when `password` opens it.
std::optional<std::string> unwrap(Crypto& crypto, const Block& block, std::string_view password) {
    std::optional<std::string> derived = crypto.deriveKey(password, block.salt, block.iterations, Crypto::kKeyBytes);
    if (!derived) return std::nullopt;
    std::optional<std::string> key = crypto.open(*derived, block.nonce, block.header, block.sealedKey);
    crypto.wipe(*derived);
    return key;
}

}  // namespace

Vault::Vault(Crypto& crypto, unsigned iterations) : crypto_(crypto), iterations_(iterations) {}

Vault::~Vault() = default;

std::optional<Vault::Attempt> Vault::create(Crypto& crypto, std::string_view password, unsigned iterations) {
    std::optional<std::string> key = crypto.random(Crypto::kKeyBytes);
    const std::optional<std::string> salt = crypto.random(kSaltBytes);
    const std::optional<std::string> nonce = crypto.random(Crypto::kNonceBytes);
    if (!key || !salt || !nonce) return std::nullopt;
    std::string block(kBlockMagic);
    block += kBlockVersion;
    block += littleEndian(iterations);
    block += *salt;
    block += *nonce;
    std::optional<std::string> derived = crypto.deriveKey(password, *salt, iterations, Crypto::kKeyBytes);
    const std::optional<std::string> sealedKey =
        derived ? crypto.seal(*derived, *nonce, block, *key) : std::optional<std::string>();
    if (derived) crypto.wipe(*derived);
    if (!sealedKey) {
        crypto.wipe(*key);
        return std::nullopt;
    }
    block += *sealedKey;
    Attempt created;
    created.outcome = Attempt::Outcome::Unlocked;
    created.replacement = base64::encode(block);
    created.key = std::make_shared<const Key>(crypto, std::move(*key), std::move(block));
    return created;
}

bool Vault::isKeyBlock(std::string_view stored) {
    const std::optional<std::string> block = base64::decode(stored);
    return block && block->size() > kBlockMagic.size() && block->starts_with(kBlockMagic);
}

Vault::Attempt Vault::attempt(Crypto& crypto, std::string_view typed, std::string_view stored, unsigned iterations) {
    Attempt attempt;
    if (!isKeyBlock(stored)) {
        if (typed != stored) return attempt;
        std::optional<Attempt> created = create(crypto, typed, iterations);
        if (!created) return Attempt{Attempt::Outcome::Failed};
        created->plain = true;
        return std::move(*created);
    }
    // A block of a version to come unlocks nothing here, and is never
    // replaced: the newer program that wrote it still needs it.
    const std::string block = *base64::decode(stored);
    const std::optional<Block> fields = parseBlock(block);
    if (!fields) return attempt;
    std::optional<std::string> key = unwrap(crypto, *fields, typed);
    if (!key) return attempt;
    attempt.outcome = Attempt::Outcome::Unlocked;
    attempt.key = std::make_shared<const Key>(crypto, std::move(*key), block);
    return attempt;
}

void Vault::adopt(std::shared_ptr<const Key> key) { key_ = std::move(key); }

void Vault::lock() { key_.reset(); }

std::optional<std::string> Vault::seal(std::string_view plain) const {
    if (!key_) return std::nullopt;
    return key_->seal(plain);
}

std::function<std::optional<std::string>(std::string_view)> Vault::sealer() const {
    return [key = key_](std::string_view plain) { return key ? key->seal(plain) : std::nullopt; };
}

bool Vault::isSealed(std::string_view bytes) { return bytes.starts_with(kDocumentMagic); }

std::string_view Vault::documentMark() { return kDocumentMagic; }

namespace {

// The body of a document whose header and block this version reads, opened
// with `key`.
Vault::Opened openBody(Crypto& crypto, std::string_view document, std::string_view key) {
    Vault::Opened opened;
    std::optional<std::string> text = crypto.open(key, document.substr(kBodyNonceAt, Crypto::kNonceBytes),
                                                  document.substr(0, kBodyAt), document.substr(kBodyAt));
    if (!text) return opened;
    opened.outcome = Vault::Opened::Outcome::Text;
    opened.text = std::move(*text);
    return opened;
}

std::optional<Block> documentBlock(std::string_view document) {
    if (!Vault::isSealed(document) || document.size() < kBodyAt + Crypto::kTagBytes ||
        document[kDocumentMagic.size()] != kDocumentVersion)
        return std::nullopt;
    return parseBlock(document.substr(kDocumentBlockAt, kBlockBytes));
}

}  // namespace

namespace {

Vault::Opened openWith(Crypto& crypto, const Vault::Key* key, std::string_view bytes) {
    if (!documentBlock(bytes)) return {};
    // Another block is another key, and so most likely another password:
    // the same block with a body that does not open is a changed byte.
    if (!key || bytes.substr(kDocumentBlockAt, kBlockBytes) != key->block())
        return {Vault::Opened::Outcome::OtherPassword, {}};
    return openBody(crypto, bytes, key->key());
}

}  // namespace

Vault::Opened Vault::open(std::string_view bytes) const { return openWith(crypto_, key_.get(), bytes); }

std::function<std::optional<std::string>(std::string_view)> Vault::opener() const {
    return [key = key_, &crypto = crypto_](std::string_view bytes) -> std::optional<std::string> {
        Opened opened = openWith(crypto, key.get(), bytes);
        if (opened.outcome != Opened::Outcome::Text) return std::nullopt;
        return std::move(opened.text);
    };
}

Vault::Opened Vault::open(std::string_view bytes, std::string_view password) const {
    const std::optional<Block> block = documentBlock(bytes);
    if (!block) return {};
    std::optional<std::string> key = unwrap(crypto_, *block, password);
    if (!key) return {};
    Opened opened = openBody(crypto_, bytes, *key);
    crypto_.wipe(*key);
    return opened;
}

}  // namespace inkmoss
