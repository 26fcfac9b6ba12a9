#pragma once
#include <windows.h>

#include <string>

namespace inkmoss {

// A system library loaded when its first service is needed instead of with
// the program: under Wine every library bound at start-up, and those it
// binds in turn, costs time and memory before the first window shows. The
// library stays loaded for the rest of the run.
class SystemLibrary {
public:
    explicit SystemLibrary(const wchar_t* name) : module_(loadFromSystemFolder(name)) {}

    // The library's function `name`, typed as its declaration in the
    // system's headers (`decltype(ShellExecuteW)`); null when the library
    // or the function is missing.
    template <typename Function>
    Function* function(const char* name) const {
        if (!module_) return nullptr;
        return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

    // Only the system's own copy: a program unpacked into Downloads must not
    // run a planted library of the same name lying beside it.
    static HMODULE loadFromSystemFolder(const wchar_t* name) {
        if (const HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
        // A Windows 7 without update KB2533623 knows no such flag: the full
        // name gives the same, and its own folder is searched for what the
        // library binds in turn.
        if (GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
        wchar_t folder[MAX_PATH];
        const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return nullptr;
        const std::wstring path = std::wstring(folder, length) + L"\\" + name;
        return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }

    // From here on, every library loaded by name, and every library those
    // bind, comes from the system's folder alone, never from the program's
    // or the current one. Asked of kernel32 by name: a Windows 7 without
    // update KB2533623 lacks the function, and the program must still start.
    static void searchSystemFolderOnly() {
        using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
        const auto set = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
        if (set) set(LOAD_LIBRARY_SEARCH_SYSTEM32);
        else SetDllDirectoryW(L"");  // there at least the current folder leaves the search
    }

private:
    HMODULE module_;
};

}  // namespace inkmoss
