/*
 * Turns the titles and character counts of a folder's plain notes into bytes and back, so that a
 * later run can reuse them for notes whose size and last write are unchanged. encodeTitleCache
 * writes the magic, a two-byte version, the folder, a record count, the records and a CRC-32 of
 * everything before it. decodeTitleCache checks the CRC first, then the version, the folder and
 * the count, and reads the records through Reader. All numbers are little-endian.
 */
#include "journal/title_cache.h"

#include <array>

namespace inkmoss::journal {

namespace {

constexpr std::string_view kMagic = "IMJT";
constexpr std::uint16_t kVersion = 1;
// A record without its path and title: size, last write, characters and
// the two lengths.
constexpr std::size_t kRecordFixed = 8 + 8 + 4 + 4 + 4;

// Writes the low `bytes` bytes of `value`, lowest first, and drops the higher ones: put(out,
// 0x0102, 2) appends 0x02 and then 0x01.
void put(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void putText(std::string& out, std::string_view text) {
    put(out, text.size(), 4);
    out += text;
}

// Reads the bytes front to back; any read past their end fails the rest.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    // Fails without moving when fewer than `bytes` remain, so a short tail never yields a partial
    // number.
    std::optional<std::uint64_t> number(int bytes) {
        if (left() < static_cast<std::size_t>(bytes)) return std::nullopt;
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= std::uint64_t{static_cast<unsigned char>(bytes_[at_ + i])} << (8 * i);
        at_ += bytes;
        return value;
    }
    std::optional<Text> text() {
        const auto length = number(4);
        // The length is checked against what is left before substr, so a damaged length fails
        // instead of quietly giving a shorter text.
        if (!length || *length > left()) return std::nullopt;
        Text text(bytes_.substr(at_, *length));
        at_ += *length;
        return text;
    }
    std::size_t left() const { return bytes_.size() - at_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// A note titled from an earlier cache and not read since is kept as it was:
// a save before the complete read must not forget it.
bool remembered(const Entry& entry) {
    return ((entry.read && entry.readable) || entry.remembered) && !entry.sealed && !isEncryptedName(entry.name);
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
    // Built once, on the first call, as a static local.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes) c = table[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string encodeTitleCache(const Text& folder, const Index& index) {
    std::string out(kMagic);
    put(out, kVersion, 2);
    putText(out, folder);
    std::uint64_t count = 0;
    // Counted in a first pass because the count comes before the records; both passes use the same
    // test, so the count and the records agree.
    for (const EntryPointer& entry : index.entries()) count += remembered(*entry) ? 1 : 0;
    put(out, count, 4);
    for (const EntryPointer& entry : index.entries()) {
        if (!remembered(*entry)) continue;
        putText(out, entry->path);
        put(out, entry->size, 8);
        put(out, static_cast<std::uint64_t>(entry->written), 8);
        // A note whose character count is unknown is stored as 0.
        put(out, static_cast<std::uint32_t>(entry->characters.value_or(0)), 4);
        putText(out, entry->title);
    }
    // The CRC covers everything written so far, from the magic through the last title.
    put(out, crc32(out), 4);
    return out;
}

std::optional<Memory> decodeTitleCache(std::string_view bytes, const Text& folder) {
    // At least the magic and the four CRC bytes must be there; the CRC, in the last four bytes, is
    // checked before any field is trusted.
    if (bytes.size() < kMagic.size() + 4 || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    const std::string_view body = bytes.substr(0, bytes.size() - 4);
    Reader check(bytes.substr(body.size()));
    // number(4) gives an optional, and an empty one compares unequal to the computed CRC.
    if (check.number(4) != crc32(body)) return std::nullopt;
    Reader in(body.substr(kMagic.size()));
    if (in.number(2) != kVersion || in.text() != folder) return std::nullopt;
    // Each record takes at least kRecordFixed = 28 bytes, so 100 bytes left allow a count of at
    // most 3, and a damaged count cannot drive a long loop.
    const auto count = in.number(4);
    // No count larger than the records the bytes could hold is believed.
    if (!count || *count > in.left() / kRecordFixed) return std::nullopt;
    Memory memory;
    for (std::uint64_t i = 0; i < *count; ++i) {
        std::optional<Text> path = in.text();
        const auto size = in.number(8), written = in.number(8), characters = in.number(4);
        std::optional<Text> title = in.text();
        // A character count above 0x7FFFFFFF would not fit the int field, and it fails the whole
        // cache.
        if (!path || !size || !written || !characters || !title || *characters > 0x7FFFFFFF) return std::nullopt;
        // A path that appears twice keeps its last record.
        memory[std::move(*path)] = {*size, static_cast<std::int64_t>(*written), std::move(*title), static_cast<int>(*characters)};
    }
    // Leftover bytes after the counted records fail the cache; a count of zero with nothing after
    // it gives an empty Memory, not nullopt.
    if (in.left() != 0) return std::nullopt;
    return memory;
}

}  // namespace inkmoss::journal
