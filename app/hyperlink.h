#pragma once
#include <cstddef>
#include <string_view>

namespace inkmoss {

// Longer addresses are cut or crash inside the shell's launch code.
inline constexpr std::size_t kMaxOpenableAddress = 900;

// Whether a hyperlink box may hand its address to the shell. The address can
// come from outside the program, so only a plain web address passes: http://
// or https:// (any letter case) followed by something, at most
// kMaxOpenableAddress bytes, every byte printable ASCII other than a blank or
// a double quote (which would let the rest reach the browser as arguments of
// its own); anything else must arrive percent-encoded.
bool isOpenableWebAddress(std::string_view address);

}  // namespace inkmoss
