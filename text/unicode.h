#pragma once
#include <string>
#include <string_view>

// UTF-8 and UTF-16 bytes as the UTF-16 the codec of gb18030.h takes. A byte
// that is no part of a well-formed sequence becomes the lone surrogate
// U+DC00 + byte, as in the codec, so nothing a file holds is dropped.
namespace inkmoss::unicode {

std::u16string fromUtf8(std::string_view bytes);
// Code units two bytes each; an odd last byte is kept as above.
std::u16string fromUtf16(std::string_view bytes, bool bigEndian);
// Well-formed UTF-8 for any UTF-16; a lone surrogate, which stands for a
// byte that formed no character, becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

}  // namespace inkmoss::unicode
