#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/crypto.h"

namespace inkmoss::recovery_code {

// A code read aloud or copied by hand: 40 symbols from an alphabet with
// neither 0 and O nor 1, I and L, so no two look or sound alike, shown in
// eight groups of five. Each symbol is one of 31, drawn evenly: 40 of them
// carry 198 bits.
inline constexpr std::string_view kAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr std::size_t kGroups = 8;
inline constexpr std::size_t kGroupSize = 5;

// A fresh code as it is shown ("ABCDE-FGHJK-..."); nothing when the
// platform's generator fails.
std::optional<std::string> make(Crypto& crypto);
// The code as it wraps the key: its symbols alone, in capitals, whatever
// spaces, hyphens or small letters it was typed with; nothing when it is
// not a code at all.
std::optional<std::string> normalise(std::string_view typed);

}  // namespace inkmoss::recovery_code
