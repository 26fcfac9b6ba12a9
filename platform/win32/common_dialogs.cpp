#include "platform/win32/common_dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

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
    // The dialog lists installed families only: a name the system maps to
    // another face (the default GUI font's "MS Shell Dlg", a face that is
    // not installed) is given as the family it is drawn with, so the dialog
    // opens on it and OK keeps what the note shows.
    if (font.lfFaceName[0]) {
        const std::wstring family = drawnFamily(font);
        std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), L'\0');
        family.copy(font.lfFaceName, LF_FACESIZE - 1);
    }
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

void endDialogsOf(HWND owner) {
    struct Search {
        HWND owner;
        std::vector<HWND> found;
    } search{owner, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM into) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(into);
            wchar_t name[8] = {};
            GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
            if (std::wstring_view(name) != L"#32770") return TRUE;
            for (HWND above = GetWindow(hwnd, GW_OWNER); above; above = GetWindow(above, GW_OWNER))
                if (above == search.owner) {
                    search.found.push_back(hwnd);
                    break;
                }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    // A question with "是" and "否" takes no cancel: its "否" keeps things
    // as they are.
    for (const HWND dialog : search.found)
        PostMessageW(dialog, WM_COMMAND, GetDlgItem(dialog, IDNO) ? IDNO : IDCANCEL, 0);
}

}  // namespace inkmoss
