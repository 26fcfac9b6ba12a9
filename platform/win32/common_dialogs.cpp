#include "platform/win32/common_dialogs.h"

#include <commdlg.h>

#include "platform/win32/painting.h"
#include "platform/win32/system_library.h"

namespace inkmoss {

namespace {

const SystemLibrary& dialogLibrary() {
    static const SystemLibrary library("comdlg32.dll");
    return library;
}

const char* orNull(const Text& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

std::optional<Text> showFileDialog(HWND owner, const FileDialogRequest& request) {
    const auto show = request.save ? dialogLibrary().function<decltype(GetSaveFileNameA)>("GetSaveFileNameA")
                                   : dialogLibrary().function<decltype(GetOpenFileNameA)>("GetOpenFileNameA");
    if (!show) return std::nullopt;
    // The name field holds a path of at most 259 bytes and its zero.
    char name[260] = {};
    request.fileName.copy(name, sizeof(name) - 1);
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = request.filter.empty() ? nullptr : request.filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(request.filterIndex);
    dialog.lpstrFile = name;
    dialog.nMaxFile = sizeof(name);
    dialog.lpstrTitle = orNull(request.title);
    dialog.lpstrInitialDir = orNull(request.initialDirectory);
    dialog.lpstrDefExt = orNull(request.defaultExtension);
    dialog.Flags = request.flags;
    if (!show(&dialog)) return std::nullopt;
    return Text(name);
}

std::optional<FontChoice> showFontDialog(HWND owner, const FontDialogRequest& request) {
    const auto show = dialogLibrary().function<decltype(ChooseFontA)>("ChooseFontA");
    if (!show) return std::nullopt;
    LOGFONTA font = logFontOf(request.font);
    CHOOSEFONTA dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpLogFont = &font;
    dialog.Flags = request.flags;
    dialog.rgbColors = request.colour;
    if (!show(&dialog)) return std::nullopt;
    return FontChoice{fontOf(font), dialog.rgbColors};
}

}  // namespace inkmoss
