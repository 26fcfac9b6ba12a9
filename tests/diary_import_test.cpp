// Other diaries' exports read into notes: jrnl, Day One and Mini Diary JSON
// and RedNotebook's month files, each written here from its published form;
// broken and foreign files refused with where and why; the notes written
// under free names, plain or encrypted, never over another note.
#include <chrono>
#include <filesystem>
#include <set>

#include "app/dates.h"
#include "documents/note_names.h"
#include "imports/diary_import.h"
#include "imports/import_writer.h"
#include "platform/headless/headless_backend.h"
#include "text/gb18030.h"
#include "text/unicode.h"
#include "tests/lock_fixture.h"
#include "tests/troubled_files.h"

namespace inkmoss {
namespace {

using imports::ImportedNote;
using imports::Problem;
using imports::Reading;

// Turns a UTF-8 literal into the GB18030 bytes the importer writes, so expected note texts can be
// written readably. ASCII stays one byte each, the common Chinese characters take two bytes and an
// emoji takes four.
Text gb(std::string_view utf8) { return gb18030::encode(unicode::fromUtf8(utf8)); }

// The HeadlessBackend is here only to answer time zone questions. It is rooted at the system temp
// directory because these tests write no files.
class DiaryImport : public ::testing::Test {
protected:
    DiaryImport() : backend(std::filesystem::temp_directory_path()) {}
    // Wraps the backend's zoneOffsetMinutes in the callable the reader takes. It captures `this`,
    // so it must not outlive the fixture; json() uses it at once.
    imports::ZoneOffset zones() {
        return [this](std::string_view zone, std::int64_t utc) { return backend.zoneOffsetMinutes(zone, utc); };
    }
    // Every JSON case goes through the one entry point. The reader works out the format from the
    // text itself, and the tests check that through `reading.format`.
    Reading json(std::string_view text) { return imports::readJsonExport(text, zones()); }
    HeadlessBackend backend;
};

// Keeps the notes' order, so a test checks in one comparison both the order and which notes are
// undated: an undated note has the default `Date{}`.
std::vector<Date> datesOf(const Reading& reading) {
    std::vector<Date> dates;
    for (const ImportedNote& note : reading.notes) dates.push_back(note.date);
    return dates;
}

TEST_F(DiaryImport, AJrnlExportGivesItsEntriesWithTitleBodyTimeTagsAndStarAndKeepsAnUndatedOne) {
    // The fourth entry's date, 30 February, does not exist. It gives an undated note rather than a
    // refusal, so undatedCount counts it with the entry that has no date at all.
    const Reading reading = json(R"({
  "tags": {"@work": 1},
  "entries": [
    {"title": "Rainy day.", "body": "今天下雨了。\n带了伞 ☂ 😀", "date": "2026-12-13", "time": "21:40",
     "tags": ["@work", "@rain"], "starred": true},
    {"title": "没有日期的一条", "body": "", "time": "08:00", "tags": [], "starred": false},
    {"title": "Second of the day", "body": "line1\r\nline2", "date": "2026-12-13", "time": "23:59",
     "tags": [], "starred": false},
    {"title": "Bad date", "body": "x", "date": "2026-02-30", "time": "10:00"}
  ]})");
    ASSERT_TRUE(reading.ok());
    EXPECT_EQ(reading.format, imports::Format::Jrnl);
    EXPECT_EQ(datesOf(reading), (std::vector<Date>{{2026, 12, 13}, {}, {2026, 12, 13}, {}}));
    EXPECT_EQ(imports::undatedCount(reading), 2);
    // Layout of a jrnl note: the title line, the body with LF turned into CRLF, a blank line, the
    // time, the tags in the entry's own order, then the star line. The top-level "tags" count map
    // adds nothing.
    EXPECT_EQ(reading.notes[0].text,
              gb("Rainy day.\r\n今天下雨了。\r\n带了伞 ☂ 😀\r\n\r\n时间：21:40\r\n标签：@work @rain\r\n★ 已加星标\r\n"));
    // With an empty body, no tags and no star, only the title, the blank line and the time line
    // remain: no 标签 or star line is written.
    EXPECT_EQ(reading.notes[1].text, gb("没有日期的一条\r\n\r\n时间：08:00\r\n"));
    // A CRLF already in the body stays a single CRLF and is not doubled.
    EXPECT_EQ(reading.notes[2].text, gb("Second of the day\r\nline1\r\nline2\r\n\r\n时间：23:59\r\n"));
}

// Day One keeps UTC and the zone's name: the day is the one on the writer's
// own clock, daylight saving included.
TEST_F(DiaryImport, ADayOneEntryTakesTheDayOfItsOwnTimeZoneAroundMidnight) {
    struct Case {
        const char* creation;
        const char* zone;
        Date day;
        const char* time;
    };
    // Worked cases: 15:30Z is 23:30 in Shanghai at UTC+8, still the 13th, while 16:10Z is 00:10 on
    // the 14th. New York in December is UTC-5, so 04:45Z on the 14th is 23:45 on the 13th. The
    // .250 seconds vanish into the minute. London in summer is UTC+1, so 23:30Z on 30 June falls
    // on 1 July.
    const Case cases[] = {
        {"2026-12-13T15:30:00Z", "Asia/Shanghai", {2026, 12, 13}, "23:30"},
        {"2026-12-13T16:10:00Z", "Asia/Shanghai", {2026, 12, 14}, "00:10"},
        {"2026-12-14T04:45:00Z", "America/New_York", {2026, 12, 13}, "23:45"},
        {"2026-12-14T05:15:00.250Z", "America/New_York", {2026, 12, 14}, "00:15"},
        // The same UTC hour on either side of the spring change: 23:30 EST, 00:30 EDT.
        {"2026-01-09T04:30:00Z", "America/New_York", {2026, 1, 8}, "23:30"},
        {"2026-03-09T04:30:00Z", "America/New_York", {2026, 3, 9}, "00:30"},
        {"2026-06-30T23:30:00Z", "Europe/London", {2026, 7, 1}, "00:30"},
        // An unknown zone: the moment's own offset.
        {"2026-12-13T23:30:00Z", "Nowhere/Atlantis", {2026, 12, 13}, "23:30"},
        {"2026-12-13T23:30:00+08:00", "", {2026, 12, 13}, "23:30"},
    };
    for (const Case& c : cases) {
        // Builds a one-entry export by plain concatenation. That is valid JSON only because no
        // case's timestamp or zone holds a quote or a backslash.
        const Reading reading = json(std::string(R"({"metadata":{"version":"1.0"},"entries":[{"creationDate":")") +
                                     c.creation + R"(","timeZone":")" + c.zone + R"(","text":"夜里"}]})");
        ASSERT_TRUE(reading.ok()) << c.creation;
        EXPECT_EQ(reading.format, imports::Format::DayOne);
        ASSERT_EQ(reading.notes.size(), 1u);
        EXPECT_EQ(reading.notes[0].date, c.day) << c.creation << " " << c.zone;
        // The time line is the local time on the writer's clock, so it agrees with the chosen day.
        EXPECT_EQ(reading.notes[0].text, gb("夜里\r\n\r\n时间：") + c.time + "\r\n") << c.creation << " " << c.zone;
    }
}

TEST_F(DiaryImport, ADayOneEntryKeepsItsMarkdownTagsAndListsItsPhotosByName) {
    // 02:00Z is 10:00 in Shanghai, the same day. The second entry has no creationDate, so it is
    // undated.
    const Reading reading = json(R"({"metadata":{"version":"1.0"},"entries":[
      {"uuid":"A1","creationDate":"2026-12-13T02:00:00Z","timeZone":"Asia/Shanghai","starred":true,
       "text":"# 标题\n\n![](dayone-moment://P1)\n*湖边*","tags":["旅行","家"],
       "photos":[{"identifier":"P1","md5":"0f3c","type":"jpeg"},{"identifier":"P2","md5":"9ab1","type":"heic"}]},
      {"uuid":"A2","text":"no date at all"}]})");
    ASSERT_TRUE(reading.ok());
    EXPECT_EQ(datesOf(reading), (std::vector<Date>{{2026, 12, 13}, {}}));
    // The Markdown, including the dayone-moment link, is kept as written. After the time come the
    // tags, the star and then one line per photo, named photos/<md5>.<type> in the array's order.
    EXPECT_EQ(reading.notes[0].text, gb("# 标题\r\n\r\n![](dayone-moment://P1)\r\n*湖边*\r\n\r\n时间：10:00\r\n标签：旅行 家\r\n"
                                        "★ 已加星标\r\n照片：photos/0f3c.jpeg\r\n照片：photos/9ab1.heic\r\n"));
    // With no date there is no time line: the note is the text alone.
    EXPECT_EQ(reading.notes[1].text, gb("no date at all\r\n"));
}

TEST_F(DiaryImport, AMiniDiaryExportGivesADatedNoteAKey) {
    // Mini Diary's entries form an object keyed by day. The key "yesterday" is no date, so its
    // note is undated but still kept, in the key order.
    const Reading reading = json(R"({"metadata":{"application":"Mini Diary","version":"3.3.0"},
      "entries":{"2026-12-12":{"dateUpdated":"x","title":"周六","text":"**散步**\n看见了雪"},
                 "2026-12-13":{"dateUpdated":"x","title":"","text":"只有正文"},
                 "yesterday":{"title":"t","text":"kept anyway"}}})");
    ASSERT_TRUE(reading.ok());
    EXPECT_EQ(reading.format, imports::Format::MiniDiary);
    EXPECT_EQ(datesOf(reading), (std::vector<Date>{{2026, 12, 12}, {2026, 12, 13}, {}}));
    EXPECT_EQ(reading.notes[0].text, gb("周六\r\n**散步**\r\n看见了雪\r\n"));
    // An empty title still takes its line, so the note opens with a bare CRLF.
    EXPECT_EQ(reading.notes[1].text, gb("\r\n只有正文\r\n"));
    EXPECT_EQ(reading.notes[2].text, gb("t\r\nkept anyway\r\n"));
}

TEST_F(DiaryImport, ARedNotebookFolderGivesItsDaysInOrderAndSkipsDaysWithoutText) {
    // The month files come out of order, and one name is not a month at all. Day 5 has categories
    // but no text, and the October file is empty: none of these gives a note.
    const std::vector<imports::MonthFile> months{
        {"2026-12.txt", "13: {text: \"冬天\\n第二行\"}\n2:\n  text: |-\n    早上\n    跑步 😀\n  Categories: {运动: null}\n"
                        "5:\n  Categories: {x: null}\n"},
        {"2026-11.txt", "30: {text: 'Thirty'}\n31: {text: 'No such day'}\n"},
        {"notes.txt", "not: a month"},
        {"2026-10.txt", ""},
    };
    // Unlike the JSON readers, this one takes no zone callable, since the days come from file
    // names and keys.
    const Reading reading = imports::readRedNotebook(months);
    ASSERT_TRUE(reading.ok());
    EXPECT_EQ(reading.format, imports::Format::RedNotebook);
    // Worked order: 30 November, then day 31 of November, which has no date and is kept undated in
    // its month's place, then 2 and 13 December.
    EXPECT_EQ(datesOf(reading), (std::vector<Date>{{2026, 11, 30}, {}, {2026, 12, 2}, {2026, 12, 13}}));
    // RedNotebook notes get no trailing CRLF and no time line. ASCII text is the same bytes in
    // GB18030, so "Thirty" needs no gb().
    EXPECT_EQ(reading.notes[0].text, "Thirty");
    // The `|-` block drops its final newline and its indent, and its remaining newline becomes
    // CRLF.
    EXPECT_EQ(reading.notes[2].text, gb("早上\r\n跑步 😀"));
    // The `\n` escape inside the double-quoted scalar becomes a line break, written as CRLF.
    EXPECT_EQ(reading.notes[3].text, gb("冬天\r\n第二行"));
}

// Whatever is wrong, nothing is read, so nothing is written.
TEST_F(DiaryImport, BrokenForeignAndEmptyExportsSayWhatIsWrongAndWhereAndGiveNoNote) {
    // `line` and `column` count from 1 where a JSON position exists; kinds without a position
    // report 0 for both.
    struct Case {
        const char* text;
        Problem::Kind kind;
        int line;
        int column;
    };
    const Case cases[] = {
        {"{\"entries\": [\n  {\"title\": \"a\",\n   \"body\": \"b\" \"date\": \"2026-12-13\"}\n]}", Problem::Kind::BrokenJson, 3, 21},
        {"{\"entries\": [{\"title\": \"未完", Problem::Kind::BrokenJson, 1, 27},
        {"", Problem::Kind::BrokenJson, 1, 1},
        // A number past any type's range is broken JSON too, at its end.
        {"{\"entries\": [1e99999]}", Problem::Kind::BrokenJson, 1, 20},
        {"\xEF\xBB\xBF{\"entries\": []}", Problem::Kind::Empty, 0, 0},
        {"{\"entries\": {}}", Problem::Kind::Empty, 0, 0},
        {"{\"items\": []}", Problem::Kind::Unknown, 0, 0},
        {"[1, 2, 3]", Problem::Kind::Unknown, 0, 0},
        {"{\"entries\": \"all of them\"}", Problem::Kind::Unknown, 0, 0},
        {"{\"entries\": [{\"title\": \"a\"}, 7]}", Problem::Kind::Unknown, 0, 0},
    };
    for (const Case& c : cases) {
        const Reading reading = json(c.text);
        EXPECT_EQ(reading.problem.kind, c.kind) << c.text;
        EXPECT_EQ(reading.problem.line, c.line) << c.text;
        EXPECT_EQ(reading.problem.column, c.column) << c.text;
        EXPECT_TRUE(reading.notes.empty()) << c.text;
    }
    const std::vector<imports::MonthFile> broken{{"2026-11.txt", "1: {text: fine}\n"},
                                                  {"2026-12.txt", "1: {text: fine}\n2: {text: \"open\n3: x\n"}};
    const Reading reading = imports::readRedNotebook(broken);
    EXPECT_EQ(reading.problem.kind, Problem::Kind::BrokenYaml);
    EXPECT_EQ(reading.problem.file, "2026-12.txt");
    EXPECT_EQ(reading.problem.line, 4);
    EXPECT_TRUE(reading.notes.empty());
    // A top-level YAML list is not a month of days, so it is Unknown. A day holding only
    // categories gives Empty.
    EXPECT_EQ(imports::readRedNotebook(std::vector<imports::MonthFile>{{"2026-12.txt", "- a list\n"}}).problem.kind,
              Problem::Kind::Unknown);
    EXPECT_EQ(imports::readRedNotebook(std::vector<imports::MonthFile>{{"2026-12.txt", "5: {Categories: {}}\n"}}).problem.kind,
              Problem::Kind::Empty);
}

// The notes folder is made under the fixture's dir. folder() gives the backslash path the backend
// is handed. names() lists the folder's entries, files and folders, without recursion and sorted,
// so leftovers of a staging folder would show.
class ImportWriting : public LockFixture {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "notes");
    }
    Text folder() const { return dir.string() + "\\notes"; }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "notes")) found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(ImportWriting, ANewNoteOfADayTakesTheFirstFreeNameWhateverKindOfNoteHoldsTheOthers) {
    struct Case {
        std::vector<const char*> present;
        bool sealed;
        const char* expected;
    };
    // Worked names: the day's base name is blocked by a note of any note extension and any case
    // (.rjb, .txt, .RJE). Counters start at (2). The first free name wins, so the base name is
    // taken even when (2) exists.
    const Case cases[] = {
        {{}, false, "2026-12-13.rjb"},
        {{"2026-12-13.rjb"}, false, "2026-12-13 (2).rjb"},
        {{"2026-12-13.txt"}, true, "2026-12-13 (2).rje"},
        {{"2026-12-13.RJE", "2026-12-13 (2).rjb"}, false, "2026-12-13 (3).rjb"},
        {{"2026-12-12.rjb", "2026-12-13 (2).rjb"}, false, "2026-12-13.rjb"},
        // Not a note: the name is the day's all the same.
        {{"2026-12-13.docx"}, false, "2026-12-13.rjb"},
    };
    // The stub seal marks its output, so the file proves the bytes went through it. Sealed notes
    // take .rje, plain ones .rjb.
    const imports::Seal seal = [](std::string_view bytes) { return std::optional<std::string>("sealed:" + Text(bytes)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Each case starts from an empty folder holding only its own files.
        std::filesystem::remove_all(dir / "notes");
        std::filesystem::create_directories(dir / "notes");
        for (const char* name : c.present) putFile(std::string("\\notes\\") + name, "x");
        const std::vector<ImportedNote> note{{{2026, 12, 13}, "new"}};
        // The `{}` Date is the day given to undated notes, and an empty Seal means plain text. The
        // return value is the number of notes written.
        ASSERT_EQ(imports::writeNotes(*backend, folder(), note, {}, c.sealed ? seal : imports::Seal{}), 1);
        EXPECT_EQ(fileBytes(std::string("\\notes\\") + c.expected), c.sealed ? "sealed:new" : "new");
        EXPECT_EQ(names().size(), c.present.size() + 1) << "nothing but the note is left";
    }
}

// The folder is listed once; a note another writer puts there after that
// keeps its name, and the import's takes the next. (Windows also finds the
// name in another case of letters; the headless files are case-sensitive.)
TEST_F(ImportWriting, ANameTakenAfterTheListingIsNeitherReplacedNorReused) {
    // One writer lists the folder once and is then used for several writes until finish. Worked:
    // 2026-12-13.rjb appears after the listing, so "two" goes to (2) and "three" to (3), and the
    // other file is left as it was.
    imports::NoteWriter writer(folder(), {}, {});
    const std::vector<ImportedNote> first{{{2026, 12, 12}, "one"}};
    ASSERT_EQ(writer.write(*backend, first), 1);
    putFile("\\notes\\2026-12-13.rjb", "theirs");
    const std::vector<ImportedNote> second{{{2026, 12, 13}, "two"}, {{2026, 12, 13}, "three"}};
    ASSERT_EQ(writer.write(*backend, second), 2);
    writer.finish(*backend);
    EXPECT_EQ(fileBytes("\\notes\\2026-12-13.rjb"), "theirs");
    EXPECT_EQ(fileBytes("\\notes\\2026-12-13 (2).rjb"), "two");
    EXPECT_EQ(fileBytes("\\notes\\2026-12-13 (3).rjb"), "three");
    EXPECT_EQ(names(), (std::vector<std::string>{"2026-12-12.rjb", "2026-12-13 (2).rjb", "2026-12-13 (3).rjb",
                                                 "2026-12-13.rjb"}));
}

// Stopped at every file call in turn, as a power cut would stop it, an
// import leaves only whole notes under notes' names, replaces none, and an
// import run again afterwards writes every note.
TEST_F(ImportWriting, AnImportCutShortLeavesNoHalfNoteAndCanBeRunAgain) {
    // The third note is undated and takes the fallback day 2026-01-02. The user's note blocks
    // 2026-12-13.rjb.
    const std::vector<ImportedNote> notes{{{2026, 12, 13}, "first note"}, {{2026, 12, 14}, "second note"}, {{}, "third"}};
    const std::set<std::string> whole{"first note", "second note", "third"};
    // Skips the user's note and all folders, so every regular file left, whatever its name, must
    // hold one whole note text.
    const auto notesThere = [&] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "notes"))
            if (entry.is_regular_file() && entry.path().filename() != "2026-12-13.rjb") found.push_back(entry.path().filename().string());
        return found;
    };
    // Stops one file call further each round, and ends after the first round that runs to
    // completion without Stopped.
    for (int stop = 1;; ++stop) {
        SCOPED_TRACE(stop);
        std::filesystem::remove_all(dir / "notes");
        std::filesystem::create_directories(dir / "notes");
        putFile("\\notes\\2026-12-13.rjb", "mine");
        TroubledFiles troubled(*backend);
        troubled.stopAt = stop;
        bool stopped = false;
        try {
            imports::writeNotes(troubled, folder(), notes, {2026, 1, 2}, {});
        } catch (const TroubledFiles::Stopped&) {
            stopped = true;
        }
        EXPECT_EQ(fileBytes("\\notes\\2026-12-13.rjb"), "mine");
        for (const std::string& name : notesThere()) EXPECT_TRUE(whole.contains(*fileBytes("\\notes\\" + name))) << name;
        // The rerun writes all three again, so notes written before the cut may appear twice.
        // Hence the multiset and the "at least one" check.
        EXPECT_EQ(imports::writeNotes(*backend, folder(), notes, {2026, 1, 2}, {}), 3);
        std::multiset<std::string> texts;
        for (const std::string& name : notesThere()) texts.insert(*fileBytes("\\notes\\" + name));
        for (const std::string& text : whole) EXPECT_GE(texts.count(text), 1u) << text;
        if (!stopped) break;
    }
}

// What an import cut short on an earlier day left behind goes at the next
// import; a folder of today may be another copy's import under way, and a
// folder of the user's own is never touched.
TEST_F(ImportWriting, TheNextImportRemovesTheFoldersOfImportsCutShortOnEarlierDays) {
    // Sets a folder and its files to 48 hours ago, so it looks left behind on an earlier day.
    const auto age = [&](const std::string& folder) {
        const auto twoDaysAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
        for (const auto& entry : std::filesystem::directory_iterator(dir / "notes" / folder))
            std::filesystem::last_write_time(entry.path(), twoDaysAgo);
        std::filesystem::last_write_time(dir / "notes" / folder, twoDaysAgo);
    };
    // Worked outcome: .inkmoss-import, (3) and the empty (4) are old and named as import folders,
    // so they go. (2) is fresh and stays. .inkmoss-imports and mine are old but differently named,
    // so they stay.
    for (const char* folder : {".inkmoss-import", ".inkmoss-import (2)", ".inkmoss-import (3)", ".inkmoss-imports", "mine"}) {
        std::filesystem::create_directories(dir / "notes" / folder);
        putFile(std::string("\\notes\\") + folder + "\\0.inkmoss-new", "staged");
    }
    std::filesystem::create_directories(dir / "notes" / ".inkmoss-import (4)");
    for (const char* folder : {".inkmoss-import", ".inkmoss-import (3)", ".inkmoss-imports", "mine"}) age(folder);
    age(".inkmoss-import (4)");

    const std::vector<ImportedNote> note{{{2026, 12, 13}, "new"}};
    ASSERT_EQ(imports::writeNotes(*backend, folder(), note, {}, {}), 1);
    // In the sorted listing, the dotted names come first.
    EXPECT_EQ(names(), (std::vector<std::string>{".inkmoss-import (2)", ".inkmoss-imports", "2026-12-13.rjb", "mine"}));
    EXPECT_EQ(fileBytes("\\notes\\.inkmoss-import (2)\\0.inkmoss-new"), "staged") << "written today";
}

// A disk that fills up stops the import at the note that does not fit:
// those before it are whole, and the writer's own folder is gone.
TEST_F(ImportWriting, AFullDiskStopsAtTheNoteThatDoesNotFitAndLeavesNothingOfIt) {
    // The first note is 5 bytes, the second 5000. With failAfter set to 100, the count of 1 shows
    // the short third note is not tried after the failure, and the listing shows no staging folder
    // is left.
    const std::vector<ImportedNote> notes{{{2026, 12, 13}, "short"}, {{2026, 12, 14}, std::string(5000, 'x')}, {{2026, 12, 15}, "s"}};
    TroubledFiles full(*backend);
    full.failAfter = 100;
    EXPECT_EQ(imports::writeNotes(full, folder(), notes, {}, {}), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"2026-12-13.rjb"}));
    EXPECT_EQ(fileBytes("\\notes\\2026-12-13.rjb"), "short");
}

TEST_F(ImportWriting, NotesAreWrittenUnderFreeNamesPlainOrSealedAndNothingIsReplaced) {
    putFile("\\notes\\2026-12-13.rjb", "mine");
    // The first 12-13 note takes (2) because the user's note blocks the base name, and the "third"
    // note takes (3).
    const std::vector<ImportedNote> notes{{{2026, 12, 13}, gb("第一\r\n")}, {{}, gb("无日期")}, {{2026, 12, 13}, "third"}};
    EXPECT_EQ(imports::writeNotes(*backend, folder(), notes, {2026, 1, 2}, {}), 3);
    EXPECT_EQ(names(), (std::vector<std::string>{"2026-01-02.rjb", "2026-12-13 (2).rjb", "2026-12-13 (3).rjb", "2026-12-13.rjb"}));
    EXPECT_EQ(fileBytes("\\notes\\2026-12-13.rjb"), "mine");
    EXPECT_EQ(fileBytes("\\notes\\2026-12-13 (2).rjb"), gb("第一\r\n"));
    EXPECT_EQ(fileBytes("\\notes\\2026-01-02.rjb"), gb("无日期"));

    startAndUnlock();
    const Vault& vault = program->vault();
    // The vault's sealer encrypts. The sealed note takes (4).rje because .rjb and .rje names share
    // one counter, and the opener gives the note's bytes back.
    EXPECT_EQ(imports::writeNotes(*backend, folder(), std::span(notes).first(1), {}, vault.sealer()), 1);
    const std::optional<std::string> sealed = fileBytes("\\notes\\2026-12-13 (4).rje");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(vault.opener()(*sealed), gb("第一\r\n"));

    // A seal that fails writes nothing and stops.
    const imports::Seal failing = [](std::string_view) { return std::nullopt; };
    // The failing seal makes the count 0, and the five files already there are all that remain.
    EXPECT_EQ(imports::writeNotes(*backend, folder(), notes, {}, failing), 0);
    EXPECT_EQ(names().size(), 5u);
}

}  // namespace
}  // namespace inkmoss
