#pragma once
#include <string_view>

namespace inkmoss::win32 {

// The key of the Windows time zone (under the registry's `Time Zones`) that
// stands for the IANA zone `iana`, by the Unicode CLDR's table; null for a
// name the table does not hold.
const wchar_t* windowsZoneFor(std::string_view iana);

}  // namespace inkmoss::win32
