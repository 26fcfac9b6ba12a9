// "导入" and "日记位置" in the journal on the headless platform: an export
// chosen in the open dialog becomes dated notes in the diary folder, plain
// or encrypted, with the bar following and a count at the end; a broken
// export says why and writes nothing; the diary folder may be anywhere.
#include <chrono>
#include <filesystem>

#include "imports/diary_import.h"
#include "journal/journal_window.h"
#include "tests/main_fixture.h"
#include "text/gb18030.h"
#include "text/unicode.h"

namespace inkmoss {
namespace {

// Turns a UTF-8 literal into the GB18030 bytes that the program's Text holds, going through
// Unicode code points, so expected file contents and messages compare byte for byte.
Text gb(std::string_view utf8) { return gb18030::encode(unicode::fromUtf8(utf8)); }

// Journal helpers over MainFixture. Each dialog answer is queued on the headless backend before
// the click that asks for it.
class JournalImport : public MainFixture {
protected:
    JournalWindow& journal() { return program->journal(); }
    // A fatal assertion here returns only from this helper, as gtest does, so the test goes on.
    // runPending lets the journal finish loading before the test acts.
    void openJournal() {
        ASSERT_TRUE(backend->pressShortcut(main(), 'F'));
        backend->runPending();
    }
    // Each tail carries its own leading backslash, so "\\export.json" names a file directly under
    // dir.
    Text hostName(std::string_view tail) const { return dir.string() + Text(tail); }
    // The path must be queued before the click, because the click opens the file dialog and takes
    // the next answer. runPending then drives the import through every batch to its last message.
    void importFile(std::string_view tail) {
        backend->fileAnswers.push_back(hostName(tail));
        backend->click(journal().importButton);
        backend->runPending();
    }
    // Only the folder's direct entries, sorted so that comparisons do not depend on directory
    // order. A missing folder gives an empty list instead of the throw that directory_iterator
    // would raise.
    std::vector<std::string> notesOnDisk(const std::filesystem::path& folder) const {
        std::vector<std::string> names;
        if (!std::filesystem::exists(folder)) return names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The default diary folder under dir, with its name in GB18030 bytes.
    std::filesystem::path diary() const { return dir / gb("日记"); }
    // A jrnl export of `count` entries, all of one day.
    static std::string manyEntries(int count) {
        std::string entries;
        // A comma goes before every entry except the first, so a count of 0 gives {"entries":[]}.
        for (int i = 0; i < count; ++i) entries += std::string(i ? "," : "") + R"({"title":"t","body":"b","date":"2026-12-01"})";
        return "{\"entries\":[" + entries + "]}";
    }
};

TEST_F(JournalImport, AJrnlExportBecomesDatedNotesBesideTheDiarysOwnWithACountAndTheListFollows) {
    // A note already dated 2026-12-13 holds that day's first page, so the imported entry of the
    // same date must become page 2.
    putFile(Text(ui::notes_folder) + "\\2026-12-13.rjb", gb("已经写好的一篇"));
    putFile("\\export.json", R"({"entries":[
        {"title":"第一","body":"正文","date":"2026-12-13","time":"09:00","tags":[],"starred":false},
        {"title":"无日期","body":"","time":"10:00"},
        {"title":"第三","body":"x","date":"2026-12-12","time":"11:00"}]})");
    // The undated entry falls back to this last-write time. Noon keeps the day the same in any
    // time zone within twelve hours of UTC.
    std::filesystem::last_write_time(dir / "export.json",
                                     std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::sys_days{std::chrono::year{2026} / 11 / 2}} + std::chrono::hours{12}));
    openJournal();
    importFile("\\export.json");
    // In byte order "2026-12-13 (2).rjb" sorts before "2026-12-13.rjb" because a space sorts
    // before a dot. The 11-02 name belongs to the undated entry.
    EXPECT_EQ(notesOnDisk(diary()),
              (std::vector<std::string>{"2026-11-02.rjb", "2026-12-12.rjb", "2026-12-13 (2).rjb", "2026-12-13.rjb"}));
    EXPECT_EQ(fileBytes(Text(ui::notes_folder) + "\\2026-12-13.rjb"), gb("已经写好的一篇")) << "never replaced";
    // An imported note is its title line, its body, a blank line and a time line, each ending in
    // CRLF. The empty tags and the false star add nothing.
    EXPECT_EQ(fileBytes(Text(ui::notes_folder) + "\\2026-12-13 (2).rjb"), gb("第一\r\n正文\r\n\r\n时间：09:00\r\n"));
    ASSERT_FALSE(backend->boxes.empty());
    // The count of 3 includes the undated entry, and the message names the fallback date used for
    // it.
    EXPECT_EQ(backend->boxes.back().text, gb("已导入 3 篇日记。其中 1 篇没有日期，记在导出文件的日期 2026-11-02。"));
    EXPECT_FALSE(journal().progressTrack.visible());
    EXPECT_TRUE(journal().importButton.enabled());
    // Four rows: the note that was already there and the three imported ones.
    EXPECT_EQ(journal().列表框1.rows().size(), 4u);
}

TEST_F(JournalImport, TheBarFollowsEachBatchAndTheButtonWaitsForTheEnd) {
    std::string entries;
    for (int i = 0; i < 120; ++i) entries += std::string(i ? "," : "") + R"({"title":"t","body":"b","date":"2026-12-01"})";
    putFile("\\many.json", "{\"entries\":[" + entries + "]}");
    openJournal();
    backend->fileAnswers.push_back(hostName("\\many.json"));
    // Only the click runs here; runOne below steps the import one message at a time.
    backend->click(journal().importButton);
    std::vector<int> widths;
    // While the bar shows, the button must stay disabled. A width is kept only when it changed and
    // the bar is still up, so the moment the bar hides adds nothing.
    while (journal().progressTrack.visible()) {
        EXPECT_FALSE(journal().importButton.enabled());
        backend->runOne();
        const int width = journal().progressDone.width();
        if (journal().progressTrack.visible() && (widths.empty() || widths.back() != width)) widths.push_back(width);
    }
    EXPECT_EQ(notesOnDisk(diary()).size(), 120u);
    // 50 of 120, then 100 of 120, of the bar's width.
    const int whole = journal().progressTrack.width();
    // Batches of 50 give one width before any note, then one after 50 and one after 100; the third
    // batch ends the import and hides the bar. For example, a whole of 240 gives 0, 100, 200.
    EXPECT_EQ(widths, (std::vector<int>{0, whole * 50 / 120, whole * 100 / 120}));
}

// The journal closed after the first batch: the import goes on to its
// last note and says its count on the main window; reopened meanwhile, the
// journal shows the bar where it stands and says the count itself.
TEST_F(JournalImport, AnImportGoesOnWhenTheJournalClosesAndSaysItsCount) {
    putFile("\\many.json", manyEntries(120));
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "reopened" : "left closed");
        // Each pass starts from an empty diary, so the count of 120 at the end belongs to this
        // pass alone.
        std::filesystem::remove_all(diary());
        openJournal();
        backend->fileAnswers.push_back(hostName("\\many.json"));
        backend->click(journal().importButton);
        // One message lets the first batch be written before the journal closes.
        backend->runOne();
        backend->pressEscape(journal());
        backend->runOne();
        ASSERT_FALSE(journal().loaded());
        if (reopened) {
            // Open, and nothing more run yet: the import stands where it was.
            ASSERT_TRUE(backend->pressShortcut(main(), 'F'));
            EXPECT_TRUE(journal().progressTrack.visible());
            EXPECT_FALSE(journal().importButton.enabled()) << "one import at a time";
            EXPECT_GT(journal().progressDone.width(), 0);
        }
        // The number of boxes so far, so that the reopened pass can expect exactly one more.
        const std::size_t boxes = backend->boxes.size();
        // Runs the rest of the import to its end, whether or not the journal is open.
        backend->runPending();
        EXPECT_EQ(notesOnDisk(diary()).size(), 120u) << "every note, and nothing of the writer's own left";
        const Text count = gb("已导入 120 篇日记。");
        if (reopened) {
            ASSERT_EQ(backend->boxes.size(), boxes + 1);
            EXPECT_EQ(backend->boxes.back().text, count);
            EXPECT_EQ(journal().列表框1.rows().size(), 120u);
        } else {
            // With the journal left closed, the count goes to the main window's notice and no box
            // appears. The journal is opened afterwards only so its state can be checked below.
            EXPECT_EQ(backend->boxes.size(), boxes) << "no box out of nowhere";
            EXPECT_EQ(mainNotice(), count);
            openJournal();
        }
        EXPECT_FALSE(journal().progressTrack.visible());
        EXPECT_TRUE(journal().importButton.enabled());
        // Closing again lets the next pass's openJournal open a fresh journal.
        backend->pressEscape(journal());
        backend->runPending();
    }
}

// The lock takes the key: an encrypted import stops after the batch under
// way, and says how many notes were not written.
TEST_F(JournalImport, TheLockStopsAnEncryptedImportAfterTheBatchUnderWay) {
    putFile("\\many.json", manyEntries(120));
    openJournal();
    // With sealImports ticked, the import writes encrypted notes, so it depends on the vault's
    // key.
    backend->click(journal().sealImports);
    backend->fileAnswers.push_back(hostName("\\many.json"));
    backend->click(journal().importButton);
    backend->runOne();
    // The 'L' shortcut on the journal locks the vault. The batch under way has already finished,
    // and no later batch starts.
    journal().onShortcut('L');
    backend->runPending();
    EXPECT_FALSE(program->vault().unlocked());
    EXPECT_EQ(notesOnDisk(diary()).size(), 50u);
    // 70 is 120 minus the 50 written before the lock. The message shows in main's 超级按钮_关闭9.
    EXPECT_EQ(main().超级按钮_关闭9.text(), gb("已导入 50 篇日记。导入中断：70 篇未能写入日记位置。"));
}

TEST_F(JournalImport, TickedImportsAreEncryptedNotesThatOpenWithThisPassword) {
    // In this shape, entries is an object keyed by date, with title and text fields.
    putFile("\\mini.json", R"({"entries":{"2026-12-10":{"title":"秘密","text":"只给自己"}}})");
    openJournal();
    backend->click(journal().sealImports);
    EXPECT_EQ(journal().sealImports.text(), ui::import_seal_on);
    importFile("\\mini.json");
    // Encrypted imports take the .rje extension instead of .rjb.
    EXPECT_EQ(notesOnDisk(diary()), (std::vector<std::string>{"2026-12-10.rje"}));
    // unsealed opens the note with this run's password. An entry with no time field gets no time
    // line.
    EXPECT_EQ(unsealed(fileBytes(Text(ui::notes_folder) + "\\2026-12-10.rje")), gb("秘密\r\n只给自己\r\n"));
    backend->click(journal().sealImports);
    EXPECT_EQ(journal().sealImports.text(), ui::import_seal_off);
}

TEST_F(JournalImport, ARedNotebookMonthFileBringsInEveryMonthOfItsFolder) {
    // Two month files keyed by day of the month, one in flow style and one in block style.
    putFile("\\rn\\2026-11.txt", "30: {text: '十一月'}\n");
    putFile("\\rn\\2026-12.txt", "1:\n  text: 十二月\n");
    putFile("\\rn\\notes.txt", "other");
    openJournal();
    // Choosing one month file brings in every month file beside it; notes.txt is not named as a
    // month and is left out.
    importFile("\\rn\\2026-12.txt");
    EXPECT_EQ(notesOnDisk(diary()), (std::vector<std::string>{"2026-11-30.rjb", "2026-12-01.rjb"}));
    EXPECT_EQ(fileBytes(Text(ui::notes_folder) + "\\2026-12-01.rjb"), gb("十二月"));
}

TEST_F(JournalImport, ABrokenForeignOrEmptyExportSaysWhyAndWritesNothing) {
    struct Case {
        const char* tail;
        std::string bytes;
        const char* message;
    };
    // A parse error reports its line and column. An empty list, a foreign layout and a broken
    // month file each have their own message.
    const Case cases[] = {
        {"\\a.json", "{\"entries\": [\n{\"title\": 1,,}]}", "导出文件有误：第 2 行第 13 列不是正确的 JSON，什么也没有导入。"},
        {"\\b.json", "{\"entries\": []}", "导出文件里没有日记，什么也没有导入。"},
        {"\\c.json", "<html></html>", "导出文件有误：第 1 行第 1 列不是正确的 JSON，什么也没有导入。"},
        {"\\d.json", "{\"posts\": []}", "这不是 jrnl、Day One、Mini Diary 或 RedNotebook 的导出文件，什么也没有导入。"},
        {"\\rn\\2026-12.txt", "1: {text: 'ok'}\n2: [unclosed\n", "2026-12.txt 有误：第 3 行第 1 列不是正确的 YAML，什么也没有导入。"},
    };
    openJournal();
    for (const Case& c : cases) {
        putFile(c.tail, c.bytes);
        importFile(c.tail);
        ASSERT_FALSE(backend->boxes.empty()) << c.tail;
        EXPECT_EQ(backend->boxes.back().text, gb(c.message)) << c.tail;
        // The diary must still be empty after every case, so no failing export may write part of
        // its notes.
        EXPECT_TRUE(notesOnDisk(diary()).empty()) << c.tail;
    }
    // A nullopt answer means the dialog was cancelled. The click alone then shows
    // import_cancelled, with nothing left to run.
    backend->fileAnswers.push_back(std::nullopt);
    backend->click(journal().importButton);
    EXPECT_EQ(journal().超级按钮_关闭9.text(), ui::import_cancelled);
}

// Nobody is locked in: what the journal lists leaves as jrnl's JSON, which
// the import reads back to the same notes.
TEST_F(JournalImport, TheExportGivesJrnlsJsonThatTheImportReadsBackToTheSameNotes) {
    // The leading blank line, the emoji, the quotes, the ampersand and the angle brackets all have
    // to survive the trip through JSON.
    putFile(Text(ui::notes_folder) + "\\2026-12-12.rjb", gb("  \r\n周六\r\n散步 😀\r\n\r\n\"引号\" & <b>"));
    putFile(Text(ui::notes_folder) + "\\2026-12-13.txt", gb("只有一行"));
    putSealed(Text(ui::notes_folder) + "\\2026-12-11.rje", gb("秘密的话"));
    openJournal();
    struct Case {
        const char* typed;
        int filter;
        const char* written;
    };
    // "out" typed under filter 2 is written as out.json, while "named.json" typed under filter 1
    // keeps its name.
    for (const Case& c : {Case{"out", 2, "\\out.json"}, Case{"named.json", 1, "\\named.json"}}) {
        backend->fileAnswers.push_back(hostName("\\") + c.typed);
        backend->filterAnswers.push_back(c.filter);
        backend->click(journal().超级按钮2);
        EXPECT_EQ(journal().超级按钮_关闭9.text(), ui::journal_exported);
        const std::optional<std::string> json = fileBytes(c.written);
        ASSERT_TRUE(json) << c.written;
        // The words of the encrypted note must appear nowhere in the export.
        EXPECT_EQ(json->find("秘密"), std::string::npos) << "an encrypted note's words stay in it";
        const imports::Reading reading = imports::readJsonExport(*json, {});
        ASSERT_TRUE(reading.ok());
        EXPECT_EQ(reading.format, imports::Format::Jrnl);
        ASSERT_EQ(reading.notes.size(), 3u);
        EXPECT_EQ(reading.notes[0].date, (Date{2026, 12, 11}));
        // The encrypted note comes back as its file name and a placeholder line, with the same
        // 00:00 time line as the others.
        EXPECT_EQ(reading.notes[0].text, gb("2026-12-11.rje\r\n（加密日记，正文不导出）\r\n\r\n时间：00:00\r\n"));
        EXPECT_EQ(reading.notes[1].date, (Date{2026, 12, 12}));
        // The note's leading blank line is dropped; the rest comes back as written, with the time
        // line appended.
        EXPECT_EQ(reading.notes[1].text, gb("周六\r\n散步 😀\r\n\r\n\"引号\" & <b>\r\n\r\n时间：00:00\r\n"));
        EXPECT_EQ(reading.notes[2].text, gb("只有一行\r\n\r\n时间：00:00\r\n"));
    }
}

// The diary folder may be anywhere; one that is missing is said, and
// nothing is made in its place.
TEST_F(JournalImport, TheChosenDiaryFolderIsListedImportedIntoAndOfferedByTheFirstSave) {
    putFile("\\elsewhere\\2026-12-01.rjb", gb("在别处"));
    putFile(Text(ui::notes_folder) + "\\2026-12-02.rjb", gb("在程序旁边"));
    openJournal();
    // The answer names a file inside elsewhere that does not exist. Its folder becomes the diary
    // folder, and no file of that name is made.
    backend->fileAnswers.push_back(hostName("\\elsewhere\\") + gb("日记放在这个文件夹"));
    backend->click(journal().diaryFolderButton);
    backend->runPending();
    EXPECT_EQ(journal().超级按钮_关闭9.text(), ui::diary_folder_chosen);
    // The list now shows only the note in elsewhere, not the one in notes_folder.
    ASSERT_EQ(journal().列表框1.rows().size(), 1u);
    EXPECT_EQ(journal().列表框1.rows()[0].cells[0], "2026-12-01");
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere" / gb("日记放在这个文件夹")));

    putFile("\\x.json", R"({"entries":[{"title":"t","body":"b","date":"2026-12-03"}]})");
    importFile("\\x.json");
    EXPECT_EQ(notesOnDisk(dir / "elsewhere"), (std::vector<std::string>{"2026-12-01.rjb", "2026-12-03.rjb"}));

    // A new run remembers it: the first save starts there.
    backend->pressEscape(journal());
    // The save dialog is cancelled, so only its starting folder is checked.
    backend->fileAnswers.push_back(std::nullopt);
    backend->click(main().超级按钮_关闭6);
    EXPECT_EQ(backend->fileDialogs.back().initialDirectory, hostName("\\elsewhere"));

    // Gone (a drive unplugged): the import says so and makes nothing.
    std::filesystem::remove_all(dir / "elsewhere");
    openJournal();
    importFile("\\x.json");
    // The message names the missing folder's path, and the folder is not made again.
    EXPECT_EQ(backend->boxes.back().text, gb("找不到日记位置：") + hostName("\\elsewhere"));
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
}

}  // namespace
}  // namespace inkmoss
