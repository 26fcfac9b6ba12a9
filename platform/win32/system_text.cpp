/*
 * Converts between GB18030 bytes and UTF-16 through the core's codec, and turns absolute names
 * into extended-length file names.
 */
#include "platform/win32/system_text.h"

#include "text/gb18030.h"

namespace inkmoss {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 code units");

std::wstring wide(std::string_view text) {
    const std::u16string units = gb18030::decode(text);
    return std::wstring(units.begin(), units.end());
}

Text narrow(std::wstring_view text) {
    return gb18030::encode(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

std::wstring filePath(const Text& path) {
    std::wstring name = wide(path);
    // Example: "C:\a\..\b.txt" is absolute and "\\server\share\x" is shared. Relative names, and
    // names already starting "\\?\" or "\\.\", pass through unchanged.
    const bool absolute = name.size() >= 3 && name[1] == L':' && name[2] == L'\\';
    const bool shared = name.starts_with(L"\\\\") && !name.starts_with(L"\\\\?\\") && !name.starts_with(L"\\\\.\\");
    if (!absolute && !shared) return name;
    // The prefix turns off the system's clean-up of the name ("." and "..",
    // forward slashes), so the name is made whole first.
    std::wstring full(name.size() + MAX_PATH, L'\0');
    // When the name fits, GetFullPathNameW returns its length without the null. Otherwise it
    // returns the size needed including the null, so the buffer grows to that and the call runs
    // again.
    for (;;) {
        const DWORD length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return name;
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length);
    }
    // A share keeps its UNC form: "\\server\share" becomes "\\?\UNC\server\share", losing its two
    // leading backslashes.
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

}  // namespace inkmoss
