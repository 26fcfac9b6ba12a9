/*
 * Reaches two shell32 functions through pointers looked up on their first call and kept in
 * function-local statics. When the library or the function is missing, notifyIcon reports false
 * and open does nothing.
 */
#include "platform/win32/shell.h"

#include "platform/win32/system_library.h"

namespace inkmoss::shell {

namespace {

const SystemLibrary& library() {
    static const SystemLibrary shell32(L"shell32.dll");
    return shell32;
}

}  // namespace

bool notifyIcon(DWORD message, NOTIFYICONDATAW& data) {
    static const auto notify = library().function<decltype(Shell_NotifyIconW)>("Shell_NotifyIconW");
    return notify && notify(message, &data);
}

void open(const std::wstring& target) {
    static const auto execute = library().function<decltype(ShellExecuteW)>("ShellExecuteW");
    if (execute) execute(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace inkmoss::shell
