#include "vault/recovery_code.h"

namespace inkmoss::recovery_code {

namespace {

constexpr std::size_t kSymbols = kGroups * kGroupSize;
// The largest multiple of the alphabet's size a byte holds: bytes at or above
// it are drawn again, so every symbol is equally likely.
constexpr unsigned kEvenBelow = 256 / kAlphabet.size() * kAlphabet.size();

}  // namespace

std::optional<std::string> make(Crypto& crypto) {
    std::string code;
    while (code.size() < kSymbols + kGroups - 1) {
        std::optional<std::string> bytes = crypto.random(kSymbols);
        if (!bytes) return std::nullopt;
        for (const char byte : *bytes) {
            const unsigned value = static_cast<unsigned char>(byte);
            if (value >= kEvenBelow || code.size() == kSymbols + kGroups - 1) continue;
            if (code.size() % (kGroupSize + 1) == kGroupSize) code += '-';
            code += kAlphabet[value % kAlphabet.size()];
        }
        crypto.wipe(*bytes);
    }
    return code;
}

std::optional<std::string> normalise(std::string_view typed) {
    std::string symbols;
    for (const char c : typed) {
        if (c == ' ' || c == '-' || c == '\t') continue;
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (kAlphabet.find(upper) == std::string_view::npos) return std::nullopt;
        symbols += upper;
    }
    if (symbols.size() != kSymbols) return std::nullopt;
    return symbols;
}

}  // namespace inkmoss::recovery_code
