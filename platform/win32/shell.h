#pragma once
#include <windows.h>
#include <shellapi.h>

#include <string>

// The shell's services the program uses. The shell library is loaded by the
// first of them, not with the program: under Wine it and the libraries it
// binds cost start-up time and memory before the first window shows.
namespace inkmoss::shell {

// Shell_NotifyIconW; false when the shell is missing or refuses.
bool notifyIcon(DWORD message, NOTIFYICONDATAW& data);
// Opens a document or an address with the program the user chose for it.
void open(const std::wstring& target);

}  // namespace inkmoss::shell
