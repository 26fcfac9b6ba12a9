// The journal window on the headless platform: how it opens and closes, the
// list, the search, the day filter, a note opened into the editor, the
// export, and today's page in the editor's first save.
#include "text/gb18030.h"
#include "text/unicode.h"
#include "app/dates.h"
#include "journal/journal_window.h"
#include "platform/headless/openssl_crypto.h"
#include "tests/main_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace inkmoss {
namespace {

Text gb(std::string_view utf8) { return gb18030::encode(unicode::fromUtf8(utf8)); }

// How long the preview waits for the typing to pause.
constexpr int kTypingPause = 150;

class JournalTest : public MainFixture {
protected:
    JournalWindow& journal() { return program->journal(); }
    Text notes() const { return dir.string() + Text(ui::notes_folder); }
    void putNote(std::string_view name, const std::string& bytes) const {
        putFile(Text(ui::notes_folder) + "\\" + Text(name), bytes);
    }
    void openJournal() {
        ASSERT_TRUE(backend->pressShortcut(main(), 'F'));
        ASSERT_TRUE(journal().loaded());
        backend->runPending();  // the index, built on a worker
    }
    std::vector<Text> listedDates() {
        std::vector<Text> dates;
        for (const ListRow& row : journal().列表框1.rows()) dates.push_back(row.cells[0]);
        return dates;
    }
    void enter() {
        backend->pressEnter();
        backend->runPending();
    }
    // The next run over the notes put so far: unlocked, the main window up
    // and its status bar looked up.
    void nextRun() {
        restart();
        startAndUnlock();
        for (int waited = 0; !main().loaded() && waited < 4500; waited += 10) backend->advance(10);
        ASSERT_TRUE(main().loaded());
    }
    void putYear() {
        putNote("2026-12-13.rjb", gb("今天去公园散步\r\n很开心"));
        putNote("2026-12-12.rjb", gb("读书的一天"));
        putNote("2026-12-10.txt", gb("又去了公园 Park"));
        putNote("2026/2026-03-01.rjb", gb("春天来了"));
    }
};

TEST_F(JournalTest, CtrlFTheLabelAndTheTrayOpenOneJournalWithTheSearchBoxFocused) {
    putYear();
    openJournal();
    EXPECT_TRUE(journal().visible());
    EXPECT_EQ(journal().focus(), &journal().编辑框1);
    // Ctrl+F again, with the focus in the list: the same window, the box focused.
    backend->chooseRow(journal().列表框1, 1);
    ASSERT_TRUE(backend->pressShortcut(main(), 'F'));
    EXPECT_EQ(journal().focus(), &journal().编辑框1);
    EXPECT_EQ(backend->peerOf(journal()).shows, 1);
    backend->pressEscape(journal());
    backend->runPending();
    EXPECT_FALSE(journal().loaded());
    EXPECT_TRUE(main().loaded());

    backend->click(main().透明标签6);
    EXPECT_TRUE(journal().loaded());
    EXPECT_EQ(listedDates().size(), 4u) << "what it knew when it closed shows at once";
    backend->pressEscape(journal());

    backend->menuChoice = trayItem(ui::menu_journal);
    main().onTray(TrayEvent::Menu);
    EXPECT_TRUE(journal().loaded());
    backend->runPending();
    EXPECT_EQ(listedDates(), (std::vector<Text>{"2026-12-13", "2026-12-12", "2026-12-10", "2026-03-01"}));
}

TEST_F(JournalTest, ListsNewestFirstByMonthWithTitlesLengthsMarkedDaysAndTheSummary) {
    putYear();
    openJournal();
    const std::vector<ListRow>& rows = journal().列表框1.rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].cells, (std::vector<Text>{"2026-12-13", gb("今天去公园散步"), "10"}));
    EXPECT_EQ(rows[0].group, gb("2026年12月"));
    EXPECT_EQ(rows[3].group, gb("2026年3月"));
    EXPECT_EQ(journal().月历1.markedDays(),
              (std::vector<Date>{{2026, 3, 1}, {2026, 12, 10}, {2026, 12, 12}, {2026, 12, 13}}));
    EXPECT_EQ(journal().月历1.selectedDate(), (Date{2026, 12, 13}));
    EXPECT_EQ(journal().透明标签2.text(), gb("共 4 篇 · 28 字 · 连续 2 天"));
}

// An encrypted note is the diary's too while the diary is open; its words
// stay with the open journal, not after it.
// The title cache a run leaves for the next: every plain note's title, no
// encrypted one's; whole, damaged or garbled, the next run lists the same.
TEST_F(JournalTest, TheNextRunListsTheSameFromTheTitleCacheWhateverStateItIsIn) {
    putYear();
    putSealed(Text(ui::notes_folder) + "\\2026-12-11.rje", gb("秘密的标题\r\n正文"));
    openJournal();
    const std::vector<ListRow> rows = journal().列表框1.rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[2].cells[1], gb("秘密的标题"));
    const Text summary = journal().透明标签2.text();
    const std::optional<std::string> cache = fileBytes(ui::journal_title_cache);
    ASSERT_TRUE(cache);
    EXPECT_NE(cache->find(gb("读书的一天")), std::string::npos);
    EXPECT_EQ(cache->find(gb("秘密的标题")), std::string::npos) << "an encrypted note's title never lies in plain text";

    std::string garbled = *cache;
    garbled[garbled.size() / 2] = static_cast<char>(garbled[garbled.size() / 2] ^ 0x55);
    const std::string states[] = {*cache, cache->substr(0, cache->size() / 2), garbled, "IMJT"};
    for (const std::string& state : states) {
        putFile(ui::journal_title_cache, state);
        restart();
        startAndUnlock();
        backend->advance(4500);
        openJournal();
        EXPECT_EQ(journal().列表框1.rows(), rows) << state.size();
        EXPECT_EQ(journal().透明标签2.text(), summary) << state.size();
        EXPECT_EQ(fileBytes(ui::journal_title_cache), cache) << "written anew after " << state.size();
    }
}

// A note deleted while the program was not running: the first listing of
// the next run saves the cache without it, even when the journal closes
// before every note is read.
TEST_F(JournalTest, ADeletedNoteLeavesTheTitleCacheAtTheNextListing) {
    putYear();
    openJournal();
    ASSERT_NE(fileBytes(ui::journal_title_cache).value_or("").find(gb("读书的一天")), std::string::npos);
    std::filesystem::remove(hostPath(Text(ui::notes_folder) + "\\2026-12-12.rjb"));
    restart();
    startAndUnlock();
    backend->advance(4500);
    ASSERT_TRUE(backend->pressShortcut(main(), 'F'));
    while (journal().index().entries().size() != 3) ASSERT_TRUE(backend->runOne());
    ASSERT_FALSE(journal::allRead(journal().index()));
    backend->pressEscape(journal());
    backend->runPending();
    const std::string cache = fileBytes(ui::journal_title_cache).value_or("");
    EXPECT_EQ(cache.find(gb("读书的一天")), std::string::npos);
    for (const char* kept : {"今天去公园散步", "又去了公园 Park", "春天来了"})
        EXPECT_NE(cache.find(gb(kept)), std::string::npos) << kept << ": titled from the cache, not read again yet";
}

TEST_F(JournalTest, AnEncryptedNoteIsListedAndFoundWhileTheJournalIsOpenAndForgottenWhenItCloses) {
    putNote("2026-12-13.rje", *program->vault().seal(gb("湖边的秘密\r\n只写给自己")));
    putNote("2026-12-12.rjb", gb("读书的一天"));
    const auto shownTitles = [&] {
        std::vector<Text> titles;
        for (const ListRow& row : journal().列表框1.rows()) titles.push_back(row.cells[1]);
        return titles;
    };
    // Neither the index nor the rows the list showed keep a word of them.
    const auto forgotten = [&] {
        for (const journal::EntryPointer& entry : journal().index().entries())
            if (entry->name.ends_with(".rje") && (!entry->text.empty() || entry->title != entry->name)) return false;
        for (const ListRow& row : journal().列表框1.storedRows())
            for (const Text& cell : row.cells)
                if (cell.find(gb("秘密")) != Text::npos || cell.find(gb("读书")) != Text::npos) return false;
        return true;
    };
    openJournal();
    EXPECT_EQ(shownTitles(), (std::vector<Text>{gb("湖边的秘密"), gb("读书的一天")}));
    backend->type(journal().编辑框1, gb("自己"));
    EXPECT_EQ(listedDates(), (std::vector<Text>{"2026-12-13"}));

    backend->pressEscape(journal());
    backend->runPending();
    ASSERT_FALSE(journal().loaded());
    EXPECT_TRUE(forgotten()) << "closed by the user";

    openJournal();
    EXPECT_EQ(shownTitles(), (std::vector<Text>{gb("湖边的秘密"), gb("读书的一天")})) << "read again";
    main().onAway();
    backend->runPending();
    ASSERT_FALSE(journal().loaded());
    EXPECT_TRUE(forgotten()) << "closed by the lock";
}

// The platform's crypto, noting every text it is told to overwrite before
// it does: a text merely let go never shows among them.
class NotingCrypto : public OpenSslCrypto {
public:
    void wipe(std::span<char> bytes) override {
        {
            const std::lock_guard holding(mutex_);
            wiped_.emplace_back(bytes.data(), bytes.size());
        }
        OpenSslCrypto::wipe(bytes);
    }
    using Crypto::wipe;
    bool overwrote(std::string_view text) {
        const std::lock_guard holding(mutex_);
        return std::ranges::find(wiped_, text) != wiped_.end();
    }

private:
    std::mutex mutex_;
    std::vector<std::string> wiped_;
};

class NotingBackend : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    Crypto& crypto() override { return noting; }
    NotingCrypto noting;
};

class JournalForgets : public JournalTest {
protected:
    void SetUp() override {
        program.reset();
        auto noting = std::make_unique<NotingBackend>(dir);
        crypto = &noting->noting;
        backend = std::move(noting);
        backend->eitherAnswers[Text(ui::weak_password_question)] = true;
        program = std::make_unique<Inkmoss>(*backend, kCheapCost);
        JournalTest::SetUp();
    }
    NotingCrypto* crypto = nullptr;
};

// What the journal showed of encrypted notes (titles in the lists, the line
// a search found, the words in the preview) is overwritten when the window
// goes, closed by the user or by a lock, not merely let go.
TEST_F(JournalForgets, WhatTheRowsAndThePreviewShowedOfEncryptedNotesIsOverwritten) {
    const Text title = gb("湖边的秘密 a lakeside secret");
    const Text lastYear = gb("去年今日的秘密 last year's secret");
    putNote("2026-12-13.rje", *program->vault().seal(title + "\r\n" + gb("只写给自己 words for me alone")));
    putNote("2025/2025-12-13.rje", *program->vault().seal(lastYear));
    const struct {
        const char* what;
        Text search;
        std::function<void()> close;
    } cases[] = {
        {"closed by the user", "", [this] { backend->pressEscape(journal()); }},
        {"closed by a lock while searching", "alone", [this] { main().lockByHand(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openJournal();
        if (!c.search.empty()) {
            backend->type(journal().编辑框1, c.search);
            backend->advance(kTypingPause);
            backend->runPending();
        }
        ASSERT_EQ(journal().列表框1.rows().size(), c.search.empty() ? 2u : 1u);
        const Text listed = journal().列表框1.rows()[0].cells[1];
        EXPECT_NE(listed.find(c.search.empty() ? "lakeside" : "alone"), Text::npos) << "the title, or the line found";
        ASSERT_EQ(journal().pastYears.rows().size(), 1u);
        EXPECT_EQ(journal().pastYears.rows()[0].cells[1], lastYear);
        const Text preview = journal().preview.text();
        EXPECT_NE(preview.find("alone"), Text::npos);
        c.close();
        backend->runPending();
        ASSERT_FALSE(journal().loaded());
        EXPECT_TRUE(crypto->overwrote(listed));
        EXPECT_TRUE(crypto->overwrote(lastYear));
        EXPECT_TRUE(crypto->overwrote(preview));
    }
}

TEST_F(JournalTest, TypingListsExactlyTheNotesThatHoldTheWordsWithTheLineAroundTheMatch) {
    putYear();
    openJournal();
    backend->type(journal().编辑框1, "park");
    EXPECT_EQ(listedDates(), (std::vector<Text>{"2026-12-10"}));
    EXPECT_EQ(journal().列表框1.rows()[0].cells[1], gb("…了公园 Park")) << "a few characters before the match";
    backend->type(journal().编辑框1, gb("公园"));
    EXPECT_EQ(listedDates(), (std::vector<Text>{"2026-12-13", "2026-12-10"}));
    backend->type(journal().编辑框1, gb("公园 开心"));
    EXPECT_EQ(listedDates(), (std::vector<Text>{"2026-12-13"}));
    EXPECT_EQ(journal().列表框1.rows()[0].cells[1], gb("今天去公园散步"));
    backend->type(journal().编辑框1, gb("电影"));
    EXPECT_TRUE(journal().列表框1.rows().empty());
    enter();
    EXPECT_EQ(main().编辑框1.text(), "");
}

TEST_F(JournalTest, EnterOpensTheChosenNoteIntoTheEditorAsThePlusButtonDoes) {
    putYear();
    backend->type(main().编辑框1, "unsaved words");
    openJournal();
    backend->type(journal().编辑框1, gb("公园"));
    enter();  // straight from the box: the first
    EXPECT_EQ(main().编辑框1.text(), gb("今天去公园散步\r\n很开心"));
    EXPECT_FALSE(main().编辑框1.modified());
    EXPECT_EQ(mainNotice(), std::string(ui::loaded));
    EXPECT_EQ(main().编辑框2.text(), notes() + "\\2026-12-13.rjb");
    EXPECT_TRUE(peer().active);
    EXPECT_EQ(main().focus(), &main().编辑框1) << "the keyboard is in the note";
    // The journal steps aside, so nothing covers the note, and comes back
    // as it was.
    EXPECT_FALSE(journal().visible());
    EXPECT_TRUE(journal().loaded());
    // As after "+": the text it replaced comes back with the edit box's undo.
    backend->undo(main().编辑框1);
    EXPECT_EQ(main().编辑框1.text(), "unsaved words");

    ASSERT_TRUE(backend->pressShortcut(main(), 'F'));
    EXPECT_TRUE(journal().visible());
    EXPECT_EQ(journal().编辑框1.text(), gb("公园"));
    backend->doubleClickRow(journal().列表框1, 1);
    EXPECT_EQ(main().编辑框1.text(), gb("又去了公园 Park"));
    // The next save starts from the note's own path.
    backend->click(main().超级按钮_关闭6);
    EXPECT_EQ(backend->fileDialogs.back().fileName, notes() + "\\2026-12-10.txt");
}

TEST_F(JournalTest, ThePreviewShowsTheChosenNoteWithEveryMatchMarkedAndFollowsTheArrows) {
    putYear();
    openJournal();
    Control& preview = journal().preview;
    EXPECT_EQ(preview.text(), gb("今天去公园散步\r\n很开心")) << "the newest, before any row is chosen";
    EXPECT_TRUE(preview.highlights().empty());

    backend->type(journal().编辑框1, gb("公园"));
    backend->advance(kTypingPause);
    EXPECT_EQ(preview.text(), gb("今天去公园散步\r\n很开心"));
    EXPECT_EQ(preview.highlights(), (std::vector<TextSpan>{{gb("今天去").size(), gb("公园").size()}}));
    backend->chooseRow(journal().列表框1, 1);
    EXPECT_EQ(preview.text(), gb("又去了公园 Park"));
    EXPECT_EQ(preview.highlights(), (std::vector<TextSpan>{{gb("又去了").size(), gb("公园").size()}}));

    backend->type(journal().编辑框1, "park");
    backend->advance(kTypingPause);
    EXPECT_EQ(preview.highlights(), (std::vector<TextSpan>{{gb("又去了公园 ").size(), 4}}));
    backend->type(journal().编辑框1, gb("电影"));
    backend->advance(kTypingPause);
    EXPECT_EQ(preview.text(), "") << "nothing found, nothing to read";
}

// A keystroke writes the rows when they differ; the preview follows once
// the typing pauses, its text only when another note comes first. Neither
// the calendar nor the totals nor the earlier years change with the search.
TEST_F(JournalTest, AKeystrokeWritesTheRowsAndThePreviewFollowsAPause) {
    putYear();
    openJournal();
    const auto written = [&] {
        std::vector<HeadlessBackend::Write> writes;
        for (const auto& write : backend->writes)
            if (write.name != "编辑框1") writes.push_back(write);
        backend->writes.clear();
        return writes;
    };
    using W = std::vector<HeadlessBackend::Write>;
    backend->writes.clear();
    backend->type(journal().编辑框1, gb("公"));
    EXPECT_EQ(written(), (W{{"列表框1", Change::Rows}}));
    backend->advance(kTypingPause - 1);
    EXPECT_EQ(written(), W{});
    backend->type(journal().编辑框1, gb("公园"));
    EXPECT_EQ(written(), W{}) << "the same rows, drawn already";
    backend->advance(kTypingPause - 1);
    EXPECT_EQ(written(), W{}) << "a keystroke begins the wait anew";
    backend->advance(1);
    EXPECT_EQ(written(), (W{{"preview", Change::Highlights}})) << "the newest note holds the word: its text stays";
    backend->advance(kTypingPause * 4);
    EXPECT_EQ(written(), W{}) << "once";
    backend->type(journal().编辑框1, gb("公园 Park"));
    backend->advance(kTypingPause);
    EXPECT_EQ(written(), (W{{"列表框1", Change::Rows}, {"preview", Change::Text}, {"preview", Change::Highlights}}));
    EXPECT_EQ(journal().preview.text(), gb("又去了公园 Park"));
}

TEST_F(JournalTest, WithoutNotesThePreviewSaysWhereTheJournalLooksAndHowToBegin) {
    openJournal();
    const Text hint = journal().preview.text();
    EXPECT_NE(hint.find(Text(ui::journal_empty_head)), Text::npos) << hint;
    EXPECT_NE(hint.find(notes()), Text::npos) << hint;
    EXPECT_NE(hint.find(Text(ui::journal_empty_how)), Text::npos) << hint;

    backend->type(main().编辑框1, gb("第一篇"));
    backend->fileAnswers.push_back(notes() + "\\2026-12-13");
    backend->click(main().超级按钮_关闭6);
    backend->runPending();
    EXPECT_EQ(journal().preview.text(), gb("第一篇"));
}

TEST_F(JournalTest, ThisDayInEarlierYearsIsListedAndOneStepFromThePreviewAndTheEditor) {
    putYear();
    putNote("2024-12-13.rjb", gb("两年前的今天"));
    putNote("2019/2019-12-13.txt", gb("七年前的今天"));
    openJournal();
    const std::vector<ListRow>& past = journal().pastYears.rows();
    ASSERT_EQ(past.size(), 2u);
    EXPECT_EQ(past[0].cells, (std::vector<Text>{gb("2024 年的今天"), gb("两年前的今天")}));
    EXPECT_EQ(past[1].cells, (std::vector<Text>{gb("2019 年的今天"), gb("七年前的今天")}));
    EXPECT_EQ(journal().pastHeading.text(), ui::journal_past_heading);

    backend->chooseRow(journal().pastYears, 1);
    EXPECT_EQ(journal().preview.text(), gb("七年前的今天"));
    enter();
    EXPECT_EQ(main().编辑框1.text(), gb("七年前的今天"));
    EXPECT_EQ(main().编辑框2.text(), notes() + "\\2019\\2019-12-13.txt");
}

// The main window's status bar: the earlier years of this day, looked up
// once the window is on the screen and again on each new day.
TEST_F(JournalTest, TheStatusBarTellsOfThisDayInEarlierYearsAndFollowsTheDay) {
    putYear();
    putNote("2019/2019-12-13.txt", gb("七年前的今天"));
    putNote("2024-12-13.rjb", gb("两年前的今天"));
    putNote("2025-12-14.rjb", gb("去年的明天"));
    nextRun();
    Control& line = main().pastLine;
    EXPECT_FALSE(line.visible()) << "nothing is looked up before the window is on the screen";
    backend->advance(500);
    EXPECT_TRUE(line.visible());
    EXPECT_EQ(line.text(), gb("那年今日：2019、2024 年的今天各写过一篇"));

    const int works = backend->backgroundWork;
    backend->advance(60000 * 3);
    EXPECT_EQ(backend->backgroundWork, works) << "the same day is not looked up again";
    backend->todayIs = {2026, 12, 14};
    backend->advance(60000);
    EXPECT_EQ(line.text(), gb("那年今日：2025 年的今天写过一篇"));
    backend->todayIs = {2026, 12, 15};
    backend->advance(60000);
    EXPECT_FALSE(line.visible());
    EXPECT_EQ(line.text(), "");
}

// Clicked, or Ctrl+Y: the journal opens at "那年今日", the keyboard in its
// list and its first note in the preview, whether the journal knows the
// notes yet or not.
TEST_F(JournalTest, TheStatusLineAndCtrlYOpenTheJournalAtThisDayInEarlierYears) {
    putYear();
    putNote("2019/2019-12-13.txt", gb("七年前的今天"));
    putNote("2024-12-13.rjb", gb("两年前的今天"));
    nextRun();
    backend->advance(500);
    ASSERT_TRUE(main().pastLine.visible());
    backend->click(main().pastLine);
    ASSERT_TRUE(journal().loaded());
    EXPECT_EQ(journal().focus(), &journal().pastYears);
    backend->runPending();
    EXPECT_EQ(journal().pastYears.selectedRow(), 0);
    EXPECT_EQ(journal().preview.text(), gb("两年前的今天"));
    enter();
    EXPECT_EQ(main().编辑框1.text(), gb("两年前的今天"));

    backend->pressEscape(journal());
    backend->runPending();
    ASSERT_FALSE(journal().loaded());
    ASSERT_TRUE(backend->pressShortcut(main(), 'Y'));
    ASSERT_TRUE(journal().loaded());
    EXPECT_EQ(journal().focus(), &journal().pastYears);
    EXPECT_EQ(journal().pastYears.selectedRow(), 0) << "known from the last opening";
    backend->chooseRow(journal().pastYears, 1);
    ASSERT_TRUE(backend->pressShortcut(main(), 'Y'));
    EXPECT_EQ(journal().pastYears.selectedRow(), 1) << "a note chosen stays chosen";
    EXPECT_EQ(journal().preview.text(), gb("七年前的今天"));

    main().onAway();
    backend->runPending();
    ASSERT_FALSE(journal().loaded());
    backend->pressShortcut(main(), 'Y');
    EXPECT_FALSE(journal().loaded()) << "never past the lock";
}

// The journal looks at the notes more often than the status bar: what it
// finds there, the line says too.
TEST_F(JournalTest, TheStatusLineFollowsWhatTheJournalFinds) {
    putNote("2024-12-13.rjb", gb("两年前的今天"));
    openJournal();
    EXPECT_EQ(main().pastLine.text(), gb("那年今日：2024 年的今天写过一篇"));
    backend->activateOtherProgram();
    putNote("2018-12-13.rjb", gb("别的程序写的"));
    backend->peerOf(journal()).activate();
    backend->runPending();
    EXPECT_EQ(main().pastLine.text(), gb("那年今日：2018、2024 年的今天各写过一篇"));
}

TEST_F(JournalTest, WithoutEarlierYearsThePanelSaysSo) {
    putYear();
    openJournal();
    EXPECT_TRUE(journal().pastYears.rows().empty());
    EXPECT_EQ(journal().pastHeading.text(), ui::journal_past_none);
}

TEST_F(JournalTest, ASearchOverManyNotesAnswersWithAScreenAtOnceAndNeverWithOlderWordsAfterNewer) {
    const int today = dayNumber(backend->todayIs);
    for (int day = 0; day < 400; ++day)
        putNote(dateText(fromDayNumber(today - day)) + ".rjb", day == 399 ? "rare words" : "daily words");
    openJournal();
    ASSERT_EQ(journal().列表框1.rows().size(), 400u);

    backend->type(journal().编辑框1, "daily");
    EXPECT_EQ(journal().列表框1.rows().size(), 24u) << "the first screen, at once";
    EXPECT_EQ(journal().preview.text(), "daily words");
    backend->runPending();
    EXPECT_EQ(journal().列表框1.rows().size(), 399u) << "the rest, from the worker";

    // The oldest note only: the newest notes hold nothing, the worker finds it.
    backend->type(journal().编辑框1, "rare");
    EXPECT_TRUE(journal().列表框1.rows().empty());
    backend->runPending();
    ASSERT_EQ(journal().列表框1.rows().size(), 1u);
    EXPECT_EQ(journal().列表框1.rows()[0].cells[0], dateText(fromDayNumber(today - 399)));

    // A newer search before the older one is answered: the older never
    // shows, whether it was still searching or had found its row already.
    backend->type(journal().编辑框1, "rare ");
    backend->type(journal().编辑框1, "");
    backend->runPending();
    EXPECT_EQ(journal().列表框1.rows().size(), 400u);
    backend->type(journal().编辑框1, "rare");
    backend->runOne();  // the worker has searched; its answer waits
    backend->type(journal().编辑框1, "");
    backend->runPending();
    EXPECT_EQ(journal().列表框1.rows().size(), 400u);
}

TEST_F(JournalTest, AChosenDayShowsThatDaysEntriesUntilAllIsPressed) {
    putYear();
    putNote("2026-12-12 evening.rjb", gb("晚上"));
    openJournal();
    backend->chooseDay(journal().月历1, {2026, 12, 12});
    EXPECT_EQ(listedDates(), (std::vector<Text>{"2026-12-12", "2026-12-12"}));
    EXPECT_TRUE(journal().标签1.visible());
    EXPECT_EQ(journal().标签1.text(), gb("2026-12-12 的日记"));
    backend->type(journal().编辑框1, gb("晚上"));
    EXPECT_EQ(journal().列表框1.rows().size(), 1u);
    backend->chooseDay(journal().月历1, {2026, 12, 11});
    EXPECT_TRUE(journal().列表框1.rows().empty());
    backend->click(journal().超级按钮1);
    EXPECT_FALSE(journal().标签1.visible());
    EXPECT_EQ(journal().编辑框1.text(), "");
    EXPECT_EQ(journal().列表框1.rows().size(), 5u);
    // Enter on the calendar chooses the day it points at.
    journal().setFocus(journal().月历1);
    journal().月历1.setSelectedDate({2026, 3, 1});
    enter();
    EXPECT_EQ(listedDates(), (std::vector<Text>{"2026-03-01"}));
}

TEST_F(JournalTest, TheListFollowsASaveAndAFileWrittenWhileTheWindowWasInTheBackground) {
    putYear();
    openJournal();
    backend->type(main().编辑框1, gb("新的一天"));
    backend->fileAnswers.push_back(notes() + "\\2026-12-14");
    backend->click(main().超级按钮_关闭6);
    backend->runPending();
    ASSERT_EQ(listedDates().front(), "2026-12-14");
    EXPECT_EQ(journal().列表框1.rows().front().cells[1], gb("新的一天"));

    backend->activateOtherProgram();
    putNote("2026-12-15.rjb", gb("别的程序写的"));
    backend->peerOf(journal()).activate();
    EXPECT_EQ(listedDates().front(), "2026-12-14") << "the window shows at once what it knew";
    backend->runPending();
    EXPECT_EQ(listedDates().front(), "2026-12-15");
    EXPECT_EQ(journal().index().entries().size(), 6u);
}

TEST_F(JournalTest, ExportWritesWhatIsListedAsOnePage) {
    putYear();
    openJournal();
    backend->type(journal().编辑框1, gb("公园"));
    backend->fileAnswers.push_back(dir.string() + "\\export");
    backend->click(journal().超级按钮2);
    EXPECT_EQ(backend->fileDialogs.back().fileName, gb("日记本.html"));
    EXPECT_TRUE(backend->fileDialogs.back().save);
    const auto page = fileBytes("\\export.html");
    ASSERT_TRUE(page);
    EXPECT_NE(page->find("今天去公园散步\n很开心"), std::string::npos);
    EXPECT_NE(page->find("又去了公园 Park"), std::string::npos);
    EXPECT_EQ(page->find("读书的一天"), std::string::npos);
    EXPECT_LT(page->find("2026-12-10"), page->find("2026-12-13"));
    EXPECT_EQ(journal().超级按钮_关闭9.text(), ui::journal_exported);

    backend->click(journal().超级按钮2);  // cancelled
    EXPECT_EQ(journal().超级按钮_关闭9.text(), ui::journal_export_cancelled);
}

TEST_F(JournalTest, TheFirstSaveOffersTodaysPageInTheNotesFolder) {
    std::filesystem::create_directories(hostPath(ui::notes_folder));
    backend->click(main().超级按钮_关闭5);  // cancelled
    EXPECT_EQ(backend->fileDialogs.back().fileName, "2026-12-13");
    EXPECT_EQ(backend->fileDialogs.back().initialDirectory, notes());
    backend->todayIs = {2026, 12, 14};  // past midnight
    backend->fileAnswers.push_back(notes() + "\\2026-12-14");
    backend->click(main().超级按钮_关闭6);
    EXPECT_EQ(backend->fileDialogs.back().fileName, "2026-12-14");
    EXPECT_TRUE(fileBytes(Text(ui::notes_folder) + "\\2026-12-14.RJB"));
    // Later saves of the same note start from the path confirmed last, as before.
    backend->click(main().超级按钮_关闭6);
    EXPECT_EQ(backend->fileDialogs.back().fileName, notes() + "\\2026-12-14");
}

TEST_F(JournalTest, EveryNewNoteOfTheDayGetsAFreshPageAndTheJournalListsThemAllUnderIt) {
    std::filesystem::create_directories(hostPath(ui::notes_folder));
    const auto writeAndSave = [&](std::string_view words) {
        backend->click(main().超级按钮_关闭3);
        backend->type(main().编辑框1, Text(words));
        // The user presses Enter in the save dialog: the name it proposes,
        // in the folder it starts in.
        backend->whileModal = [&] {
            const FileDialogRequest& shown = backend->fileDialogs.back();
            backend->fileAnswers.push_back(shown.initialDirectory + "\\" + shown.fileName);
        };
        ASSERT_TRUE(backend->pressShortcut(main(), 'S'));
        EXPECT_EQ(mainNotice(), ui::saved_rjb);
    };
    writeAndSave("morning");
    writeAndSave("evening");
    EXPECT_TRUE(backend->boxes.empty()) << "nothing was there to replace";
    EXPECT_EQ(fileBytes(Text(ui::notes_folder) + "\\2026-12-13.RJB"), "morning");
    EXPECT_EQ(fileBytes(Text(ui::notes_folder) + "\\2026-12-13 (2).RJB"), "evening");

    openJournal();
    ASSERT_EQ(listedDates(), (std::vector<Text>{"2026-12-13", "2026-12-13"}));
    EXPECT_EQ(journal().列表框1.rows()[0].cells[1], "evening");
    EXPECT_EQ(journal().列表框1.rows()[1].cells[1], "morning");

    // After an open, the next new note is not the opened one's name.
    backend->chooseRow(journal().列表框1, 1);
    enter();
    ASSERT_EQ(main().编辑框1.text(), "morning");
    writeAndSave("night");
    EXPECT_EQ(fileBytes(Text(ui::notes_folder) + "\\2026-12-13 (3).RJB"), "night");
    EXPECT_EQ(fileBytes(Text(ui::notes_folder) + "\\2026-12-13.RJB"), "morning");
}

TEST_F(JournalTest, AnEmptyOrMissingNotesFolderGivesAnEmptyListAndNoError) {
    openJournal();
    EXPECT_TRUE(journal().列表框1.rows().empty());
    EXPECT_EQ(journal().透明标签2.text(), gb("共 0 篇 · 0 字 · 连续 0 天"));
    EXPECT_TRUE(backend->boxes.empty());
    enter();
    EXPECT_EQ(main().编辑框1.text(), "");
}

}  // namespace
}  // namespace inkmoss

namespace inkmoss {
namespace {

// What a real browser makes of a page: the document it built, as HTML, from
// Debian's chromium without a screen; nothing when it could not run.
std::optional<std::string> browserDocument(const std::filesystem::path& page, const std::filesystem::path& profile) {
    const std::string command = "chromium --headless --no-sandbox --disable-gpu --user-data-dir='" + profile.string() +
                                "' --dump-dom 'file://" + page.string() + "' 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string document;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) document.append(buffer, got);
    if (::pclose(pipe) != 0 || document.empty()) return std::nullopt;
    return document;
}

TEST_F(JournalTest, TheExportedPageReadsInARealBrowserWithEveryNoteAndNoMarkupFromTheNotes) {
    if (std::system("command -v chromium >/dev/null 2>&1") != 0) GTEST_SKIP() << "chromium is installed by scripts/setup.sh";
    putYear();
    putNote("2026-12-11.rjb", gb("<script>document.body.remove()</script>\r\n<b>不粗</b> & 😀"));
    putNote("2026-12-09.txt", "\xFF\xFE" + std::string("P\0a\0g\0e\0", 8));
    openJournal();
    backend->fileAnswers.push_back(dir.string() + "\\page");
    backend->click(journal().超级按钮2);
    const auto document = browserDocument(dir / "page.html", dir / "browser");
    ASSERT_TRUE(document);
    // Every note, in UTF-8 as the meta charset says, its line breaks kept.
    for (const char* text : {"今天去公园散步\n很开心", "读书的一天", "又去了公园 Park", "春天来了", "Page",
                             "&lt;script&gt;document.body.remove()&lt;/script&gt;\n&lt;b&gt;不粗&lt;/b&gt; &amp; 😀"})
        EXPECT_NE(document->find(text), std::string::npos) << text;
    EXPECT_EQ(document->find("<script>"), std::string::npos);
    EXPECT_EQ(document->find("<b>"), std::string::npos);
    std::size_t sections = 0;
    for (std::size_t at = document->find("<section>"); at != std::string::npos; at = document->find("<section>", at + 1))
        ++sections;
    EXPECT_EQ(sections, 6u) << "a script in a note ran";
    // Oldest first.
    EXPECT_LT(document->find("春天来了"), document->find("今天去公园散步"));
}

}  // namespace
}  // namespace inkmoss
