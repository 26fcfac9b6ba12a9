#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace inkmoss::base64 {

// The standard alphabet with padding, so a stored value reads as any tool
// would read it.
std::string encode(std::string_view bytes);
// Nothing for anything that is not exactly such an encoding: a stray
// character, a missing or needless pad, bits left over.
std::optional<std::string> decode(std::string_view text);

}  // namespace inkmoss::base64
