// Time zones from the system's zoneinfo, through the C library: it reads
// the zone named by TZ, so the name is set for the one call, under a lock,
// and put back.
#include <cstdlib>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/headless/headless_backend.h"

namespace inkmoss {

namespace {

const char* const kZoneInfo = "/usr/share/zoneinfo/";

// An IANA name: letters, digits and `_+-` in parts between slashes, none of
// them `.` or `..`, so it stays within the zone folder.
bool isZoneName(std::string_view zone) {
    if (zone.empty() || zone.size() > 64 || zone.front() == '/' || zone.back() == '/') return false;
    for (const char c : zone)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '+' || c == '-' || c == '/')) return false;
    return zone.find("//") == std::string_view::npos;
}

}  // namespace

std::optional<int> HeadlessBackend::zoneOffsetMinutes(std::string_view zone, std::int64_t utcSeconds) const {
    // The C library takes an unknown name for UTC without a word.
    std::error_code error;
    if (!isZoneName(zone) || !std::filesystem::is_regular_file(kZoneInfo + std::string(zone), error)) return std::nullopt;
    static std::mutex lock;
    const std::lock_guard held(lock);
    const char* const before = std::getenv("TZ");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("TZ", (":" + std::string(zone)).c_str(), 1);
    tzset();
    const std::time_t moment = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    const bool converted = localtime_r(&moment, &local) != nullptr;
    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    if (!converted) return std::nullopt;
    return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace inkmoss
