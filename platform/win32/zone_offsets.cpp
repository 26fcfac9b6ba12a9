// IANA time zones on Windows: the CLDR's table names the Windows zone, and
// the system's own rules for it (the registry's, year by year) give the
// offset. Windows 7 has no IANA names of its own, and neither has Wine.
#include <windows.h>

#include "platform/win32/win32_backend.h"
#include "platform/win32/windows_zones.h"

namespace inkmoss {

namespace {

// 100-nanosecond ticks from 1601 to 1970.
constexpr std::int64_t kUnixEpochTicks = 116444736000000000;

FILETIME fileTimeOf(std::int64_t ticks) {
    return {static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32)};
}

std::int64_t ticksOf(const FILETIME& time) {
    return static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
}

}  // namespace

std::optional<int> Win32Backend::zoneOffsetMinutes(std::string_view zone, std::int64_t utcSeconds) const {
    const wchar_t* key = win32::windowsZoneFor(zone);
    if (!key || utcSeconds < -11644473600 || utcSeconds > 253402300799) return std::nullopt;
    DYNAMIC_TIME_ZONE_INFORMATION dynamic{};
    if (wcslen(key) >= std::size(dynamic.TimeZoneKeyName)) return std::nullopt;
    wcscpy(dynamic.TimeZoneKeyName, key);
    const FILETIME utcTime = fileTimeOf(utcSeconds * 10000000 + kUnixEpochTicks);
    SYSTEMTIME utc{};
    if (!FileTimeToSystemTime(&utcTime, &utc)) return std::nullopt;
    TIME_ZONE_INFORMATION rules{};
    SYSTEMTIME local{};
    FILETIME localTime{};
    if (!GetTimeZoneInformationForYear(utc.wYear, &dynamic, &rules) ||
        !SystemTimeToTzSpecificLocalTime(&rules, &utc, &local) || !SystemTimeToFileTime(&local, &localTime))
        return std::nullopt;
    return static_cast<int>((ticksOf(localTime) - ticksOf(utcTime)) / 600000000);
}

}  // namespace inkmoss
