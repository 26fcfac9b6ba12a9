#pragma once
#include <string_view>

#include "app/profile.h"
#include "app/ui_texts.h"

namespace inkmoss {

// Why a new password typed twice cannot be taken, or nothing when it can:
// one the next start could not take back is refused before anything is
// derived.
inline std::string_view refusalOfNewPassword(std::string_view password, std::string_view repeated) {
    if (password.empty()) return ui::forgotten_enter_password;
    if (password != repeated) return ui::forgotten_mismatch;
    if (readableBeginning(password).size() != password.size()) return ui::password_too_long;
    return {};
}

}  // namespace inkmoss
