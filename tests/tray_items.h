#pragma once
#include <gtest/gtest.h>

#include <string_view>

#include "editor/main_window.h"

namespace inkmoss {

// The place of the tray menu's item of that text, for the user's choice.
inline int trayItem(std::string_view text) {
    const auto items = MainWindow::托盘();
    for (std::size_t at = 0; at < items.size(); ++at)
        if (items[at].text == text) return static_cast<int>(at);
    ADD_FAILURE() << "the tray menu has no such item";
    return -1;
}

}  // namespace inkmoss
