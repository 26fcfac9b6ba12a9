#include "platform/win32/text_view.h"


#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win32/system_library.h"
#include "platform/win32/system_text.h"

namespace inkmoss::textviews {

namespace {

// A marker's yellow: black text stays readable on it, and it is no colour
// of the schemes.
constexpr COLORREF kHighlight = RGB(255, 226, 94);
// Enough to see where the words stand in a long note; more would only
// cost time on every keystroke.
constexpr std::size_t kMostHighlights = 2000;

// The control's length of `part`: UTF-16 units, a CR LF counted once.
LONG lengthOf(std::string_view part) {
    const std::wstring units = wide(Text(part));
    LONG length = static_cast<LONG>(units.size());
    for (std::size_t i = 0; i + 1 < units.size(); ++i)
        if (units[i] == L'\r' && units[i + 1] == L'\n') --length;
    return length;
}

void colourRange(HWND view, CHARRANGE range, bool highlighted) {
    SendMessageW(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_BACKCOLOR;
    format.dwEffects = highlighted ? 0 : CFE_AUTOBACKCOLOR;
    format.crBackColor = kHighlight;
    SendMessageW(view, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

}  // namespace

HWND create(HWND parent, const RECT& place, UINT_PTR id) {
    static const bool loaded = SystemLibrary::loadFromSystemFolder(L"msftedit.dll") != nullptr;
    if (!loaded) return nullptr;
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE |
                        ES_READONLY | ES_AUTOVSCROLL;
    const HWND view = CreateWindowExW(0, MSFTEDIT_CLASS, L"", style, place.left, place.top, place.right - place.left,
                                      place.bottom - place.top, parent, reinterpret_cast<HMENU>(id),
                                      GetModuleHandleW(nullptr), nullptr);
    // A long note is shown whole: the control's default stops at 32,767.
    if (view) SendMessageW(view, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    return view;
}

std::vector<CHARRANGE> positionsOf(const Text& text, const std::vector<TextSpan>& spans) {
    std::vector<CHARRANGE> ranges;
    std::size_t byte = 0;
    LONG position = 0;
    for (const TextSpan& span : spans) {
        if (ranges.size() == kMostHighlights || span.start < byte || span.start + span.length > text.size()) break;
        position += lengthOf(std::string_view(text).substr(byte, span.start - byte));
        const LONG length = lengthOf(std::string_view(text).substr(span.start, span.length));
        ranges.push_back({position, position + length});
        position += length;
        byte = span.start + span.length;
    }
    return ranges;
}

void showText(HWND view, const Control& control) {
    // Streamed in as plain text: a note that begins "{\rtf" is words to
    // read, never formatting for the control to obey.
    struct Source {
        std::wstring units;
        std::size_t sent = 0;  // bytes
    } source{wide(control.storedText())};
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = [](DWORD_PTR cookie, LPBYTE into, LONG room, LONG* given) -> DWORD {
        auto& from = *reinterpret_cast<Source*>(cookie);
        const std::size_t left = from.units.size() * sizeof(wchar_t) - from.sent;
        const std::size_t count = std::min(left, static_cast<std::size_t>(room));
        std::memcpy(into, reinterpret_cast<const char*>(from.units.data()) + from.sent, count);
        from.sent += count;
        *given = static_cast<LONG>(count);
        return 0;
    };
    SendMessageW(view, EM_STREAMIN, SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&stream));
    showHighlights(view, control);
}

void showHighlights(HWND view, const Control& control) {
    SendMessageW(view, WM_SETREDRAW, FALSE, 0);
    colourRange(view, {0, -1}, false);
    const std::vector<CHARRANGE> ranges = positionsOf(control.storedText(), control.highlights());
    for (const CHARRANGE& range : ranges) colourRange(view, range, true);
    SendMessageW(view, WM_SETREDRAW, TRUE, 0);
    // The caret before the first match, which the control scrolls into
    // view; without one, the text from its start.
    const LONG first = ranges.empty() ? 0 : ranges.front().cpMin;
    CHARRANGE caret{first, first};
    SendMessageW(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    SendMessageW(view, EM_SCROLLCARET, 0, 0);
    InvalidateRect(view, nullptr, TRUE);
}

void showColours(HWND view, const Look& look) {
    SendMessageW(view, EM_SETBKGNDCOLOR, 0, look.back);
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_COLOR;
    format.crTextColor = look.text;
    SendMessageW(view, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
}

}  // namespace inkmoss::textviews
