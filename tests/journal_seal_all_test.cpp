// "全部加密" in the journal: the button, the bar that steps after each note,
// and what the run says when it ends.
#include "journal/journal_rows.h"
#include "tests/main_fixture.h"

namespace inkmoss {
namespace {

// Journal helpers whose note names are relative to notes_folder.
class JournalSealAll : public MainFixture {
protected:
    JournalWindow& journal() { return program->journal(); }
    void putNote(std::string_view name, const std::string& bytes) const {
        putFile(Text(ui::notes_folder) + "\\" + Text(name), bytes);
    }
    // Gives nullopt when the note is absent, which is how an original is checked as gone.
    std::optional<std::string> note(std::string_view name) const {
        return fileBytes(Text(ui::notes_folder) + "\\" + Text(name));
    }
    void openJournal() {
        ASSERT_TRUE(backend->pressShortcut(main(), 'F'));
        // The journal must count as loaded as soon as the shortcut returns; runPending then
        // finishes its reading.
        ASSERT_TRUE(journal().loaded());
        backend->runPending();
    }
};

TEST_F(JournalSealAll, EncryptsEveryPlainNoteWithTheBarSteppingAndSaysWhatItDid) {
    putNote("2026-12-13.rjb", "\xBD\xF1\xCC\xEC");  // 今天
    putNote("2026-12-12.txt", "plain");
    putNote("2026\\2026-03-01.rjb", "spring");
    // The length of 8 keeps the NUL byte and the tail after it. This note is the one the run
    // leaves plain.
    putNote("2026-12-11.txt", std::string("cut\0tail", 8));
    openJournal();
    // fire starts the run at once, so the button is disabled before any message runs.
    journal().sealAllButton.fire();
    EXPECT_FALSE(journal().sealAllButton.enabled()) << "one run at a time";
    EXPECT_TRUE(journal().progressTrack.visible());
    // A look between every two messages of the loop sees each step.
    std::vector<int> widths;
    // look posts itself again while the bar shows, so it runs between every two of the run's
    // messages. Its last run sees the bar hidden but still records the final width first.
    std::function<void()> look = [&] {
        const int width = journal().progressDone.width();
        if (widths.empty() || widths.back() != width) widths.push_back(width);
        if (journal().progressTrack.visible()) backend->post(look);
    };
    backend->post(look);
    backend->runPending();
    const int inside = journal().progressTrack.width();
    // One step for each of the four notes, including the one left plain. For example, an inside of
    // 400 gives 0, 100, 200, 300, 400.
    EXPECT_EQ(widths, (std::vector<int>{0, inside / 4, inside / 2, inside * 3 / 4, inside})) << "one step a note";
    EXPECT_FALSE(journal().progressTrack.visible());
    EXPECT_TRUE(journal().sealAllButton.enabled());
    // Three encrypted and one left as it was, filled into seal_all_done.
    EXPECT_EQ(journal().超级按钮_关闭9.text(), journal::filledIn(ui::seal_all_done, {"3", "0", "1"}));
    // The .rjb note becomes a .rje note of the same name, in a subfolder as well.
    EXPECT_EQ(unsealed(note("2026-12-13.rje")), "\xBD\xF1\xCC\xEC");
    EXPECT_EQ(unsealed(note("2026\\2026-03-01.rje")), "spring");
    // The .txt original is gone once it is encrypted.
    EXPECT_FALSE(note("2026-12-12.txt"));
    EXPECT_EQ(note("2026-12-11.txt"), std::string("cut\0tail", 8));
    // The list refresh after the run needs one more pass of messages.
    backend->runPending();
    EXPECT_EQ(journal().列表框1.rows().size(), 4u) << "the list follows the encrypted notes";
}

TEST_F(JournalSealAll, ThePlainTitlesTheCacheKeptGoWhenTheRunEnds) {
    putNote("2026-12-13.rjb", "\xBA\xFE\xB1\xDF\xB5\xC4\xC3\xD8\xC3\xDC\r\nbody");  // 湖边的秘密
    putNote("2026-12-12.rjb", "another");
    openJournal();
    const std::string title = "\xBA\xFE\xB1\xDF\xB5\xC4\xC3\xD8\xC3\xDC";
    // The title cache on disk holds the plain title while the note is still plain.
    ASSERT_NE(fileBytes(ui::journal_title_cache).value_or("").find(title), std::string::npos) << "cached while plain";
    journal().sealAllButton.fire();
    // Looked at as the run ends, before the journal's next complete read
    // could write the cache anew.
    std::optional<std::string> atTheEnd;
    // Polls until the button is enabled again, then reads the cache in that same message.
    std::function<void()> look = [&] {
        if (journal().sealAllButton.enabled())
            atTheEnd = fileBytes(ui::journal_title_cache).value_or("");
        else
            backend->post(look);
    };
    backend->post(look);
    backend->runPending();
    ASSERT_TRUE(atTheEnd);
    EXPECT_EQ(atTheEnd->find(title), std::string::npos);
    EXPECT_EQ(fileBytes(ui::journal_title_cache).value_or("").find(title), std::string::npos);
}

TEST_F(JournalSealAll, ALockStopsTheRunWithEveryNoteWhole) {
    // Each note holds its own name, so both its plain and its encrypted copy can be checked
    // against that name.
    for (const char* name : {"a.rjb", "b.rjb", "c.rjb"}) putNote(name, name);
    openJournal();
    journal().sealAllButton.fire();
    // The lock comes as soon as the first note is done; a run that ends
    // before that ends the wait too.
    std::function<void()> lockAfterFirst = [&] {
        if (note("a.rje"))
            program->vault().lock();
        else if (!journal().sealAllButton.enabled())
            backend->post(lockAfterFirst);
    };
    backend->post(lockAfterFirst);
    backend->runPending();
    int sealed = 0;
    for (const std::string name : {"a", "b", "c"}) {
        // A note is plain if its .rjb still holds its name and encrypted if its .rje opens to it.
        // Exactly one of the two must hold, so no note is lost or doubled.
        const bool plain = note(name + ".rjb") == name + ".rjb";
        const bool encrypted = unsealed(note(name + ".rje")) == name + ".rjb";
        EXPECT_NE(plain, encrypted) << name;
        sealed += encrypted;
    }
    EXPECT_EQ(sealed, 1) << "no note is begun once the key is gone";
    // Once the key is gone, seal fails.
    EXPECT_FALSE(program->vault().seal("x"));
}

}  // namespace
}  // namespace inkmoss
