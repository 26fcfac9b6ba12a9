#pragma once
#include <windows.h>

#include <optional>

#include "app/common_dialog.h"
#include "platform/win32/scale.h"

namespace inkmoss {

// The system's open, save and font dialogs, owned by `owner`. The dialog
// library is loaded by the first dialog, not with the program. The font
// dialog works in the pixels of the owner's display: a size in points goes
// in and comes back through them at its resolution.
std::optional<FileChoice> showFileDialog(HWND owner, const FileDialogRequest& request);
std::optional<FontChoice> showFontDialog(HWND owner, Scale scale, const FontDialogRequest& request);
// Ends every dialog and message box of this thread that `owner` owns, or
// that a dialog it owns owns in turn, as "否" or the cancel would; each
// returns once its own loop sees the command.
void endDialogsOf(HWND owner);

}  // namespace inkmoss
