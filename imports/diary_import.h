#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/types.h"

namespace inkmoss::imports {

// The other diaries whose exports the journal reads.
enum class Format { Jrnl, DayOne, MiniDiary, RedNotebook };

// One entry of an export, as the note it becomes: GB18030 with CR LF line
// ends, its day the calendar day where it was written.
struct ImportedNote {
    Date date;  // none when the entry gave no day the calendar has
    Text text;
};

// Why an export was not read. A broken file says where, 1-based, and for a
// folder of month files which file.
struct Problem {
    enum class Kind { None, Unknown, BrokenJson, BrokenYaml, Empty };
    Kind kind = Kind::None;
    int line = 0;
    int column = 0;
    Text file;
};

// Everything an export gave, or its problem and no note at all: a file the
// reader calls broken writes nothing.
struct Reading {
    Format format = Format::Jrnl;
    std::vector<ImportedNote> notes;
    Problem problem;
    bool ok() const { return problem.kind == Problem::Kind::None; }
};

// Minutes east of UTC in the IANA zone `zone` at `utcSeconds` since
// 1970-01-01; nothing for a zone the platform does not know.
using ZoneOffset = std::function<std::optional<int>(std::string_view zone, std::int64_t utcSeconds)>;

// A JSON export of jrnl, Day One (its `Journal.json`) or Mini Diary, told
// apart by its shape. Day One's times are UTC: each is turned into its
// entry's own zone before the day is taken, so a late evening keeps its day.
Reading readJsonExport(std::string_view bytes, const ZoneOffset& zones);

// RedNotebook's data folder: its month files, each named `YYYY-MM.txt`
// and holding YAML that maps day numbers to a `text`.
struct MonthFile {
    Text name;
    std::string bytes;
};
bool isMonthFileName(std::string_view name);
Reading readRedNotebook(std::span<const MonthFile> months);

// How many notes have no day of their own and take the export file's.
int undatedCount(const Reading& reading);

// The text as a note holds it: CR LF for every kind of line end.
Text withCrLf(std::string_view text);
// UTF-8 to the program's GB18030, line ends as a note's.
Text noteTextFromUtf8(std::string_view utf8);

}  // namespace inkmoss::imports
