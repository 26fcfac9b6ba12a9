#pragma once
// Timing for the Windows benchmarks: the performance counter, medians, and
// the process's peak memory.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace bench {

// The performance counter in milliseconds since an arbitrary start.
inline double now() {
    static const double perMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / perMs;
}

inline double millisecondsOf(const std::function<void()>& work) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The most memory the process has held in RAM so far, in MiB; nothing when
// the system does not say.
inline std::optional<double> peakWorkingSetMiB() {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) return std::nullopt;
    return static_cast<double>(memory.PeakWorkingSetSize) / (1 << 20);
}

}  // namespace bench
