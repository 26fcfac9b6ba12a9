// Input: one selector byte, then the export. Even selector: the bytes are a
// JSON export. Odd: RedNotebook month files, separated by 0x01, each
// `name 0x02 bytes`. Whatever the bytes, the readers end, and a reading
// that names a problem carries no note, so the journal writes none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "imports/diary_import.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkReading(const inkmoss::imports::Reading& reading) {
    if (!reading.ok()) check(reading.notes.empty());
    for (const inkmoss::imports::ImportedNote& note : reading.notes) {
        check(note.text.find('\0') == std::string::npos);
        if (note.date) check(note.date.month >= 1 && note.date.month <= 12 && note.date.day >= 1 && note.date.day <= 31);
    }
    check(inkmoss::imports::undatedCount(reading) <= static_cast<int>(reading.notes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        // A zone service that knows some names, with offsets up to a day either way.
        const inkmoss::imports::ZoneOffset zones = [](std::string_view zone, std::int64_t utc) -> std::optional<int> {
            if (zone.size() % 3 == 0) return std::nullopt;
            return static_cast<int>((utc + static_cast<std::int64_t>(zone.size()) * 37) % 1440);
        };
        checkReading(inkmoss::imports::readJsonExport(input, zones));
        return 0;
    }
    std::vector<inkmoss::imports::MonthFile> months;
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\x01', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view part = input.substr(start, end - start);
        const std::size_t split = part.find('\x02');
        if (split != std::string_view::npos)
            months.push_back({std::string(part.substr(0, split)), std::string(part.substr(split + 1))});
        start = end + 1;
    }
    checkReading(inkmoss::imports::readRedNotebook(months));
    return 0;
}
