#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The one encoding of the core's texts. Every character GBK has keeps its
// GBK bytes (code page 936's, 0x80 for the euro sign included), so notes and
// settings written before stay valid; four-byte sequences carry the rest of
// Unicode. The codec is the program's own: systems differ on this encoding's
// edges, and some have none.
namespace inkmoss::gb18030 {

// How many bytes the character that starts at `at` takes, as a walk through
// the text steps: 4 for a four-byte sequence; 2 for a lead byte (0x81 to
// 0xFE) and the byte after it, whatever that byte is, as Windows walks
// double-byte text; 1 for anything else, a lead byte at the very end among
// them. A walk by it never runs past the end.
constexpr std::size_t characterLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto isLead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
    const auto isDigit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
    if (!isLead(byte(at)) || at + 1 >= text.size()) return 1;
    if (isDigit(byte(at + 1)) && at + 3 < text.size() && isLead(byte(at + 2)) && isDigit(byte(at + 3))) return 4;
    return 2;
}

// UTF-16 from bytes, and back. Both directions are total and each undoes
// the other: a byte that starts no character (a stray or cut-off sequence)
// becomes the lone surrogate U+DC00 + byte, and encoding turns it back into
// that byte, so a file opened and saved unedited keeps its exact bytes; and
// any UTF-16, lone surrogates included, survives encoding and decoding.
std::u16string decode(std::string_view bytes);
std::string encode(std::u16string_view text);

// Takes a piece of bytes; false stops the one who hands them.
using PieceTaker = std::function<bool(std::string_view)>;

// The bytes of encode(text), handed to `take` in order in pieces of about
// `piece` bytes: a long note goes from its UTF-16 into a file's writes with
// no copy of the whole. False as soon as `take` says so.
bool encodeInPieces(std::u16string_view text, const PieceTaker& take, std::size_t piece = std::size_t{1} << 16);

}  // namespace inkmoss::gb18030
