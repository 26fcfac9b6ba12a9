#include "platform/win32/timeline.h"

#include <windows.h>

#include <cstdio>
#include <cstdint>
#include <utility>
#include <vector>

namespace inkmoss::timeline {
namespace {

std::int64_t ticksOf(FILETIME time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

// The process's creation on the performance counter's scale: the system's
// clock and the counter are read together once, so every later mark costs
// one read of the counter.
struct Origin {
    LARGE_INTEGER frequency{};
    LARGE_INTEGER counter{};
    Origin() {
        QueryPerformanceFrequency(&frequency);
        FILETIME created{}, exited{}, kernel{}, user{}, now{};
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        QueryPerformanceCounter(&counter);
        GetSystemTimePreciseAsFileTime(&now);
        // FILETIME counts 100 ns.
        counter.QuadPart -= (ticksOf(now) - ticksOf(created)) * frequency.QuadPart / 10'000'000;
    }
};

const Origin& origin() {
    static const Origin created;
    return created;
}

std::vector<std::pair<double, const char*>>& marks() {
    static std::vector<std::pair<double, const char*>> noted = [] {
        std::vector<std::pair<double, const char*>> room;
        room.reserve(64);
        return room;
    }();
    return noted;
}

// The first frame's marks are written; later windows add none.
bool saved = false;

}  // namespace

void mark(const char* what) {
    if (saved) return;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const Origin& from = origin();
    marks().emplace_back(static_cast<double>(now.QuadPart - from.counter.QuadPart) * 1000.0 /
                             static_cast<double>(from.frequency.QuadPart),
                         what);
}

void save() {
    if (std::exchange(saved, true)) return;
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"INKMOSS_TIMELINE_FILE", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    FILE* file = _wfopen(path, L"w");
    if (!file) return;
    for (const auto& [ms, what] : marks()) std::fprintf(file, "%.2f %s\n", ms, what);
    std::fclose(file);
}

}  // namespace inkmoss::timeline
