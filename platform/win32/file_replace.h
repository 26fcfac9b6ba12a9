#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <utility>

namespace inkmoss {

// Puts the complete file at `from` in the place of the file at `to`. An
// existing file keeps what makes it the user's: its attributes, creation
// time, permissions and other names. False when the old file stays as it
// was, or (if even putting it back failed) when a copy of it stays beside
// it as `to` + ".inkmoss-old": the old bytes are never lost.
bool replaceKeepingIdentity(const std::wstring& from, const std::wstring& to);

// The volume and the file's number on it: one file's identity, whatever
// spelling reached it.
std::optional<std::pair<DWORD, ULONGLONG>> fileIdentity(const std::wstring& path);

}  // namespace inkmoss
