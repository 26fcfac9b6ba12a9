#pragma once
// A zip archive read the way an extractor reads it: the central directory
// names the entries, each local header leads to its data. Only what the
// release package holds is understood: stored and deflated entries in one
// archive of less than 4 GiB.
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkmoss {

struct ZipEntry {
    std::string name;  // the bytes as stored, in no particular encoding
    std::uint8_t madeByHost = 0;
    std::uint16_t flags = 0;
    std::uint16_t localFlags = 0;
    std::string localName;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t dataOffset = 0;
};

// General purpose flag bit 11: the names are UTF-8.
constexpr std::uint16_t kZipUtf8Names = 1u << 11;

class ZipArchive {
public:
    // An archive with no entries when `bytes` hold none that can be read.
    explicit ZipArchive(std::string bytes) : bytes_(std::move(bytes)) { readDirectory(); }

    const std::vector<ZipEntry>& entries() const { return entries_; }

    const ZipEntry* find(std::string_view name) const {
        for (const ZipEntry& entry : entries_)
            if (entry.name == name) return &entry;
        return nullptr;
    }

    // The entry's contents, nothing when they cannot be unpacked or do not
    // match their checksum.
    std::optional<std::string> contents(const ZipEntry& entry) const {
        if (std::uint64_t{entry.dataOffset} + entry.compressedSize > bytes_.size()) return std::nullopt;
        const std::string_view packed(bytes_.data() + entry.dataOffset, entry.compressedSize);
        std::string data;
        if (entry.method == 0) {
            data = packed;
        } else if (entry.method == 8) {
            data.resize(entry.size);
            z_stream stream{};
            if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
            stream.avail_in = static_cast<uInt>(packed.size());
            stream.next_out = reinterpret_cast<Bytef*>(data.data());
            stream.avail_out = static_cast<uInt>(data.size());
            const int result = inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            if (result != Z_STREAM_END || stream.total_out != entry.size) return std::nullopt;
        } else {
            return std::nullopt;
        }
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
        if (crc != entry.crc) return std::nullopt;
        return data;
    }

private:
    std::uint32_t at16(std::size_t offset) const { return byte(offset) | byte(offset + 1) << 8; }
    std::uint32_t at32(std::size_t offset) const { return at16(offset) | at16(offset + 2) << 16; }
    std::uint32_t byte(std::size_t offset) const {
        return offset < bytes_.size() ? static_cast<unsigned char>(bytes_[offset]) : 0;
    }
    std::string text(std::size_t offset, std::size_t length) const {
        return offset + length <= bytes_.size() ? bytes_.substr(offset, length) : std::string();
    }

    // The end record is the last thing in the file, before a comment of up
    // to 64 KiB.
    std::optional<std::size_t> endRecord() const {
        if (bytes_.size() < 22) return std::nullopt;
        const std::size_t last = bytes_.size() - 22;
        for (std::size_t back = 0; back <= 0xFFFF && back <= last; ++back)
            if (at32(last - back) == 0x06054B50) return last - back;
        return std::nullopt;
    }

    void readDirectory() {
        const std::optional<std::size_t> end = endRecord();
        if (!end) return;
        const std::uint32_t count = at16(*end + 10);
        std::size_t offset = at32(*end + 16);
        for (std::uint32_t i = 0; i < count && at32(offset) == 0x02014B50; ++i) {
            ZipEntry entry;
            entry.madeByHost = static_cast<std::uint8_t>(byte(offset + 5));
            entry.flags = static_cast<std::uint16_t>(at16(offset + 8));
            entry.method = static_cast<std::uint16_t>(at16(offset + 10));
            entry.crc = at32(offset + 16);
            entry.compressedSize = at32(offset + 20);
            entry.size = at32(offset + 24);
            const std::uint32_t nameLength = at16(offset + 28);
            const std::uint32_t extraLength = at16(offset + 30);
            const std::uint32_t commentLength = at16(offset + 32);
            entry.externalAttributes = at32(offset + 38);
            const std::uint32_t local = at32(offset + 42);
            entry.name = text(offset + 46, nameLength);
            if (at32(local) == 0x04034B50) {
                entry.localFlags = static_cast<std::uint16_t>(at16(local + 6));
                entry.localName = text(local + 30, at16(local + 26));
                entry.dataOffset = local + 30 + at16(local + 26) + at16(local + 28);
            }
            entries_.push_back(entry);
            offset += 46 + nameLength + extraLength + commentLength;
        }
    }

    std::string bytes_;
    std::vector<ZipEntry> entries_;
};

}  // namespace inkmoss
