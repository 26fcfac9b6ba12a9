// The journal's core: the days of file names, the run of days written, the
// search, the index of the notes folder and the exported page.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "text/gb18030.h"
#include "app/ui_texts.h"
#include "text/unicode.h"
#include "app/dates.h"
#include "journal/journal_export.h"
#include "journal/journal_index.h"
#include "journal/journal_rows.h"
#include "journal/journal_search.h"
#include "journal/past_years_line.h"
#include "journal/title_cache.h"
#include "platform/headless/headless_backend.h"
#include "vault/vault.h"

namespace inkmoss::journal {
namespace {

using namespace std::string_literals;

// The core's text for a UTF-8 literal of this file.
Text gb(std::string_view utf8) { return gb18030::encode(unicode::fromUtf8(utf8)); }

struct NameCase {
    const char* name;
    std::optional<Date> date;
};

TEST(JournalDates, ADateAtTheStartOfTheNameWinsWhenTheCalendarHasThatDay) {
    // A date counts only as eight digits or as YYYY-MM-DD at the very start of the name, followed
    // by the end or a non-digit, and only if the calendar has that day.
    const NameCase cases[] = {
        {"2026-12-13.rjb", Date{2026, 12, 13}},
        {"20261213.txt", Date{2026, 12, 13}},
        {"2026-12-13 night.rjb", Date{2026, 12, 13}},
        {"20240229a.rjb", Date{2024, 2, 29}},
        {"2026-12-13", Date{2026, 12, 13}},
        {"2023-02-29.rjb", std::nullopt},   // no such day
        {"2026-13-01.rjb", std::nullopt},
        {"2026-00-10.rjb", std::nullopt},
        {"202612131.rjb", std::nullopt},    // a longer number
        {"2026-12-131.rjb", std::nullopt},
        {"2026-1-13.rjb", std::nullopt},
        {"2026_12_13.rjb", std::nullopt},
        {"note 2026-12-13.rjb", std::nullopt},  // not at the start
        {"0000-01-01.rjb", std::nullopt},
        {"2026121.rjb", std::nullopt},
        {"", std::nullopt},
    };
    // The empty name and every malformed case give nullopt rather than a nearby date.
    for (const NameCase& c : cases) EXPECT_EQ(dateInName(c.name), c.date) << c.name;
}

TEST(JournalDates, ADaysSecondAndLaterNotesNumberTheirPageAndReadItBack) {
    // The page is a " (n)" right after the date. Zero, a broken bracket, a missing space, a
    // non-number, a value too large, or a name without a valid date all count as page 1.
    const std::pair<const char*, int> cases[] = {
        {"2026-12-13.rjb", 1},
        {"2026-12-13 (2).rjb", 2},
        {"2026-12-13 (12).TXT", 12},
        {"20261213 (3).rje", 3},
        {"2026-12-13 (2)", 2},
        {"2026-12-13 (0).rjb", 1},
        {"2026-12-13 (2.rjb", 1},
        {"2026-12-13 ().rjb", 1},
        {"2026-12-13(2).rjb", 1},
        {"2026-12-13 (x).rjb", 1},
        {"2026-12-13 (1234567890).rjb", 1},  // no page the program writes
        {"2023-02-29 (2).rjb", 1},           // no day, no page
        {"note (2).rjb", 1},
    };
    for (const auto& [name, page] : cases) EXPECT_EQ(pageInName(name), page) << name;
    // Every page that pageName writes, with an extension added, reads back to the same page.
    for (const int page : {1, 2, 9, 10, 123}) EXPECT_EQ(pageInName(pageName({2026, 1, 5}, page) + ".rjb"), page);
    // Page 1 has no suffix, so a day's first note is named by its date alone.
    EXPECT_EQ(pageName({2026, 1, 5}, 1), "2026-01-05");
    EXPECT_EQ(pageName({2026, 1, 5}, 3), "2026-01-05 (3)");
}

TEST(JournalDates, DayNumbersCountAcrossMonthsYearsAndLeapDays) {
    // Day numbers count from 1970-01-01, which is day 0.
    EXPECT_EQ(dayNumber({1970, 1, 1}), 0);
    // 2024 is a leap year, so February 28 to March 1 spans two days.
    EXPECT_EQ(dayNumber({2024, 3, 1}) - dayNumber({2024, 2, 28}), 2);
    EXPECT_EQ(dayNumber({2027, 1, 1}) - dayNumber({2026, 12, 31}), 1);
    // Round trips through the day number keep leap days and year ends.
    for (const Date day : {Date{2024, 2, 29}, Date{1999, 12, 31}, Date{2026, 12, 13}})
        EXPECT_EQ(fromDayNumber(dayNumber(day)), day);
    EXPECT_EQ(dateText({2026, 3, 7}), "2026-03-07");
    // The month heading has no leading zero, unlike dateText.
    EXPECT_EQ(monthHeading({2026, 3, 7}), gb("2026年3月"));
}

struct StreakCase {
    const char* what;
    std::vector<Date> days;
    int streak;
};

TEST(JournalDates, TheStreakEndsTodayOrYesterdayAndStopsAtTheFirstGap) {
    const Date today{2026, 3, 1};
    const StreakCase cases[] = {
        {"nothing written", {}, 0},
        {"today only", {{2026, 3, 1}}, 1},
        {"yesterday only: the run is not over yet", {{2026, 2, 28}}, 1},
        {"the day before yesterday: over", {{2026, 2, 27}}, 0},
        {"across the month's end", {{2026, 2, 27}, {2026, 2, 28}, {2026, 3, 1}}, 3},
        {"a gap stops it", {{2026, 2, 25}, {2026, 2, 27}, {2026, 2, 28}, {2026, 3, 1}}, 3},
        {"ending yesterday", {{2026, 2, 26}, {2026, 2, 27}, {2026, 2, 28}}, 3},
        {"two notes a day count once", {{2026, 3, 1}, {2026, 3, 1}, {2026, 2, 28}}, 2},
        {"any order", {{2026, 3, 1}, {2026, 2, 27}, {2026, 2, 28}}, 3},
        {"a day to come does not count", {{2026, 3, 2}}, 0},
        {"across the year's end", {{2025, 12, 31}, {2026, 1, 1}}, 0},
    };
    for (const StreakCase& c : cases) EXPECT_EQ(currentStreak(c.days, today), c.streak) << c.what;
    // The same two days as the year's-end case count 2 once today is 2026-01-01; against
    // 2026-03-01 they are too far back and count 0.
    EXPECT_EQ(currentStreak(std::vector<Date>{{2025, 12, 31}, {2026, 1, 1}}, {2026, 1, 1}), 2);
}

// Gives an empty Text for zero or negative counts.
Text repeat(const Text& text, int times) {
    Text out;
    while (times-- > 0) out += text;
    return out;
}

struct SearchCase {
    const char* what;
    Text text;
    Text word;
    std::optional<std::size_t> at;
};

TEST(JournalSearch, LettersMatchInAnyCaseAndEveryOtherCharacterOnlyWhole) {
    const Text emoji = "\x94\x39\xFC\x36";  // 😀: its bytes hold the digits 9 and 6
    const Text shang = "\x81\x41";           // 丄: its second byte is an A
    const SearchCase cases[] = {
        {"case", "Walk in the Park", "park", 12},
        {"case the other way", "walk", "WALK", 0},
        {"Chinese", gb("今天天气晴朗"), gb("晴朗"), 8},
        {"one Chinese character", gb("今天天气"), gb("天"), 2},
        {"not there", gb("今天"), gb("明天"), std::nullopt},
        {"a digit inside a four-byte character", "x" + emoji, "9", std::nullopt},
        {"a four-byte character itself", "x" + emoji + "y", emoji, 1},
        {"a four-byte character across the match", gb("喝") + emoji + "Tea", emoji + "tea", 2},
        {"a trail byte is no letter", shang, "a", std::nullopt},
        {"nor the start of a word across characters", shang + "A", "AA", std::nullopt},
        {"the letter after it is", shang + "A", "a", 2},
        {"a trail byte of 今 is no match for the lead of another", gb("今天"), "\xF1\xCC", std::nullopt},
        {"far into a long Chinese line", repeat(gb("天气"), 50) + "Ab", "ab", 200},
        {"a trail byte far into a long line", "x\n" + repeat(gb("今天"), 40) + shang, "a", std::nullopt},
        {"a letter after it, far in", "x\n" + repeat(gb("今天"), 40) + shang + "a", "A", 164},
        {"a stray lead byte takes the line break with it", "zz\x81\n" + std::string(70, 'c') + "\x81" "A", "a", std::nullopt},
        {"empty word", "abc", "", std::nullopt},
        {"word longer than the text", "ab", "abc", std::nullopt},
    };
    for (const SearchCase& c : cases) EXPECT_EQ(findWord(c.text, c.word), c.at) << c.what;
}

TEST(JournalSearch, EveryWordMustStandInTheText) {
    // Words are split at ASCII spaces and at the ideographic space U+3000, and runs of spaces add
    // no empty words.
    EXPECT_EQ(searchWords(gb(" 散步  Park\u3000读书 ")), (std::vector<Text>{gb("散步"), "Park", gb("读书")}));
    const Text text = gb("今天去公园散步，读了一本书");
    // The result is 10, the offset of 散步, after five two-byte characters; each word must be
    // present, and an empty list finds nothing.
    EXPECT_EQ(findAll(text, {gb("散步"), gb("书")}), 10u);
    EXPECT_EQ(findAll(text, {gb("散步"), gb("电影")}), std::nullopt);
    EXPECT_EQ(findAll(text, {}), std::nullopt);
}

TEST(JournalSearch, TheLineAroundTheMatchIsCutWhereItGoesOn) {
    const Text text = gb("第一行\r\n") + gb("一二三四五六七八九十一二三四五六七八九十找到了") + gb("后面") + Text(60, 'x') + gb("\r\n第三行");
    // Picks the line that holds the offset and cuts it on both sides with the ellipsis when it
    // runs on.
    const Text line = lineAround(text, text.find(gb("找到")));
    EXPECT_TRUE(line.starts_with(ui::journal_ellipsis)) << line;
    EXPECT_TRUE(line.ends_with(ui::journal_ellipsis)) << line;
    // A few characters before the match, so the match itself stands where
    // a narrow title column still shows it.
    EXPECT_TRUE(line.starts_with(Text(ui::journal_ellipsis) + gb("七八九十找到了后面"))) << line;
    EXPECT_EQ(line.find(gb("第")), Text::npos);
    // Offset 6 in this text is past 短短 (4 bytes) and CRLF (2), so the second line is given; a
    // short line comes back uncut.
    EXPECT_EQ(lineAround(gb("短短\r\n一行"), 6), gb("一行"));
    EXPECT_EQ(lineAround("abc", 0), "abc");
}

TEST(JournalSearch, EveryMatchOfEveryWordIsMarkedOnceInOrder) {
    struct Case {
        const char* text;
        const char* typed;
        std::vector<std::pair<const char*, const char*>> marks;  // the text before each mark, the mark
    };
    const Case cases[] = {
        {"公园 park, Park 和 PARK", "park", {{"公园 ", "park"}, {"公园 park, ", "Park"}, {"公园 park, Park 和 ", "PARK"}}},
        {"湖边散步，湖边读书", "读书 湖边", {{"", "湖边"}, {"湖边散步，", "湖边"}, {"湖边散步，湖边", "读书"}}},
        {"abcd", "abc bcd", {{"", "abc"}}},  // overlapping: the earlier stands
        {"丄", "a", {}},  // 丄's second byte is an A: never a byte inside a character
        {"nothing here", "", {}},
    };
    for (const Case& c : cases) {
        const Text text = gb(c.text);
        std::vector<TextSpan> expected;
        // Each expected span is the byte length of the text before the mark, followed by the
        // mark's own byte length.
        for (const auto& [before, mark] : c.marks) expected.push_back({gb(before).size(), gb(mark).size()});
        EXPECT_EQ(everyMatch(text, searchWords(gb(c.typed))), expected) << c.text;
    }
}

TEST(JournalEntry, TitleIsTheFirstLineThatSaysSomethingAndBlanksAreNoCharacters) {
    // Blank lines and spaces, including U+3000, are skipped and trimmed; a text with nothing else
    // gives an empty title.
    EXPECT_EQ(firstLine(gb("\r\n  \u3000\r\n  晴，去了湖边  \r\n第二行")), gb("晴，去了湖边"));
    EXPECT_EQ(firstLine(" \r\n\t"), "");
    EXPECT_EQ(firstLine(gb("丄")), gb("丄"));
    // 今, 天, 晴, o, k and 😀 make 6. Spaces, CRLF and U+3000 are not counted.
    EXPECT_EQ(countCharacters(gb("今天 晴\r\nok\u3000😀")), 6);
    EXPECT_EQ(countCharacters("\xFF" "a"), 2);  // a stray byte is a character of its own
}

// A notes folder below a fresh run directory, read through the headless platform.
class JournalFolder : public ::testing::Test {
protected:
    // The directory is named by process id and test name so runs do not share it, and it is
    // cleared first in case an earlier run left it behind.
    JournalFolder() {
        root = std::filesystem::temp_directory_path() /
               ("inkmoss-journal-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "notes");
        backend = std::make_unique<HeadlessBackend>(root);
        vault = std::make_unique<Vault>(backend->crypto(), key_block::kLeastCost);
        // The vault takes the key of a freshly made vault with password "pw"; sealed and opener
        // below use that key.
        vault->adopt(Vault::create(backend->crypto(), "pw", key_block::kLeastCost)->key);
    }
    ~JournalFolder() override { std::filesystem::remove_all(root); }

    Text folder() const { return (root / "notes").string(); }
    // Makes any missing parent folders, so a tail may name subfolders.
    std::filesystem::path put(const std::string& tail, const std::string& bytes) const {
        const auto path = root / "notes" / tail;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Sets the last write to noon of the given day. Notes without a date in their name are dated
    // by this time.
    static void writtenOn(const std::filesystem::path& path, int year, unsigned month, unsigned day) {
        const std::chrono::sys_seconds when = std::chrono::sys_days(std::chrono::year{year} / month / day) + std::chrono::hours(12);
        std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(when));
    }
    std::vector<Text> names(const Index& index) const {
        std::vector<Text> names;
        for (const EntryPointer& entry : index.entries()) names.push_back(entry->name);
        return names;
    }

    // An encrypted note: under this unlock's key, or under another password's.
    std::string sealed(std::string_view text) const { return *vault->seal(text); }
    // A vault under a different password, so this fixture's opener cannot read what it seals.
    std::string sealedElsewhere(std::string_view text) const {
        Vault other(backend->crypto(), key_block::kLeastCost);
        other.adopt(Vault::create(backend->crypto(), "another", key_block::kLeastCost)->key);
        return *other.seal(text);
    }

    std::filesystem::path root;
    std::unique_ptr<HeadlessBackend> backend;
    std::unique_ptr<Vault> vault;
};

TEST_F(JournalFolder, ListsTheNotesOfEverySubfolderNewestFirst) {
    writtenOn(put("old.rjb", gb("旧的")), 2025, 6, 1);
    put("2026-12-01.TXT", "txt");
    put("2026/12/20261210.rjb", "deep");
    writtenOn(put("2026/secret.rje", sealed(gb("秘密"))), 2026, 11, 15);
    put("picture.png", "not a note");
    put("2026-12-12.rjb.inkmoss-new", "a save under way");
    // Walks subfolders; the .png and the .inkmoss-new file are not notes. With no earlier index
    // and no opener, every note is read fresh and the encrypted one stays unread.
    const Index index = rescan(*backend, folder(), {});
    // Newest first by date: the Dec 10 name, Dec 1, the encrypted note's Nov 15 write, then the
    // 2025 write.
    EXPECT_EQ(names(index), (std::vector<Text>{"20261210.rjb", "2026-12-01.TXT", "secret.rje", "old.rjb"}));
    ASSERT_EQ(index.entries().size(), 4u);
    // Paths are joined with backslashes, in the platform's style.
    EXPECT_EQ(index.entries()[0]->path, folder() + "\\2026\\12\\20261210.rjb");
    EXPECT_EQ(index.entries()[2]->title, "secret.rje") << "no key, no words";
    EXPECT_EQ(index.entries()[3]->date, (Date{2025, 6, 1}));  // the last write, without a date in the name
}

TEST_F(JournalFolder, ADaysNotesStandInTheOrderOfTheirPagesWhateverTheirLastWrite) {
    // The first page edited last, the tenth written before the second.
    writtenOn(put("2026-12-13 (10).rjb", "tenth"), 2026, 12, 13);
    writtenOn(put("2026-12-13 (2).rjb", "second"), 2026, 12, 14);
    writtenOn(put("2026-12-13.rjb", "first"), 2026, 12, 15);
    put("2026-12-14.rjb", "next day");
    const Index index = rescan(*backend, folder(), {});
    // Pages of one day stand highest page first, even though their last writes run the other way;
    // page 10 sorts by its number, not its text.
    EXPECT_EQ(names(index),
              (std::vector<Text>{"2026-12-14.rjb", "2026-12-13 (10).rjb", "2026-12-13 (2).rjb", "2026-12-13.rjb"}));
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(index.entries()[i]->date, (Date{2026, 12, 13}));
}

TEST_F(JournalFolder, ThisDayInEarlierYearsListsItsNotesLatestYearFirst) {
    put("2019-12-13.rjb", gb("七年前的今天"));
    put("2024/2024-12-13 (2).rjb", gb("前年的第二篇"));
    put("2024-12-13.txt", gb("前年"));
    put("2025-12-12.rjb", "the day before");
    put("2026-12-13.rjb", "today itself");
    put("2027-12-13.rjb", "a later year");
    put("2024-02-29.rjb", "leap day");
    put("2023-02-28.rjb", "a 28th");
    const Index index = rescan(*backend, folder(), {});
    // Pairs each past-year row's heading cell with its title cell.
    const auto years = [&](Date today) {
        std::vector<std::pair<Text, Text>> rows;
        for (const ListRow& row : pastYears(index, today).rows) rows.emplace_back(row.cells[0], row.cells[1]);
        return rows;
    };
    using Rows = std::vector<std::pair<Text, Text>>;
    // Only the same month and day of earlier years count, latest year first. Within 2024, page 2
    // comes before page 1, as in the list. Today, the day before and the later year are all left
    // out.
    EXPECT_EQ(years({2026, 12, 13}), (Rows{{gb("2024 年的今天"), gb("前年的第二篇")},
                                           {gb("2024 年的今天"), gb("前年")},
                                           {gb("2019 年的今天"), gb("七年前的今天")}}));
    EXPECT_EQ(pastYears(index, {2026, 12, 13}).rows[2].key, folder() + "\\2019-12-13.rjb");
    EXPECT_TRUE(years({2026, 12, 14}).empty());
    // The 29th of February is remembered on the 28th of a year without one.
    EXPECT_EQ(years({2026, 2, 28}), (Rows{{gb("2024 年的今天"), "leap day"}, {gb("2023 年的今天"), "a 28th"}}));
    // 2028 is a leap year, so its February 28 does not take 2024's February 29; only 2023-02-28
    // remains.
    EXPECT_EQ(years({2028, 2, 28}), (Rows{{gb("2023 年的今天"), "a 28th"}}));
}

TEST(JournalPastYears, TheStatusLineNamesTheYearsOfTodayOrCountsThemWhenMany) {
    struct Case {
        std::vector<Date> days;
        Date today;
        const char* line;
    };
    const Case cases[] = {
        {{}, {2026, 12, 13}, ""},
        // Today itself, the day before, a later year.
        {{{2026, 12, 13}, {2025, 12, 12}, {2027, 12, 13}}, {2026, 12, 13}, ""},
        {{{2019, 12, 13}}, {2026, 12, 13}, "那年今日：2019 年的今天写过一篇"},
        {{{2021, 12, 13}, {2019, 12, 13}}, {2026, 12, 13}, "那年今日：2019、2021 年的今天各写过一篇"},
        {{{2024, 12, 13}, {2024, 12, 13}}, {2026, 12, 13}, "那年今日：2024 年的今天共写过 2 篇"},
        {{{2024, 12, 13}, {2019, 12, 13}, {2024, 12, 13}}, {2026, 12, 13}, "那年今日：2019、2024 年的今天共写过 3 篇"},
        {{{2023, 12, 13}, {2021, 12, 13}, {2019, 12, 13}}, {2026, 12, 13}, "那年今日：2019、2021、2023 年的今天各写过一篇"},
        {{{2025, 12, 13}, {2024, 12, 13}, {2024, 12, 13}, {2020, 12, 13}, {2018, 12, 13}},
         {2026, 12, 13},
         "那年今日：2018 年以来，有 4 年的今天写过，共 5 篇"},
        // The 29th of February is remembered on the 28th of a year without one.
        {{{2024, 2, 29}}, {2026, 2, 28}, "那年今日：2024 年的今天写过一篇"},
    };
    for (const Case& c : cases) {
        std::vector<EntryPointer> entries;
        for (const Date day : c.days)
            entries.push_back(std::make_shared<const Entry>(Entry{.path = dateText(day) + std::to_string(entries.size()), .date = day}));
        EXPECT_EQ(pastYearsLine(pastYears(Index(entries), c.today)), gb(c.line)) << c.line;
    }
    // A sync service's copy stands in the panel, but is no note of its own.
    const Index copied({std::make_shared<const Entry>(Entry{.path = "a", .date = {2019, 12, 13}}),
                        std::make_shared<const Entry>(Entry{.path = "b", .date = {2019, 12, 13}, .conflictOf = "a"})});
    EXPECT_EQ(pastYears(copied, {2026, 12, 13}).rows.size(), 2u);
    EXPECT_EQ(pastYearsLine(pastYears(copied, {2026, 12, 13})), gb("那年今日：2019 年的今天写过一篇"));
}

TEST_F(JournalFolder, EveryEncodingTheEditorOpensIsSearchedAsItsText) {
    const std::string word = "公园";
    put("gbk.rjb", gb("去公园"));
    // UTF-8 with a byte-order mark, followed below by UTF-16 in both byte orders, each with its
    // own mark.
    put("utf8.txt", "\xEF\xBB\xBF" + std::string("去公园"));
    const std::u16string utf16 = u"去公园";
    std::string little = "\xFF\xFE", big = "\xFE\xFF";
    for (const char16_t unit : utf16) {
        // Each UTF-16 unit is split by hand into low and high bytes, in the order of its
        // byte-order mark.
        little += static_cast<char>(unit & 0xFF), little += static_cast<char>(unit >> 8);
        big += static_cast<char>(unit >> 8), big += static_cast<char>(unit & 0xFF);
    }
    put("utf16le.txt", little);
    put("utf16be.txt", big);
    put("utf8-without-mark.txt", "去公园");  // as Notepad saves it: read as its text
    put("other.rjb", gb("在家"));
    const Index index = rescan(*backend, folder(), {});
    const Listing found = listNotes(index, gb(word));
    std::vector<Text> keys;
    // Drops the folder and its separator, leaving the note's name.
    for (const ListRow& row : found.rows) keys.push_back(row.key.substr(folder().size() + 1));
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<Text>{"gbk.rjb", "utf16be.txt", "utf16le.txt", "utf8-without-mark.txt", "utf8.txt"}));
    // Whatever the encoding on disk, the title cell comes out in the program's GB18030.
    for (const ListRow& row : found.rows) EXPECT_EQ(row.cells[1], gb("去公园"));
}

TEST_F(JournalFolder, NotesThatCannotBeReadAreListedByNameWithoutALength) {
    put("2026-12-01.rjb", gb("可以读"));
    put("2026-12-02.rje", sealedElsewhere(gb("另一个密码")));
    put("2026-12-03.rjb", gb("读不了"));
    backend->failFileCall = 1;  // the first read: the newest note's
    // The first file call fails, and the note sealed under another password cannot be opened. Both
    // are listed unreadable, titled by their names, with no character count.
    const Index index = rescan(*backend, folder(), {}, vault->opener());
    ASSERT_EQ(index.entries().size(), 3u);
    for (const EntryPointer& entry : index.entries()) {
        const bool readable = entry->name == "2026-12-01.rjb";
        EXPECT_EQ(entry->readable, readable) << entry->name;
        EXPECT_EQ(entry->characters.has_value(), readable) << entry->name;
        EXPECT_EQ(entry->title, readable ? gb("可以读") : entry->name);
    }
    const Listing all = listNotes(index, "");
    // An unreadable row shows its date, its name and an empty length, and search passes it over.
    EXPECT_EQ(all.rows[0].cells, (std::vector<Text>{"2026-12-03", "2026-12-03.rjb", ""}));
    EXPECT_EQ(listNotes(index, gb("读")).rows.size(), 1u);
}

TEST_F(JournalFolder, EncryptedNotesOpenWithTheUnlocksKeyAndTheirWordsCanBeForgotten) {
    put("2026-12-01.rjb", gb("公园"));
    put("2026-12-02.rje", sealed(gb("\r\n湖边的秘密\r\n第二行")));
    put("2026-12-03.rjb", sealed(gb("名字不像，开头像")));  // known by its header, as the editor knows it
    put("2026-12-04.rje", gb("不是加密的"));                 // and a plain one by its bytes
    // A note is taken as encrypted by its header, not its extension, so a .rjb can be encrypted
    // and a .rje plain. Entries come newest first, from Dec 4 down.
    const Index index = rescan(*backend, folder(), {}, vault->opener());
    ASSERT_EQ(index.entries().size(), 4u);
    const struct {
        Text title;
        bool sealed;
        int characters;
    } expected[] = {{gb("不是加密的"), false, 5}, {gb("名字不像，开头像"), true, 8}, {gb("湖边的秘密"), true, 8},
                    {gb("公园"), false, 2}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Entry& entry = *index.entries()[i];
        EXPECT_EQ(entry.title, expected[i].title) << entry.name;
        EXPECT_EQ(entry.sealed, expected[i].sealed) << entry.name;
        EXPECT_EQ(entry.characters, expected[i].characters) << entry.name;
    }
    EXPECT_EQ(listNotes(index, gb("秘密")).rows.size(), 1u) << "found by what it says";

    // Forgotten: the encrypted notes wait, titled by their names, found by
    // nothing; the others stay as they were read.
    const Index forgotten = withoutSealedTexts(index);
    ASSERT_EQ(forgotten.entries().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const Entry& entry = *forgotten.entries()[i];
        if (expected[i].sealed) {
            EXPECT_FALSE(entry.read) << entry.name;
            EXPECT_TRUE(entry.text.empty()) << entry.name;
            EXPECT_EQ(entry.title, entry.name);
        } else {
            EXPECT_EQ(forgotten.entries()[i].get(), index.entries()[i].get()) << entry.name;
        }
    }
    EXPECT_TRUE(listNotes(forgotten, gb("秘密")).rows.empty());
    // Read again with the key, as the journal does when it opens again.
    const Index again = readWaiting(*backend, forgotten, 4, vault->opener());
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(again.entries()[i]->title, index.entries()[i]->title);
        EXPECT_EQ(again.entries()[i]->text, index.entries()[i]->text);
    }
}

TEST_F(JournalFolder, ARescanReadsOnlyWhatChangedAndDropsWhatWentAway) {
    const auto kept = put("2026-12-01.rjb", gb("不变"));
    const auto changed = put("2026-12-02.rjb", gb("之前"));
    const auto removed = put("2026-12-03.rjb", gb("会删掉"));
    const Index first = rescan(*backend, folder(), {});
    std::ofstream(changed, std::ios::binary) << gb("之后写得更长");
    std::filesystem::remove(removed);
    put("2026-12-04.rjb", gb("新的"));
    // fileCalls counts the backend's reads, so the difference shows what the rescan read.
    const int readsBefore = backend->fileCalls;
    const Index second = rescan(*backend, folder(), first);
    // The unchanged note is taken from first and the removed one is dropped, leaving two reads.
    EXPECT_EQ(backend->fileCalls - readsBefore, 2);  // the changed note and the new one
    EXPECT_EQ(names(second), (std::vector<Text>{"2026-12-04.rjb", "2026-12-02.rjb", "2026-12-01.rjb"}));
    EXPECT_EQ(second.entries()[1]->title, gb("之后写得更长"));
    EXPECT_EQ(second.entries()[2].get(), first.entries()[2].get());  // taken over, not read again
    // With nothing changed, a rescan gives an equal index.
    EXPECT_EQ(rescan(*backend, folder(), second), second);
    (void)kept;
}

TEST_F(JournalFolder, ANoteOnlyListedIsTitledByItsNameUntilItIsRead) {
    put("2026-12-01.rjb", gb("第一篇"));
    put("2026-12-02.rjb", gb("第二篇"));
    // Lists without reading: titles are the names and search finds nothing until the notes are
    // read.
    const Index listed = listNotesIn(*backend, folder(), {});
    EXPECT_FALSE(allRead(listed));
    EXPECT_EQ(listNotes(listed, "").rows[0].cells[1], "2026-12-02.rjb");
    EXPECT_TRUE(listNotes(listed, gb("篇")).rows.empty());
    // Reads one waiting note, the newest.
    const Index half = readWaiting(*backend, listed, 1);  // the newest first
    EXPECT_EQ(listNotes(half, gb("篇")).rows.size(), 1u);
    EXPECT_EQ(half.entries()[0]->title, gb("第二篇"));
    // A limit of 5 with one note waiting reads the rest.
    const Index whole = readWaiting(*backend, half, 5);
    EXPECT_TRUE(allRead(whole));
    // A listing cut short before the reads is read again, not taken as read.
    EXPECT_FALSE(allRead(listNotesIn(*backend, folder(), listed)));
    EXPECT_TRUE(allRead(listNotesIn(*backend, folder(), whole)));
}

TEST_F(JournalFolder, RowsAreGroupedByMonthAndTheSummaryCountsEverything) {
    put("2026-11-30.rjb", gb("十一月的最后一天"));
    put("2026-12-12.rjb", gb("昨天"));
    put("2026-12-13.rjb", "Today, 12");
    // "2026-12-13 b.rjb" is dated by the date at its start, so two notes fall on 12-13.
    put("2026-12-13 b.rjb", gb("又一篇"));
    const Index index = rescan(*backend, folder(), {});
    const Listing all = listNotes(index, "");
    ASSERT_EQ(all.rows.size(), 4u);
    EXPECT_EQ(all.rows[0].group, gb("2026年12月"));
    EXPECT_EQ(all.rows[3].group, gb("2026年11月"));
    EXPECT_EQ(all.rows[3].cells, (std::vector<Text>{"2026-11-30", gb("十一月的最后一天"), "8"}));
    // The third argument keeps only that day's notes; TODAY finds nothing on 12-12, whose only
    // note does not contain it.
    EXPECT_EQ(listNotes(index, "", {2026, 12, 13}).rows.size(), 2u);
    EXPECT_EQ(listNotes(index, "TODAY", {2026, 12, 12}).rows.size(), 0u);
    EXPECT_EQ(daysWritten(index), (std::vector<Date>{{2026, 11, 30}, {2026, 12, 12}, {2026, 12, 13}}));
    // 8 + 2 + 8 ("Today,12") + 3 characters; today and yesterday written.
    EXPECT_EQ(summaryLine(index, {2026, 12, 13}), gb("共 4 篇 · 21 字 · 连续 2 天"));
    // By 12-15 the last note, on 12-13, is two days back, so the streak is 0.
    EXPECT_EQ(summaryLine(index, {2026, 12, 15}), gb("共 4 篇 · 21 字 · 连续 0 天"));
}

TEST_F(JournalFolder, ThePageIsEscapedUtf8OldestFirstWithItsLineBreaks) {
    put("2026-12-02.rjb", gb("第二天\r\n<b>粗</b> & \"引号\" 'x'\r\n\r\n  缩进 😀"));
    put("2026-12-01.rjb", gb("第一天"));
    put("2026-12-03.rje", sealed(gb("秘密的第一行\r\n秘密的正文")));
    put("2026-12-05.rje", sealedElsewhere(gb("打不开")));
    const Index index = rescan(*backend, folder(), {}, vault->opener());
    // An encrypted note's name goes on the page but not its words; one that cannot be opened gets
    // its own line.
    const std::string page = exportPage(index.entries());
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    const auto first = page.find("2026-12-01"), second = page.find("2026-12-02"), third = page.find("2026-12-03");
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // Text is HTML-escaped, CRLF becomes LF, and the indent and emoji are kept.
    EXPECT_NE(page.find("第二天\n&lt;b&gt;粗&lt;/b&gt; &amp; &quot;引号&quot; &#39;x&#39;\n\n  缩进 😀</div>"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_EQ(page.find('\r'), std::string::npos);
    EXPECT_NE(page.find("（无法打开这篇日记）"), std::string::npos);
    // An encrypted note stays so: the plain page holds its name, not its words.
    EXPECT_NE(page.find("2026-12-03.rje</h2>\n<p class=\"closed\">（加密日记，正文不导出）</p>"), std::string::npos);
    EXPECT_EQ(page.find("秘密"), std::string::npos);
    // A byte that formed no character shows as the replacement character,
    // never as bytes that are no UTF-8.
    put("2026-12-04.rjb", "a\xFF" "b");
    // Rescanned without an opener; a byte that forms no character becomes U+FFFD in UTF-8.
    const std::string stray = exportPage(rescan(*backend, folder(), {}).entries());
    EXPECT_NE(stray.find("a\xEF\xBF\xBD" "b"), std::string::npos);
    // .html is added unless the name already ends in .htm or .html in any case; "html" without a
    // dot still gets it.
    EXPECT_EQ(withPageExtension("diary"), "diary.html");
    EXPECT_EQ(withPageExtension("diary.HTM"), "diary.HTM");
    EXPECT_EQ(withPageExtension("diary.Html"), "diary.Html");
    EXPECT_EQ(withPageExtension("html"), "html.html");
}

}  // namespace
}  // namespace inkmoss::journal

namespace inkmoss::journal {
namespace {

TEST(JournalTitleCache, TheChecksumIsZlibsCrc32) {
    EXPECT_EQ(crc32(""), 0u);
    // 0xCBF43926 is CRC-32's standard check value for "123456789", and the empty input gives 0.
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

// Joins each row's title and length with a space; a note without a known length leaves a trailing
// space.
std::vector<Text> shownTitles(const Index& index) {
    std::vector<Text> titles;
    for (const ListRow& row : listNotes(index, "").rows) titles.push_back(row.cells[1] + " " + row.cells[2]);
    return titles;
}

TEST_F(JournalFolder, TheCacheTitlesUnchangedPlainNotesAndWhatChangedIsReadFirst) {
    put("2026-12-01.rjb", gb("不变的一篇\r\n正文"));
    const auto changed = put("2026-12-02.rjb", gb("之前的标题"));
    const auto renamed = put("2026-12-03.rjb", gb("改名之前"));
    const auto removed = put("2026-12-04.rjb", gb("会删掉"));
    put("2026-12-05.rje", sealed(gb("秘密的标题")));
    const Index first = rescan(*backend, folder(), {}, vault->opener());
    // The encoded cache holds titles of plain notes only.
    const std::string cache = encodeTitleCache(folder(), first);
    EXPECT_NE(cache.find(gb("不变的一篇")), std::string::npos);
    EXPECT_EQ(cache.find(gb("秘密的标题")), std::string::npos) << "an encrypted note's title is as secret as its text";

    // The same size, other words, a later write.
    const auto before = std::filesystem::last_write_time(changed);
    // Same size and other words: only the later write time, set just below, tells the note has
    // changed.
    std::ofstream(changed, std::ios::binary) << gb("之后的标题");
    std::filesystem::last_write_time(changed, before + std::chrono::seconds(2));
    ASSERT_EQ(std::filesystem::file_size(changed), gb("之前的标题").size());
    std::filesystem::rename(renamed, renamed.parent_path() / "2026-12-06.rjb");
    std::filesystem::remove(removed);

    const std::optional<Memory> memory = decodeTitleCache(cache, folder());
    ASSERT_TRUE(memory);
    // Four records: the encrypted note is not remembered.
    EXPECT_EQ(memory->size(), 4u);
    const int calls = backend->fileCalls;
    // With the cache, only the note unchanged in name, size and write time is titled without a
    // read; the changed, renamed and removed ones are not taken from it. 不变的一篇 and 正文 make 7.
    const Index listed = listNotesIn(*backend, folder(), {}, *memory);
    EXPECT_EQ(names(listed), (std::vector<Text>{"2026-12-06.rjb", "2026-12-05.rje", "2026-12-02.rjb", "2026-12-01.rjb"}));
    EXPECT_EQ(shownTitles(listed), (std::vector<Text>{"2026-12-06.rjb ", "2026-12-05.rje ", "2026-12-02.rjb ",
                                                      gb("不变的一篇") + " 7"}));
    EXPECT_FALSE(allTitled(listed));
    // A title from the cache does not make the note searchable; its text is still unread.
    EXPECT_TRUE(listNotes(listed, gb("正文")).rows.empty()) << "the search waits for the read";
    // Saved before any read, the cache keeps the unchanged note and forgets
    // the notes changed, renamed and deleted.
    const std::optional<Memory> kept = decodeTitleCache(encodeTitleCache(folder(), listed), folder());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 1u);
    EXPECT_EQ(kept->begin()->second.title, gb("不变的一篇"));

    // The notes known by name only are read first, the remembered one last.
    const Index titled = readWaiting(*backend, listed, 5, vault->opener());
    EXPECT_EQ(backend->fileCalls - calls, 3);
    EXPECT_TRUE(allTitled(titled));
    EXPECT_FALSE(allRead(titled));
    EXPECT_EQ(shownTitles(titled), (std::vector<Text>{gb("改名之前") + " 4", gb("秘密的标题") + " 5",
                                                      gb("之后的标题") + " 5", gb("不变的一篇") + " 7"}));
    // The next pass reads the remembered note, and the result then matches a fresh rescan in rows,
    // search and summary.
    const Index whole = readWaiting(*backend, titled, 5, vault->opener());
    EXPECT_TRUE(allRead(whole));
    const Index fresh = rescan(*backend, folder(), {}, vault->opener());
    EXPECT_EQ(listNotes(whole, "").rows, listNotes(fresh, "").rows);
    EXPECT_EQ(listNotes(whole, gb("正文")).rows, listNotes(fresh, gb("正文")).rows);
    EXPECT_EQ(summaryLine(whole, {2026, 12, 6}), summaryLine(fresh, {2026, 12, 6}));

    // A remembered note not read yet is taken over by a later look.
    const Index again = listNotesIn(*backend, folder(), listed);
    EXPECT_EQ(again.entries().back().get(), listed.entries().back().get());
}

TEST_F(JournalFolder, ACacheThatIsDamagedOfAnotherVersionOrAnotherFolderIsIgnored) {
    put("2026-12-01.rjb", gb("第一篇"));
    put("2026-12-02.txt", gb("第二篇\r\n"));
    const std::string bytes = encodeTitleCache(folder(), rescan(*backend, folder(), {}));
    ASSERT_TRUE(decodeTitleCache(bytes, folder()));
    // Every cut-short prefix of the bytes is rejected.
    for (std::size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(decodeTitleCache(bytes.substr(0, n), folder())) << n;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string garbled = bytes;
        // Flipping bit 4 of any single byte is rejected.
        garbled[i] = static_cast<char>(garbled[i] ^ 0x10);
        EXPECT_FALSE(decodeTitleCache(garbled, folder())) << i;
    }
    // A cache written for one folder is rejected for another.
    EXPECT_FALSE(decodeTitleCache(bytes, folder() + "\\other"));
    // Whole, its checksum right, and still not this program's to trust.
    const auto resealed = [](std::string body) {
        const std::uint32_t crc = crc32(body);
        // Appends the CRC-32 of the body in little-endian order, as the cache's last four bytes;
        // with that checksum right, only the content checks can reject these cases.
        for (int i = 0; i < 4; ++i) body += static_cast<char>(crc >> (8 * i));
        return body;
    };
    const std::string body = bytes.substr(0, bytes.size() - 4);
    ASSERT_TRUE(decodeTitleCache(resealed(body), folder()));
    std::string newer = body;
    // Changes the value at offset 4, counted by the test's name as another version.
    newer[4] = 2;
    std::string more = body;
    more[4 + 2 + 4 + folder().size()] = 3;  // three records counted, two there
    const std::string cases[] = {resealed(newer), resealed(more), resealed(body + "x"), resealed("IMJT"), resealed("")};
    for (const std::string& foreign : cases) EXPECT_FALSE(decodeTitleCache(foreign, folder())) << foreign.size();
}

}  // namespace
}  // namespace inkmoss::journal
