#include "text/gb18030.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/gb18030_tables.h"

namespace inkmoss::gb18030 {
namespace {

using Byte = unsigned char;

// Linear indices of the four-byte codes: the BMP's, then the lone surrogates
// in codes no standard assigns (U+D800 is 0x8431A530), then the
// supplementary planes from 0x90308130.
constexpr std::uint32_t loneSurrogateIndex = tables::bmpFourByteCodes;
constexpr std::uint32_t supplementaryIndex = 189000;
constexpr char16_t euro = 0x20AC;

constexpr bool isLead(Byte b) { return b >= 0x81 && b <= 0xFE; }
constexpr bool isTrail(Byte b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
constexpr bool isDigit(Byte b) { return b >= 0x30 && b <= 0x39; }
constexpr bool isHigh(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLow(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Bytes below 0x80 are ASCII and 0x80 is the euro sign, so only 0x81..0xFF
// can be stray and have a lone surrogate of their own.
constexpr char16_t strayUnit(Byte b) { return static_cast<char16_t>(0xDC00 + b); }
constexpr bool isStrayUnit(char32_t unit) { return unit >= 0xDC81 && unit <= 0xDCFF; }

std::uint32_t linearIndex(Byte b0, Byte b1, Byte b2, Byte b3) {
    return (((b0 - 0x81u) * 10 + (b1 - 0x30u)) * 126 + (b2 - 0x81u)) * 10 + (b3 - 0x30u);
}

// The character of every two-byte code, in the codes' order: the tables'
// runs laid out once, on the first use, so a lookup is one index. On the
// heap, where the compiler cannot fold the layout back into 47 KB of the
// program's own data.
std::vector<char16_t> layOutTwoByteRuns() {
    std::vector<char16_t> table;
    table.reserve(tables::twoByteCodes);
    const char16_t* scattered = tables::twoByteScattered.data();
    for (const tables::TwoByteRun& run : tables::twoByteRuns) {
        for (std::uint16_t i = 0; i < run.length; ++i)
            table.push_back(run.firstPoint == 0 ? *scattered++ : static_cast<char16_t>(run.firstPoint + i));
    }
    return table;
}

const char16_t* twoByteTable() {
    static const std::vector<char16_t> table = layOutTwoByteRuns();
    return table.data();
}

char16_t twoByteUnit(const char16_t* table, Byte lead, Byte trail) {
    return table[(lead - 0x81u) * tables::twoByteTrails + trail - 0x40u - (trail > 0x7F)];
}

// 0 for a hole.
char16_t bmpPoint(std::uint32_t index) {
    const auto after = std::upper_bound(tables::fourByteRanges.begin(), tables::fourByteRanges.end(), index,
                                        [](std::uint32_t i, const tables::FourByteRange& r) { return i < r.firstIndex; });
    const tables::FourByteRange& range = after[-1];
    return range.firstPoint == 0 ? char16_t{0} : static_cast<char16_t>(range.firstPoint + (index - range.firstIndex));
}

// What the decoder reads at one place when the byte there is `first`,
// before the context rules: a stray byte, a character, or the code of a
// lone surrogate.
struct Reading {
    enum Kind { stray, character, surrogate } kind;
    char32_t point;
    std::size_t length;
};

Reading readAt(Byte first, const Byte* bytes, std::size_t at, std::size_t end) {
    if (first < 0x80) return {Reading::character, first, 1};
    if (first == 0x80) return {Reading::character, euro, 1};
    if (first == 0xFF) return {Reading::stray, 0, 1};
    if (at + 1 < end && isTrail(bytes[at + 1]))
        return {Reading::character, twoByteUnit(twoByteTable(), first, bytes[at + 1]), 2};
    if (at + 3 < end && isDigit(bytes[at + 1]) && isLead(bytes[at + 2]) && isDigit(bytes[at + 3])) {
        const std::uint32_t index = linearIndex(first, bytes[at + 1], bytes[at + 2], bytes[at + 3]);
        if (index < tables::bmpFourByteCodes) {
            if (const char16_t point = bmpPoint(index)) return {Reading::character, point, 4};
        } else if (index - loneSurrogateIndex < 0x800) {
            return {Reading::surrogate, 0xD800 + (index - loneSurrogateIndex), 4};
        } else if (index - supplementaryIndex < 0x100000) {
            return {Reading::character, 0x10000 + (index - supplementaryIndex), 4};
        }
    }
    return {Reading::stray, 0, 1};
}

// The context rules that keep lone surrogates and stray bytes apart. The
// code of a stray byte's surrogate stands for it only where the byte itself
// would not be stray; the code of a high surrogate only where no low
// surrogate (a stray byte is one) follows it. Either answer may hang on the
// next surrogate code to the right, and that one's on the next: all links
// of such a chain share one answer, so the chain is walked in a loop (a
// crafted file may hold millions of links) and the answer kept for every
// place on it, which keeps a whole decode or encode linear.
class Strays {
public:
    Strays(const Byte* bytes, std::size_t end) : bytes_(bytes), end_(end) {}

    // Whether `first` at `at`, followed by the bytes after `at`, decodes
    // as a stray byte.
    bool operator()(Byte first, std::size_t at) {
        chain_.clear();
        const bool answer = walk(first, at);
        for (const std::size_t place : chain_) known_[place] = answer;
        return answer;
    }

private:
    bool walk(Byte first, std::size_t at) {
        for (;;) {
            // Every surrogate code starts with 0x84, so only a 0x84 can be
            // a link that leads on.
            if (first == 0x84) {
                if (known_.empty()) known_.assign(end_, unknown);
                if (known_[at] != unknown) return known_[at] != 0;
                chain_.push_back(at);
            }
            const Reading reading = readAt(first, bytes_, at, end_);
            if (reading.kind != Reading::surrogate) return reading.kind == Reading::stray;
            if (isStrayUnit(reading.point)) {
                // Stray exactly where the byte the code stands for would be,
                // were it in place of the code's last byte.
                first = static_cast<Byte>(reading.point);
                at += 3;
                continue;
            }
            if (isLow(reading.point)) return false;
            const std::size_t next = at + 4;
            if (next == end_) return false;
            // A low surrogate follows where a low surrogate's code does, or
            // where the next place is stray.
            const Reading after = readAt(bytes_[next], bytes_, next, end_);
            if (after.kind == Reading::surrogate && isLow(after.point)) return true;
            first = bytes_[next];
            at = next;
        }
    }

    static constexpr signed char unknown = -1;
    const Byte* bytes_;
    std::size_t end_;
    std::vector<signed char> known_;
    std::vector<std::size_t> chain_;
};

char16_t* put(char32_t point, char16_t* to) {
    if (point < 0x10000) {
        *to++ = static_cast<char16_t>(point);
    } else {
        *to++ = static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
        *to++ = static_cast<char16_t>(0xDC00 + (point & 0x3FF));
    }
    return to;
}

// A code's bytes packed big-endian into one number: a value below 0x100 is
// one byte, below 0x10000 two, else four.
std::uint32_t fourByteCode(std::uint32_t index) {
    const std::uint32_t b3 = 0x30 + index % 10;
    index /= 10;
    const std::uint32_t b2 = 0x81 + index % 126;
    index /= 126;
    const std::uint32_t b1 = 0x30 + index % 10;
    const std::uint32_t b0 = 0x81 + index / 10;
    return b0 << 24 | b1 << 16 | b2 << 8 | b3;
}

// The packed code of every BMP code point but the surrogates.
std::vector<std::uint32_t> bmpCodes() {
    std::vector<std::uint32_t> codes(0x10000);
    for (std::uint32_t point = 0; point < 0x80; ++point) codes[point] = point;
    codes[euro] = 0x80;
    const char16_t* twoByte = twoByteTable();
    for (std::uint32_t i = 0; i < tables::twoByteCodes; ++i) {
        const std::uint32_t trail = i % tables::twoByteTrails;
        codes[twoByte[i]] = (0x81 + i / tables::twoByteTrails) << 8 | (0x40 + trail + (trail >= 0x3F));
    }
    for (std::size_t r = 0; r < tables::fourByteRanges.size(); ++r) {
        const tables::FourByteRange& range = tables::fourByteRanges[r];
        if (range.firstPoint == 0) continue;
        const std::uint32_t end =
            r + 1 < tables::fourByteRanges.size() ? tables::fourByteRanges[r + 1].firstIndex : tables::bmpFourByteCodes;
        for (std::uint32_t index = range.firstIndex; index < end; ++index)
            codes[range.firstPoint + (index - range.firstIndex)] = fourByteCode(index);
    }
    return codes;
}

const std::vector<std::uint32_t>& packedCodes() {
    static const std::vector<std::uint32_t> codes = bmpCodes();
    return codes;
}

// Writes the code's bytes so that they end at `at`; returns where they start.
std::size_t putBefore(std::uint32_t code, Byte* bytes, std::size_t at) {
    do {
        bytes[--at] = static_cast<Byte>(code);
        code >>= 8;
    } while (code != 0);
    return at;
}

}  // namespace

std::u16string decode(std::string_view text) {
    const auto* bytes = reinterpret_cast<const Byte*>(text.data());
    const std::size_t end = text.size();
    std::u16string out(end, u'\0');
    char16_t* to = out.data();
    const char16_t* twoByte = twoByteTable();
    std::optional<Strays> strays;
    std::size_t at = 0;
    while (at < end) {
        const Byte first = bytes[at];
        if (first < 0x80) {
            *to++ = first;
            ++at;
            continue;
        }
        if (isLead(first) && at + 1 < end && isTrail(bytes[at + 1])) {
            *to++ = twoByteUnit(twoByte, first, bytes[at + 1]);
            at += 2;
            continue;
        }
        Reading reading = readAt(first, bytes, at, end);
        if (reading.kind == Reading::surrogate) {
            if (!strays) strays.emplace(bytes, end);
            if ((*strays)(first, at)) reading = {Reading::stray, 0, 1};
        }
        to = reading.kind == Reading::stray ? put(strayUnit(first), to) : put(reading.point, to);
        at += reading.length;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

std::string encode(std::u16string_view text) {
    const std::vector<std::uint32_t>& codes = packedCodes();
    // The size first, so a long note is written once and in place: a buffer
    // of four bytes a unit would cost a large note its pages several times
    // over. A stray byte's surrogate counts four bytes; when it goes back to
    // its byte alone the bytes are moved to the front at the end.
    std::size_t size = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHigh(unit) || isLow(unit)) {
            size += 4;
            i += isHigh(unit) && i + 1 < text.size() && isLow(text[i + 1]);
        } else {
            const std::uint32_t code = codes[unit];
            size += code < 0x100 ? 1 : code < 0x10000 ? 2 : 4;
        }
    }
    // Written right to left: whether a lone surrogate goes back to its stray
    // byte depends on the bytes after it.
    std::string out(size, '\0');
    auto* bytes = reinterpret_cast<Byte*>(out.data());
    std::optional<Strays> strays;
    std::size_t at = out.size();
    for (std::size_t i = text.size(); i > 0;) {
        const char16_t unit = text[--i];
        if (unit < 0x80) {
            bytes[--at] = static_cast<Byte>(unit);
        } else if (!isHigh(unit) && !isLow(unit)) {
            at = putBefore(codes[unit], bytes, at);
        } else if (isLow(unit) && i > 0 && isHigh(text[i - 1])) {
            const std::uint32_t high = text[--i] - 0xD800u;
            at = putBefore(fourByteCode(supplementaryIndex + (high << 10 | (unit - 0xDC00u))), bytes, at);
        } else {
            if (isStrayUnit(unit)) {
                if (!strays) strays.emplace(bytes, out.size());
                if ((*strays)(static_cast<Byte>(unit), at - 1)) {
                    bytes[--at] = static_cast<Byte>(unit);
                    continue;
                }
            }
            at = putBefore(fourByteCode(loneSurrogateIndex + (unit - 0xD800u)), bytes, at);
        }
    }
    if (at > 0) out.erase(0, at);
    return out;
}

bool encodeInPieces(std::u16string_view text, const PieceTaker& take, std::size_t piece) {
    const std::uint32_t* codes = packedCodes().data();
    piece = std::max<std::size_t>(piece, 1);
    // Room for the longest character past a full piece: the buffer is
    // sized once, and every unit is written without a check of its own.
    std::string buffer(piece + 4, '\0');
    auto* const start = reinterpret_cast<Byte*>(buffer.data());
    Byte* to = start;
    const auto handOver = [&] {
        const bool taken = take(std::string_view(buffer.data(), static_cast<std::size_t>(to - start)));
        to = start;
        return taken;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<std::size_t>(to - start) >= piece && !handOver()) return false;
        const char16_t unit = text[i];
        if (unit < 0x80) {
            *to++ = static_cast<Byte>(unit);
            continue;
        }
        if (!isHigh(unit) && !isLow(unit)) {
            const std::uint32_t code = codes[unit];
            if (code >= 0x10000) {
                *to++ = static_cast<Byte>(code >> 24);
                *to++ = static_cast<Byte>(code >> 16);
            }
            if (code >= 0x100) *to++ = static_cast<Byte>(code >> 8);
            *to++ = static_cast<Byte>(code);
            continue;
        }
        if (isHigh(unit) && i + 1 < text.size() && isLow(text[i + 1])) {
            const std::uint32_t point = (unit - 0xD800u) << 10 | (text[++i] - 0xDC00u);
            const std::uint32_t code = fourByteCode(supplementaryIndex + point);
            for (int shift = 24; shift >= 0; shift -= 8) *to++ = static_cast<Byte>(code >> shift);
            continue;
        }
        // A lone surrogate's bytes hang on the bytes after it, and nothing
        // before it hangs on them: the rest goes through the whole encoder,
        // whose bytes for a tail are the tail of its bytes for the whole.
        if (to != start && !handOver()) return false;
        const std::string rest = encode(text.substr(i));
        for (std::size_t at = 0; at < rest.size(); at += piece)
            if (!take(std::string_view(rest).substr(at, piece))) return false;
        return true;
    }
    return to == start || handOver();
}

}  // namespace inkmoss::gb18030
