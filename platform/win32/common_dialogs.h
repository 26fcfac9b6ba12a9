#pragma once
#include <windows.h>

#include <optional>

#include "app/common_dialog.h"

namespace inkmoss {

// The system's open, save and font dialogs, owned by `owner`. The dialog
// library is loaded by the first dialog, not with the program.
std::optional<Text> showFileDialog(HWND owner, const FileDialogRequest& request);
std::optional<FontChoice> showFontDialog(HWND owner, const FontDialogRequest& request);

}  // namespace inkmoss
