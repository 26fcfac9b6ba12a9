#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The one encoding of the core's texts. Every character GBK has keeps its
// GBK bytes (code page 936's, 0x80 for the euro sign included), so notes and
// settings written before stay valid; four-byte sequences carry the rest of
// Unicode. The codec is the program's own: systems differ on this encoding's
// edges, and some have none.
namespace inkmoss::gb18030 {

// How many bytes the character that starts at `at` takes: 1, 2 or 4. A byte
// that starts no whole character counts alone, so a walk never stops inside
// a character and never runs past the end.
constexpr std::size_t characterLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto isLead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
    const auto isDigit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
    if (!isLead(byte(at)) || at + 1 >= text.size()) return 1;
    const unsigned char second = byte(at + 1);
    if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE)) return 2;
    if (isDigit(second) && at + 3 < text.size() && isLead(byte(at + 2)) && isDigit(byte(at + 3))) return 4;
    return 1;
}

// UTF-16 from bytes, and back. Both directions are total and each undoes
// the other: a byte that starts no character (a stray or cut-off sequence)
// becomes the lone surrogate U+DC00 + byte, and encoding turns it back into
// that byte, so a file opened and saved unedited keeps its exact bytes; and
// any UTF-16, lone surrogates included, survives encoding and decoding.
std::u16string decode(std::string_view bytes);
std::string encode(std::u16string_view text);

}  // namespace inkmoss::gb18030
