// Other diaries' exports on the real platform: the IANA zones of Day One
// through the system's own time zone rules, an export read from a folder
// whose name only Unicode spells, and the notes written among the user's
// own, whose names Windows matches in either case of letters.
#include <windows.h>

#include <optional>

#include "imports/diary_import.h"
#include "imports/export_files.h"
#include "imports/import_writer.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

constexpr std::int64_t kDay = 86400;
// 2026-01-01 00:00 UTC.
constexpr std::int64_t kNewYear = 20454 * kDay;

TEST(ZoneOffsetsWin32, IanaZonesTakeTheSystemsRulesWithDaylightSaving) {
    Win32Backend backend;
    struct Case {
        const char* zone;
        std::int64_t utc;
        std::optional<int> minutes;
    };
    const Case cases[] = {
        {"Asia/Shanghai", kNewYear, 480},
        {"Asia/Shanghai", kNewYear + 180 * kDay, 480},
        {"America/New_York", kNewYear + 8 * kDay + 4 * 3600 + 1800, -300},       // 2026-01-09 04:30Z
        {"America/New_York", kNewYear + 67 * kDay + 4 * 3600 + 1800, -240},      // 2026-03-09 04:30Z
        {"America/New_York", kNewYear + 66 * kDay + 6 * 3600 + 59 * 60, -300},   // 2026-03-08 06:59Z, 01:59 EST
        {"America/New_York", kNewYear + 66 * kDay + 7 * 3600, -240},             // 2026-03-08 07:00Z, 03:00 EDT
        {"Europe/London", kNewYear + 180 * kDay, 60},
        {"Asia/Kolkata", kNewYear, 330},
        {"Australia/Sydney", kNewYear, 660},
        {"UTC", kNewYear, 0},
        {"Nowhere/Atlantis", kNewYear, std::nullopt},
        {"", kNewYear, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(backend.zoneOffsetMinutes(c.zone, c.utc), c.minutes) << c.zone << " " << c.utc;
}

TEST(ZoneOffsetsWin32, ADayOneExportFromAUnicodeFolderKeepsEachEntrysOwnDay) {
    Win32Backend backend;
    const Text folder = freshTestFolder() + "\\\xC8\xD5\xBC\xC7\xB5\xBC\xB3\xF6";  // 日记导出
    ASSERT_TRUE(makeFolder(folder));
    writeFile(folder + "\\Journal.json", R"({"metadata":{"version":"1.0"},"entries":[
        {"creationDate":"2026-12-13T15:30:00Z","timeZone":"Asia/Shanghai","text":"a"},
        {"creationDate":"2026-12-13T16:10:00Z","timeZone":"Asia/Shanghai","text":"b"},
        {"creationDate":"2026-12-14T04:45:00Z","timeZone":"America/New_York","text":"c"},
        {"creationDate":"2026-03-09T04:30:00Z","timeZone":"America/New_York","text":"d"}]})");
    const imports::ExportFile file = imports::readExportFile(
        backend, folder + "\\Journal.json",
        [&backend](std::string_view zone, std::int64_t utc) { return backend.zoneOffsetMinutes(zone, utc); });
    ASSERT_TRUE(file.readable);
    ASSERT_TRUE(file.reading.ok());
    std::vector<Date> days;
    for (const imports::ImportedNote& note : file.reading.notes) days.push_back(note.date);
    EXPECT_EQ(days, (std::vector<Date>{{2026, 12, 13}, {2026, 12, 14}, {2026, 12, 13}, {2026, 3, 9}}));
    EXPECT_EQ(file.fileDay, backend.today());
}

// A page name taken in another case of letters, before the writer listed
// the folder or after, is never replaced; nothing of the writer's own stays.
TEST(ImportWriterWin32, ANameTakenInAnyCaseIsNeverReplacedAndNothingOfTheWritersOwnStays) {
    Win32Backend backend;
    const Text folder = freshTestFolder();
    writeFile(folder + "\\2026-12-13.RJB", "mine");
    imports::NoteWriter writer(folder, {}, {});
    ASSERT_EQ(writer.write(backend, std::vector<imports::ImportedNote>{{{2026, 12, 13}, "one"}}), 1);
    writeFile(folder + "\\2026-12-14.Rjb", "theirs");
    ASSERT_EQ(writer.write(backend, std::vector<imports::ImportedNote>{{{2026, 12, 14}, "two"}}), 1);
    writer.finish(backend);
    EXPECT_EQ(fileBytes(folder + "\\2026-12-13.RJB"), "mine");
    EXPECT_EQ(fileBytes(folder + "\\2026-12-13 (2).rjb"), "one");
    EXPECT_EQ(fileBytes(folder + "\\2026-12-14.Rjb"), "theirs");
    EXPECT_EQ(fileBytes(folder + "\\2026-12-14 (2).rjb"), "two");
    EXPECT_EQ(namesIn(folder).size(), 4u);
    EXPECT_EQ(backend.renameToNew(folder + "\\gone", folder + "\\x"), FileSystem::Renamed::Failed);
}

}  // namespace
}  // namespace inkmoss
