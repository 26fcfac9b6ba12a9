// "今天" and Ctrl+T: today's newest page opened with the caret under the
// time, or today's page begun.
#include "app/dates.h"
#include "documents/note_names.h"
#include "text/gb18030.h"
#include "text/unicode.h"
#include "tests/main_fixture.h"

namespace inkmoss {
namespace {

Text gb(std::string_view utf8) { return gb18030::encode(unicode::fromUtf8(utf8)); }

class TodaysPage : public MainFixture {
protected:
    Text notes() const { return dir.string() + Text(ui::notes_folder); }
    void putNote(std::string_view name, const std::string& bytes) const {
        putFile(Text(ui::notes_folder) + "\\" + Text(name), bytes);
    }
    void today() {
        ASSERT_TRUE(backend->pressShortcut(main(), 'T'));
        backend->runPending();
    }
    Control& note() { return main().编辑框1; }
};

TEST(TimeLine, StandsOnALineOfItsOwnUnderWhatIsWritten) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "— 07:05 —\r\n"},
        {"morning", "morning\r\n\r\n— 07:05 —\r\n"},
        {"morning\r\n", "morning\r\n\r\n— 07:05 —\r\n"},
        {"晴", "晴\r\n\r\n— 07:05 —\r\n"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(withTimeLine(gb(text), {7, 5}), gb(expected)) << text;
}

TEST_F(TodaysPage, OpensTheDaysNewestPageAndPutsTheTimeUnderItsText) {
    putNote("2026-12-13.rjb", "morning");
    putNote("2026-12-13 (2).rjb", "noon");
    putNote("2026-12-13 evening.txt", "the user's own name, no page");
    putNote("2026-12-14.rjb", "tomorrow");
    main().setFocus(main().超级按钮_关闭2);
    today();
    EXPECT_EQ(main().编辑框2.text(), notes() + "\\2026-12-13 (2).rjb");
    EXPECT_EQ(note().text(), gb("noon\r\n\r\n— 21:40 —\r\n"));
    EXPECT_TRUE(note().modified());
    EXPECT_EQ(main().focus(), &note()) << "the keyboard is in the note, under the time";
    backend->undo(note());
    EXPECT_EQ(note().text(), "noon") << "the time line is an edit like any other";

    // Again, later: the page in the editor stays, with another time line.
    backend->timeIs = {22, 5};
    today();
    EXPECT_EQ(note().text(), gb("noon\r\n\r\n— 22:05 —\r\n"));
    EXPECT_EQ(main().编辑框2.text(), notes() + "\\2026-12-13 (2).rjb");

    // A new day: the page of yesterday is not today's.
    backend->todayIs = {2026, 12, 14};
    today();
    EXPECT_EQ(note().text(), gb("tomorrow\r\n\r\n— 22:05 —\r\n"));
}

TEST_F(TodaysPage, WithoutANoteOfTodayBeginsTodaysPageAndKeepsWhatIsWritten) {
    putNote("2026-12-12.rjb", "yesterday");
    today();
    EXPECT_EQ(note().text(), gb("— 21:40 —\r\n"));
    EXPECT_EQ(main().编辑框2.text(), "");
    backend->fileAnswers.push_back(std::nullopt);
    backend->click(main().超级按钮_关闭6);
    EXPECT_EQ(backend->fileDialogs.back().fileName, "2026-12-13") << "saved as today's page";

    // Words typed into a new note are today's page already: nothing is opened
    // over them, even where today has a saved page.
    putNote("2026-12-13.rjb", "saved earlier");
    backend->click(main().超级按钮_关闭3);
    backend->type(note(), "unsaved");
    today();
    EXPECT_EQ(note().text(), gb("unsaved\r\n\r\n— 21:40 —\r\n"));
    EXPECT_EQ(main().编辑框2.text(), "");
}

// Today's page written under another password: the time line goes under
// its text once the password has opened it, and nowhere when it is refused.
TEST_F(TodaysPage, APageOfAnotherPasswordGetsTheTimeLineOnceItIsIn) {
    Vault elsewhere(backend->crypto(), kCheapCost);
    elsewhere.adopt(Vault::create(backend->crypto(), "other", kCheapCost)->key);
    putNote("2026-12-13.rje", *elsewhere.seal("morning"));
    for (const char* password : {"wrong", "other"}) {
        SCOPED_TRACE(password);
        backend->passwordAnswers = {Text(password)};
        ASSERT_TRUE(backend->pressShortcut(main(), 'T'));
        EXPECT_EQ(note().text(), "") << "no time line before the page is in";
        backend->runPending();
    }
    EXPECT_EQ(note().text(), gb("morning\r\n\r\n— 21:40 —\r\n"));
    EXPECT_EQ(main().编辑框2.text(), notes() + "\\2026-12-13.rje");
    EXPECT_EQ(main().focus(), &note());
}

TEST_F(TodaysPage, TheLabelDoesWhatControlTDoes) {
    putNote("2026-12-13.rjb", "morning");
    EXPECT_EQ(main().todayLabel.text(), ui::main_today);
    backend->click(main().todayLabel);
    EXPECT_EQ(note().text(), gb("morning\r\n\r\n— 21:40 —\r\n"));
}

}  // namespace
}  // namespace inkmoss
