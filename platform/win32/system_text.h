#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "app/types.h"

// The one seam between the core's texts (GB18030 bytes) and the system's
// (UTF-16): every text a window, a dialog, a file name or the shell takes or
// gives passes through here, converted by the core's own codec. The system's
// ANSI code page is never consulted, so the program reads and writes the
// same on a Windows of any display language.
namespace inkmoss {

std::wstring wide(std::string_view text);
Text narrow(std::wstring_view text);

// A file name for the file functions. An absolute path is made whole and
// given the "\\?\" prefix, so no part of the system cuts it at MAX_PATH.
std::wstring filePath(const Text& path);

}  // namespace inkmoss
