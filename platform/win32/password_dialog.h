#pragma once
#include <windows.h>

#include <optional>
#include <string_view>

#include "app/types.h"

namespace inkmoss {

// A small modal box of the system's kind that asks for a password: a line of
// text, an entry that hides what is typed, OK and Cancel. The typed text
// leaves no copy behind but the one returned.
std::optional<Text> askPassword(HWND owner, std::string_view prompt, std::string_view caption);

}  // namespace inkmoss
