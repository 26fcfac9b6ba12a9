// Conflict copies of the sync services: recognised by each service's naming,
// listed under their note's day with a mark, and merged into the note
// without loss, the copy kept in `已合并`.
#include <filesystem>

#include "app/dates.h"
#include "documents/conflict_copies.h"
#include "journal/journal_window.h"
#include "tests/main_fixture.h"
#include "text/gb18030.h"
#include "text/unicode.h"

namespace inkmoss {
namespace {

// Turns a UTF-8 literal in this source into GB18030 bytes, so the names and contents the tests
// write and compare are in the same bytes the program reads and writes as Text.
Text gb(std::string_view utf8) { return gb18030::encode(unicode::fromUtf8(utf8)); }

// Each case asks conflictOriginal whether a name is a conflict copy of a note in `folder`. It must
// answer with that note's name, or with nothing when the name is not a copy or its note is not in
// the folder.
TEST(ConflictCopies, EachServicesNamingLeadsBackToItsNoteAndNothingElseDoes) {
    // The folder holds the notes the copies may lead back to. It includes hyphenated names such as
    // `a-b.txt` next to `a.txt`, and `2026-12-13-LAPTOP.rjb` next to `2026-12-13.rjb`, so a match
    // on the wrong stem shows up as a wrong answer.
    const std::vector<Text> folder{"2026-12-13.rjb", "2026-12-13.rje", "2026-12-13-LAPTOP.rjb", "a-b.txt", "a.txt", gb("周记.rjb"),
                                   "2026-12.rjb", "utf8.txt"};
    // `original` is empty for a name that must not be taken for a copy.
    struct Case {
        Text copy;
        std::optional<Text> original;
    };
    // The first seven cases cover each naming shape: a parenthesised conflicted copy with or
    // without a person's name, a `.sync-conflict-` stamp with an id, an upper-case hyphen suffix,
    // and the two forms marked in Chinese. `a-b-DESKTOP.txt` must find `a-b.txt`, not `a.txt`.
    // `2026-11-12-LAPTOP.rjb` fails only because its note is absent.
    const Case cases[] = {
        {"2026-12-13 (Wang Fang's conflicted copy 2026-12-13).rjb", "2026-12-13.rjb"},
        {"2026-12-13 (conflicted copy 2026-12-13 093612).rje", "2026-12-13.rje"},
        {"2026-12-13.sync-conflict-20261213-093612-ABCDEFG.rjb", "2026-12-13.rjb"},
        {"2026-12-13-LAPTOP.rjb", "2026-12-13.rjb"},
        {"a-b-DESKTOP.txt", "a-b.txt"},
        {gb("周记_冲突_来自笔记本.rjb"), gb("周记.rjb")},
        {gb("周记(冲突副本 2026-12-13).rjb"), gb("周记.rjb")},
        // No copies: another extension, a note of its own, a note that is not there.
        {"2026-12-13 (conflicted copy 2026-12-13 093612).txt", std::nullopt},
        {"2026-12-13 (2).rjb", std::nullopt},
        {"2026-12-13 evening.rjb", std::nullopt},
        {"2026-11-12-LAPTOP.rjb", std::nullopt},
        {"2026-12-13.rjb", std::nullopt},
        {"utf8-without-mark.txt", std::nullopt},
        {"2026-12-13-DESKTOP-AB12CD9XYZQ.rjb", std::nullopt},
    };
    // Streaming `c.copy` names the failing case, since every case fails on this same line.
    for (const Case& c : cases) EXPECT_EQ(conflictOriginal(c.copy, folder), c.original) << c.copy;
}

class ConflictCopyMerge : public MainFixture {
protected:
    JournalWindow& journal() { return program->journal(); }
    Text notes() const { return Text(ui::notes_folder); }
    // Presses the F shortcut on the main window, then runs the pending work so the journal's list
    // is filled before any row is read. An ASSERT here ends only this helper, not the calling
    // test.
    void openJournal() {
        ASSERT_TRUE(backend->pressShortcut(main(), 'F'));
        backend->runPending();
    }
    // Matches on the row key's ending with a backslash before the name, so `a.txt` does not match
    // a key ending in `ba.txt`. It returns -1 when no row is found, which the tests also use to
    // show that a row is gone.
    int rowOf(const Text& name) {
        const std::vector<ListRow>& rows = journal().列表框1.rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key.ends_with("\\" + name)) return static_cast<int>(i);
        return -1;
    }
};

// One round per copy shape: list the copy under its note's day with the conflict mark, merge it,
// and check both the merged note and the kept copy.
TEST_F(ConflictCopyMerge, EachServicesCopyIsListedUnderItsDayAndMergedIntoTheNoteAndKept) {
    const Text copies[] = {
        "2026-12-13 (Wang Fang's conflicted copy 2026-12-14).rjb",
        "2026-12-13 (conflicted copy 2026-12-14 093612).rjb",
        "2026-12-13.sync-conflict-20261214-093612-ABCDEFG.rjb",
        "2026-12-13-LAPTOP.rjb",
        gb("2026-12-13_冲突_笔记本.rjb"),
    };
    // The text placed between the note's own text and the copy's text: a blank line as CRLF pairs,
    // the marker line, then a CRLF.
    const Text separator = "\r\n\r\n" + gb("— 另一台电脑上的版本 —") + "\r\n";
    for (const Text& copy : copies) {
        // The note is written afresh each round, because the previous round's merge appended to
        // it.
        putFile(notes() + "\\2026-12-13.rjb", gb("家里写的"));
        putFile(notes() + "\\" + copy, gb("公司写的"));
        // A copy written on another day still stands under its note's.
        std::filesystem::last_write_time(hostPath(notes() + "\\" + copy), std::filesystem::file_time_type::clock::now());
        openJournal();
        const int row = rowOf(copy);
        ASSERT_GE(row, 0) << copy;
        const ListRow listed = journal().列表框1.rows()[row];
        // Column 0 is the day taken from the note's name, not from the copy's write time that was
        // just set to now. Column 1 is the mark followed by the copy's text.
        EXPECT_EQ(listed.cells[0], "2026-12-13") << copy;
        EXPECT_EQ(listed.cells[1], gb("【冲突副本】公司写的")) << copy;

        backend->chooseRow(journal().列表框1, row);
        backend->click(journal().mergeButton);
        backend->runPending();
        // The status button's text reports the merge.
        EXPECT_EQ(journal().超级按钮_关闭9.text(), ui::merged_copy) << copy;
        // Merged note = note text + separator + copy text, e.g. `家里写的` then the separator then
        // `公司写的`.
        EXPECT_EQ(fileBytes(notes() + "\\2026-12-13.rjb"), gb("家里写的") + separator + gb("公司写的")) << copy;
        // An empty result from fileBytes means that nothing is left at the copy's old place.
        EXPECT_FALSE(fileBytes(notes() + "\\" + copy)) << copy;
        // The copy is moved into the merged folder byte for byte, not rewritten.
        EXPECT_EQ(fileBytes(notes() + Text(ui::merged_folder) + "\\" + copy), gb("公司写的")) << copy;
        EXPECT_EQ(rowOf(copy), -1) << "kept, not listed: " << copy;
        // Escape on the journal window before the next round, which opens the journal again with
        // openJournal.
        backend->pressEscape(journal());
        backend->runPending();
    }
}

// A note without a day in its name is listed under its last write; its
// copy, written later, stands under the note's day all the same.
TEST_F(ConflictCopyMerge, ACopyStandsUnderTheDayOfANoteDatedByItsLastWrite) {
    // A note with no day in its name, and its `-LAPTOP` copy. Their last writes are then set 40
    // days apart.
    putFile(notes() + "\\" + gb("周记.rjb"), gb("周记"));
    putFile(notes() + "\\" + gb("周记-LAPTOP.rjb"), gb("周记的副本"));
    std::filesystem::last_write_time(hostPath(notes() + "\\" + gb("周记.rjb")),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 40));
    openJournal();
    const std::vector<ListRow>& rows = journal().列表框1.rows();
    // Exactly two rows: the note and its copy.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cells[0], rows[1].cells[0]);
    // The shared day is not today, so the copy, written now, took the note's last-write day rather
    // than its own.
    EXPECT_NE(rows[0].cells[0], dateText(backend->today()));
}

TEST_F(ConflictCopyMerge, EncryptedCopiesMergeEncryptedAndANoteThatIsNoCopyIsLeftAlone) {
    // putSealed writes encrypted `.rje` notes: the note and its conflicted copy.
    putSealed(notes() + "\\2026-12-13.rje", gb("秘密一"));
    putSealed(notes() + "\\2026-12-13 (conflicted copy 2026-12-13 093612).rje", gb("秘密二"));
    putFile(notes() + "\\2026-12-12.rjb", gb("普通"));
    openJournal();
    // A plain note that is no copy: merging it only sets the status text, checked next, and it
    // stays as it was.
    backend->chooseRow(journal().列表框1, rowOf("2026-12-12.rjb"));
    backend->click(journal().mergeButton);
    EXPECT_EQ(journal().超级按钮_关闭9.text(), ui::merge_not_a_copy);

    backend->chooseRow(journal().列表框1, rowOf("2026-12-13 (conflicted copy 2026-12-13 093612).rje"));
    backend->click(journal().mergeButton);
    // The merge keeps the `.rje` note sealed, checked by isSealed before the content is read
    // through unsealed.
    const std::optional<std::string> merged = fileBytes(notes() + "\\2026-12-13.rje");
    ASSERT_TRUE(merged);
    EXPECT_TRUE(Vault::isSealed(*merged));
    // The plain texts joined with the same separator as plain notes, so the copy was opened,
    // joined, and sealed again.
    EXPECT_EQ(unsealed(merged), gb("秘密一\r\n\r\n— 另一台电脑上的版本 —\r\n秘密二"));
    // The sealed copy is kept in the merged folder as well.
    EXPECT_TRUE(fileBytes(notes() + Text(ui::merged_folder) + "\\2026-12-13 (conflicted copy 2026-12-13 093612).rje"));
}

}  // namespace
}  // namespace inkmoss
