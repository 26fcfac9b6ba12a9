#include "platform/win32/common_dialogs.h"

#include <commdlg.h>

#include "platform/win32/painting.h"
#include "platform/win32/system_library.h"
#include "platform/win32/system_text.h"

namespace inkmoss {

namespace {

const SystemLibrary& dialogLibrary() {
    static const SystemLibrary library(L"comdlg32.dll");
    return library;
}

// Room for a name as long as the system's longest path.
constexpr std::size_t kNameRoom = 32768;

const wchar_t* orNull(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

std::optional<FileChoice> showFileDialog(HWND owner, const FileDialogRequest& request) {
    const auto show = request.save ? dialogLibrary().function<decltype(GetSaveFileNameW)>("GetSaveFileNameW")
                                   : dialogLibrary().function<decltype(GetOpenFileNameW)>("GetOpenFileNameW");
    if (!show) return std::nullopt;
    std::wstring name = wide(request.fileName);
    name.resize(kNameRoom, L'\0');
    name.back() = L'\0';
    // The zero bytes that separate the pairs are characters of their own.
    const std::wstring filter = wide(request.filter);
    const std::wstring title = wide(request.title);
    const std::wstring initialDirectory = wide(request.initialDirectory);
    const std::wstring defaultExtension = wide(request.defaultExtension);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = orNull(filter);
    dialog.nFilterIndex = static_cast<DWORD>(request.filterIndex);
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = orNull(title);
    dialog.lpstrInitialDir = orNull(initialDirectory);
    dialog.lpstrDefExt = orNull(defaultExtension);
    dialog.Flags = request.flags;
    if (!show(&dialog)) return std::nullopt;
    return FileChoice{narrow(name.c_str()), static_cast<int>(dialog.nFilterIndex)};
}

std::optional<FontChoice> showFontDialog(HWND owner, Scale scale, const FontDialogRequest& request) {
    const auto show = dialogLibrary().function<decltype(ChooseFontW)>("ChooseFontW");
    if (!show) return std::nullopt;
    LOGFONTW font = logFontOf(request.font, scale);
    CHOOSEFONTW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpLogFont = &font;
    dialog.Flags = request.flags;
    dialog.rgbColors = request.colour;
    if (!show(&dialog)) return std::nullopt;
    FontChoice choice{fontOf(font, scale), dialog.rgbColors};
    choice.font.points = scale.points(font.lfHeight);
    return choice;
}

}  // namespace inkmoss
