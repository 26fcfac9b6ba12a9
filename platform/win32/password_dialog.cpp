#include "platform/win32/password_dialog.h"

#include <string>
#include <vector>

#include "platform/win32/system_text.h"

namespace inkmoss {

namespace {

constexpr WORD kPromptId = 100;
constexpr WORD kEntryId = 101;
constexpr WORD kStaticClass = 0x0082;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kButtonClass = 0x0080;

// A dialog template in memory, as DLGTEMPLATE and DLGITEMTEMPLATE lay it
// out: words, each item starting on a double word.
class Template {
public:
    Template(std::wstring_view caption, short width, short height, WORD items) {
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
        add(LOWORD(style)), add(HIWORD(style)), add(0), add(0);
        add(items), add(0), add(0), add(static_cast<WORD>(width)), add(static_cast<WORD>(height));
        add(0), add(0);  // no menu, the standard class
        text(caption);
        // A face with Chinese characters on every Windows: where it is
        // missing, the system takes the nearest one that has them.
        add(9);
        text(L"Microsoft YaHei UI");
    }

    void item(DWORD style, short x, short y, short width, short height, WORD id, WORD kind, std::wstring_view title) {
        while (words_.size() % 2) add(0);
        style |= WS_CHILD | WS_VISIBLE;
        add(LOWORD(style)), add(HIWORD(style)), add(0), add(0);
        add(static_cast<WORD>(x)), add(static_cast<WORD>(y)), add(static_cast<WORD>(width)),
            add(static_cast<WORD>(height)), add(id);
        add(0xFFFF), add(kind);
        text(title);
        add(0);  // no creation data
    }

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void add(WORD word) { words_.push_back(word); }
    void text(std::wstring_view text) {
        words_.insert(words_.end(), text.begin(), text.end());
        add(0);
    }
    std::vector<WORD> words_;
};

struct Request {
    std::wstring prompt;
    std::optional<Text> answer;
};

// The entry's text, and nothing of it left in the entry or in this copy.
Text takeEntry(HWND dialog) {
    const HWND entry = GetDlgItem(dialog, kEntryId);
    std::wstring typed(static_cast<std::size_t>(GetWindowTextLengthW(entry)) + 1, L'\0');
    typed.resize(static_cast<std::size_t>(GetWindowTextW(entry, typed.data(), static_cast<int>(typed.size()))));
    Text answer = narrow(typed);
    SecureZeroMemory(typed.data(), typed.size() * sizeof(wchar_t));
    // Overwritten in its own buffer before the entry lets it go.
    SetWindowTextW(entry, std::wstring(typed.size(), L' ').c_str());
    SetWindowTextW(entry, L"");
    return answer;
}

INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* request = reinterpret_cast<Request*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        SetDlgItemTextW(dialog, kPromptId, reinterpret_cast<Request*>(lParam)->prompt.c_str());
        SetForegroundWindow(dialog);
        SetFocus(GetDlgItem(dialog, kEntryId));
        return FALSE;  // the focus is set
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            request->answer = takeEntry(dialog);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            takeEntry(dialog);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

}  // namespace

std::optional<Text> askPassword(HWND owner, std::string_view prompt, std::string_view caption) {
    Template box(wide(caption), 200, 66, 4);
    box.item(SS_LEFT, 8, 8, 184, 12, kPromptId, kStaticClass, L"");
    box.item(ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 24, 184, 13, kEntryId, kEditClass, L"");
    box.item(BS_DEFPUSHBUTTON | WS_TABSTOP, 86, 45, 50, 14, IDOK, kButtonClass, L"确定");
    box.item(BS_PUSHBUTTON | WS_TABSTOP, 142, 45, 50, 14, IDCANCEL, kButtonClass, L"取消");
    Request request{wide(prompt), std::nullopt};
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), box.get(), owner, procedure,
                                                   reinterpret_cast<LPARAM>(&request));
    if (result != IDOK) return std::nullopt;
    return std::move(request.answer);
}

}  // namespace inkmoss
