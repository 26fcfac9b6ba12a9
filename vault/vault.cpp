#include "vault/vault.h"

#include <utility>
#include <vector>

#include "text/gb18030.h"
#include "vault/base64.h"
#include "vault/recovery_code.h"

namespace inkmoss {

namespace {

// An encrypted document: its own header, the key block (its length told by
// its version), the body's nonce, the body.
constexpr std::string_view kDocumentMagic{"IMJE\r\n\x1A\n", 8};
constexpr char kDocumentVersion = 1;
constexpr std::size_t kDocumentBlockAt = kDocumentMagic.size() + 1;

// The Base64 of the block mark and the first two bits of the version: how
// every stored block begins, however much of it a cut file still holds.
constexpr std::string_view kStoredBlockStart = "SU1LQ";
// No password typed by hand decodes as Base64 to this many bytes: a value
// that does is a key block that lost its mark.
constexpr std::size_t kLeastBlockLikeBytes = 64;

}  // namespace

class Vault::Key {
public:
    Key(Crypto& crypto, std::string key, std::string block, std::vector<std::string> older = {})
        : crypto_(crypto), key_(std::move(key)), block_(std::move(block)), older_(std::move(older)) {}
    ~Key() { crypto_.wipe(key_); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    std::string_view key() const { return key_; }
    // The block new documents carry.
    std::string_view block() const { return block_; }
    // Every block known to wrap this key, the current one among them.
    std::vector<std::string> blocks() const {
        std::vector<std::string> all = older_;
        all.push_back(block_);
        return all;
    }
    bool knows(std::string_view block) const {
        if (block == block_) return true;
        for (const std::string& older : older_)
            if (block == older) return true;
        return false;
    }

    // What a document of `plain` under this key is; nothing when the
    // platform fails.
    std::optional<std::string> seal(std::string_view plain) const {
        std::optional<Parts> parts = sealInParts(plain);
        if (!parts) return std::nullopt;
        return parts->header + parts->body;
    }

    // A document's header (its associated data) and its sealed body.
    struct Parts {
        std::string header;
        std::string body;
    };
    std::optional<Parts> sealInParts(std::string_view plain) const {
        const std::optional<std::string> nonce = crypto_.random(Crypto::kNonceBytes);
        if (!nonce) return std::nullopt;
        std::string header(kDocumentMagic);
        header += kDocumentVersion;
        header += block_;
        header += *nonce;
        std::optional<std::string> body = crypto_.seal(key_, *nonce, header, plain);
        if (!body) return std::nullopt;
        return Parts{std::move(header), std::move(*body)};
    }

private:
    Crypto& crypto_;
    std::string key_;
    std::string block_;
    std::vector<std::string> older_;
};

namespace {

enum class Stored { Plain, Block, Damaged };

struct StoredBlock {
    Stored kind;
    std::string block;
};

StoredBlock readStored(std::string_view stored) {
    const std::optional<std::string> decoded = base64::decode(stored);
    if (decoded && key_block::parse(*decoded)) return {Stored::Block, *decoded};
    if (Vault::isKeyBlock(stored)) return {Stored::Damaged, {}};
    return {Stored::Plain, {}};
}

Vault::Attempt unlockedWith(Crypto& crypto, std::string dataKey, std::string block,
                            std::vector<std::string> older = {}) {
    Vault::Attempt attempt;
    attempt.outcome = Vault::Attempt::Outcome::Unlocked;
    attempt.key = std::make_shared<const Vault::Key>(crypto, std::move(dataKey), std::move(block), std::move(older));
    return attempt;
}

// The data key under `secret` at `cost`, with the blocks it was known by.
Vault::Attempt rewrapped(Crypto& crypto, std::string dataKey, std::string_view secret, Vault::Cost cost,
                         std::vector<std::string> older) {
    const std::optional<std::string> block = key_block::wrap(crypto, dataKey, secret, cost);
    if (!block) {
        crypto.wipe(dataKey);
        return {Vault::Attempt::Outcome::Failed};
    }
    Vault::Attempt attempt = unlockedWith(crypto, std::move(dataKey), *block, std::move(older));
    attempt.replacement = base64::encode(*block);
    return attempt;
}

// The data key of a stored block, when `secret` opens it.
Vault::Attempt openStored(Crypto& crypto, std::string_view secret, std::string_view stored, std::string& dataKey,
                          std::string& block) {
    const StoredBlock read = readStored(stored);
    if (read.kind != Stored::Block) return {read.kind == Stored::Damaged ? Vault::Attempt::Outcome::Damaged
                                                                         : Vault::Attempt::Outcome::Wrong};
    std::optional<std::string> key = key_block::unwrap(crypto, *key_block::parse(read.block), secret);
    if (!key) return {Vault::Attempt::Outcome::Wrong};
    dataKey = std::move(*key);
    block = read.block;
    return {Vault::Attempt::Outcome::Unlocked};
}

}  // namespace

Vault::Vault(Crypto& crypto, Cost cost) : crypto_(crypto), cost_(cost) {}

Vault::~Vault() = default;

std::optional<Vault::Attempt> Vault::create(Crypto& crypto, std::string_view password, Cost cost) {
    std::optional<std::string> key = crypto.random(Crypto::kKeyBytes);
    if (!key) return std::nullopt;
    Attempt created = rewrapped(crypto, std::move(*key), password, cost, {});
    if (created.outcome != Attempt::Outcome::Unlocked) return std::nullopt;
    return created;
}

bool Vault::isKeyBlock(std::string_view stored) {
    if (stored.starts_with(kStoredBlockStart)) return true;
    const std::optional<std::string> decoded = base64::decode(stored);
    return decoded && (key_block::versionOf(*decoded) || decoded->size() >= kLeastBlockLikeBytes);
}

bool Vault::isWeakPassword(std::string_view password) {
    std::size_t characters = 0;
    bool digitsOnly = true;
    for (std::size_t at = 0; at < password.size(); at += gb18030::characterLength(password, at)) {
        ++characters;
        if (password[at] < '0' || password[at] > '9') digitsOnly = false;
    }
    return characters < 8 || digitsOnly;
}

Vault::Attempt Vault::attempt(Crypto& crypto, std::string_view typed, std::string_view stored, Cost cost) {
    if (readStored(stored).kind == Stored::Plain) {
        if (typed != stored) return {};
        std::optional<Attempt> created = create(crypto, typed, cost);
        if (!created) return Attempt{Attempt::Outcome::Failed};
        created->plain = true;
        return std::move(*created);
    }
    std::string dataKey, block;
    Attempt opened = openStored(crypto, typed, stored, dataKey, block);
    if (opened.outcome != Attempt::Outcome::Unlocked) return opened;
    const key_block::Fields fields = *key_block::parse(block);
    // An older derivation, or a cheaper one, gives way to the current: the
    // same data key, so every document keeps opening. Should that fail, the
    // unlock still stands on the old block.
    if (fields.version == 2 && fields.cost.memoryKiB >= cost.memoryKiB && fields.cost.passes >= cost.passes)
        return unlockedWith(crypto, std::move(dataKey), std::move(block));
    Attempt renewed = rewrapped(crypto, dataKey, typed, cost, {block});
    if (renewed.outcome == Attempt::Outcome::Unlocked) {
        crypto.wipe(dataKey);
        return renewed;
    }
    return unlockedWith(crypto, std::move(dataKey), std::move(block));
}

Vault::Attempt Vault::change(Crypto& crypto, std::string_view oldPassword, std::string_view stored,
                             std::string_view newPassword, Cost cost) {
    std::string dataKey, block;
    Attempt opened = openStored(crypto, oldPassword, stored, dataKey, block);
    if (opened.outcome != Attempt::Outcome::Unlocked) return opened;
    Attempt changed = rewrapped(crypto, dataKey, newPassword, cost, {block});
    crypto.wipe(dataKey);
    return changed;
}

Vault::Attempt Vault::recover(Crypto& crypto, std::string_view code, std::string_view storedRecovery,
                              std::string_view newPassword, Cost cost) {
    std::optional<std::string> symbols = recovery_code::normalise(code);
    // A mistyped code is refused as a wrong one, without deriving.
    if (!symbols) return readStored(storedRecovery).kind == Stored::Damaged ? Attempt{Attempt::Outcome::Damaged}
                                                                           : Attempt{};
    std::string dataKey, block;
    Attempt opened = openStored(crypto, *symbols, storedRecovery, dataKey, block);
    crypto.wipe(*symbols);
    if (opened.outcome != Attempt::Outcome::Unlocked) return opened;
    // The recovery block is no block documents carry, so it is not among
    // the key's: documents written before the recovery open by their body.
    Attempt recovered = rewrapped(crypto, dataKey, newPassword, cost, {});
    crypto.wipe(dataKey);
    return recovered;
}

std::optional<Vault::Recovery> Vault::makeRecovery(Crypto& crypto, const Key& key, Cost cost) {
    std::optional<std::string> code = recovery_code::make(crypto);
    if (!code) return std::nullopt;
    std::optional<std::string> symbols = recovery_code::normalise(*code);
    const std::optional<std::string> block = key_block::wrap(crypto, key.key(), *symbols, cost);
    crypto.wipe(*symbols);
    if (!block) {
        crypto.wipe(*code);
        return std::nullopt;
    }
    return Recovery{std::move(*code), base64::encode(*block)};
}

std::string Vault::storedBlock() const { return key_ ? base64::encode(key_->block()) : std::string(); }

void Vault::adopt(std::shared_ptr<const Key> key) { key_ = std::move(key); }

void Vault::lock() { key_.reset(); }

std::optional<std::string> Vault::seal(std::string_view plain) const {
    if (!key_) return std::nullopt;
    return key_->seal(plain);
}

bool Vault::seal(std::string_view plain, const std::function<bool(std::string_view)>& take) const {
    if (!key_) return false;
    const std::optional<Key::Parts> parts = key_->sealInParts(plain);
    return parts && take(parts->header) && take(parts->body);
}

std::function<std::optional<std::string>(std::string_view)> Vault::sealer() const {
    return [key = key_](std::string_view plain) { return key ? key->seal(plain) : std::nullopt; };
}

bool Vault::isSealed(std::string_view bytes) { return bytes.starts_with(kDocumentMagic); }

bool Vault::looksSealed(std::string_view bytes, std::string_view name) {
    if (name.size() >= 4) {
        std::string extension(name.substr(name.size() - 4));
        for (char& c : extension)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (extension == ".rje") return true;
    }
    if (bytes.size() < kDocumentMagic.size()) return false;
    int differing = 0;
    for (std::size_t i = 0; i < kDocumentMagic.size(); ++i) differing += bytes[i] != kDocumentMagic[i];
    return differing <= 1;
}

namespace {

// A document's parts, when it is one this program reads.
struct Document {
    std::string_view block;
    key_block::Fields fields;
    std::string_view nonce;
    std::string_view header;  // everything before the body: its associated data
    std::string_view body;
};

std::optional<Document> readDocument(std::string_view bytes) {
    if (!Vault::isSealed(bytes) || bytes.size() <= kDocumentBlockAt || bytes[kDocumentMagic.size()] != kDocumentVersion)
        return std::nullopt;
    const std::optional<int> version = key_block::versionOf(bytes.substr(kDocumentBlockAt));
    const std::size_t blockBytes = version ? key_block::sizeOf(*version) : 0;
    const std::size_t bodyAt = kDocumentBlockAt + blockBytes + Crypto::kNonceBytes;
    if (blockBytes == 0 || bytes.size() < bodyAt + Crypto::kTagBytes) return std::nullopt;
    const std::string_view block = bytes.substr(kDocumentBlockAt, blockBytes);
    const std::optional<key_block::Fields> fields = key_block::parse(block);
    if (!fields) return std::nullopt;
    return Document{block, *fields, bytes.substr(bodyAt - Crypto::kNonceBytes, Crypto::kNonceBytes),
                    bytes.substr(0, bodyAt), bytes.substr(bodyAt)};
}

Vault::Opened openBody(Crypto& crypto, const Document& document, std::string_view key) {
    std::optional<std::string> text = crypto.open(key, document.nonce, document.header, document.body);
    if (!text) return {};
    return {Vault::Opened::Outcome::Text, std::move(*text)};
}

Vault::Opened openWith(Crypto& crypto, const Vault::Key* key, std::string_view bytes) {
    const std::optional<Document> document = readDocument(bytes);
    if (!document) return {Vault::Opened::Outcome::Damaged, {}};
    if (!key) return {Vault::Opened::Outcome::OtherPassword, {}};
    // A block the key knows with a body that does not open is a changed
    // byte. Another block may still wrap the same data key (a password
    // changed since, a block renewed): the body's tag settles it at once.
    Vault::Opened opened = openBody(crypto, *document, key->key());
    if (opened.outcome == Vault::Opened::Outcome::Text || key->knows(document->block)) return opened;
    return {Vault::Opened::Outcome::OtherPassword, {}};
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
    const std::optional<Document> document = readDocument(bytes);
    if (!document) return {Opened::Outcome::Damaged, {}};
    std::optional<std::string> key = key_block::unwrap(crypto_, document->fields, password);
    if (!key) return {};
    Opened opened = openBody(crypto_, *document, *key);
    crypto_.wipe(*key);
    return opened;
}

std::function<bool(std::string_view)> Vault::olderBlockTeller() const {
    return [key = key_, &crypto = crypto_](std::string_view bytes) {
        const std::optional<Document> document = readDocument(bytes);
        return key && document && document->block != key->block() &&
               openWith(crypto, key.get(), bytes).outcome == Opened::Outcome::Text;
    };
}

}  // namespace inkmoss
