// A note changed elsewhere (another machine, through a synced folder) since
// this window read it is never overwritten unseen: the save asks, and
// merges, overwrites or saves beside it as answered.
#include <chrono>
#include <functional>

#include "documents/disk_state.h"
#include "tests/main_fixture.h"
#include "tests/troubled_files.h"
#include "text/gb18030.h"
#include "text/unicode.h"

namespace inkmoss {
namespace {

Text gb(std::string_view utf8) { return gb18030::encode(unicode::fromUtf8(utf8)); }

// A save takes in its bytes as it writes them, in pieces that end
// anywhere; the state it keeps is the one a later read of the whole finds,
// and any change to the bytes shows.
TEST(DiskStateOfPieces, IsTheWholesWhereverThePiecesEndAndShowsAnyChange) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>((i * 7919 + 13) % 251);
    const DiskState whole = diskStateOf(bytes);
    for (std::size_t first = 0; first <= 24; ++first) {
        for (const std::size_t second : {first, first + 1, first + 7, first + 8, first + 9, std::size_t{997}, bytes.size()}) {
            PiecesSeen seen;
            seen.add(std::string_view(bytes).substr(0, first));
            seen.add(std::string_view(bytes).substr(first, second - first));
            seen.add(std::string_view(bytes).substr(second));
            EXPECT_EQ(seen.state().size, whole.size);
            EXPECT_EQ(seen.state().hash, whole.hash) << "cut at " << first << " and " << second;
        }
    }
    struct Change {
        const char* what;
        std::string bytes;
    };
    const auto changedAt = [&](std::size_t at) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 1);
        return changed;
    };
    const Change changes[] = {
        {"first byte", changedAt(0)},
        {"a byte in a whole word", changedAt(500)},
        {"last byte, in the unfinished word", changedAt(999)},
        {"two words swapped", bytes.substr(8, 8) + bytes.substr(0, 8) + bytes.substr(16)},
        {"a zero byte more", bytes + std::string(1, '\0')},
        {"a word of zeros more", bytes + std::string(8, '\0')},
        {"the last byte gone", bytes.substr(0, 999)},
    };
    for (const Change& change : changes) EXPECT_NE(diskStateOf(change.bytes).hash, whole.hash) << change.what;
    EXPECT_NE(diskStateOf(std::string(1, '\0')).hash, diskStateOf("").hash);
}

class ChangedElsewhere : public MainFixture {
protected:
    Control& note() { return main().编辑框1; }
    Text path(std::string_view name) const { return dir.string() + "\\" + Text(name); }
    void open(std::string_view name) {
        backend->fileAnswers.push_back(path(name));
        backend->click(main().超级按钮_关闭2);
    }
    // "≡" onto the note's own name, as the dialog offers it.
    void save(std::optional<Text> answer = std::nullopt) {
        backend->fileAnswers.push_back(answer ? *answer : main().通用对话框1.dialog().fileName);
        backend->click(main().超级按钮_关闭6);
    }
    std::size_t questions() const {
        return std::count_if(backend->boxes.begin(), backend->boxes.end(),
                             [](const MessageBoxCall& box) { return box.text.starts_with(ui::changed_elsewhere); });
    }
};

TEST_F(ChangedElsewhere, EachAnswerKeepsEveryWordWhereItSays) {
    const Text ours = gb("我在家里写的");
    const Text theirs = gb("在公司写的\r\n第二行");
    const Text merged = ours + "\r\n\r\n" + gb("— 另一台电脑上的版本 —") + "\r\n" + theirs;
    struct Case {
        const char* name;
        int answer;
        std::optional<Text> saveAsAnswer;  // the second dialog, after "取消"
        Text note;                         // the note's file afterwards
        std::optional<Text> beside;        // "name (2).rjb" afterwards
        Text shown;                        // the text area afterwards
    };
    const Case cases[] = {
        {"merge.rjb", kAnswerYes, std::nullopt, merged, std::nullopt, merged},
        {"overwrite.rjb", kAnswerNo, std::nullopt, ours, std::nullopt, ours},
        {"beside.rjb", kAnswerCancel, Text("beside (2).rjb"), theirs, ours, ours},
        {"nowhere.rjb", kAnswerCancel, std::nullopt, theirs, std::nullopt, ours},
    };
    for (const Case& c : cases) {
        putFile("\\" + Text(c.name), gb("打开时的样子"));
        open(c.name);
        backend->type(note(), ours);
        putFile("\\" + Text(c.name), theirs);
        backend->answers.push_back(c.answer);
        const std::size_t asked = questions();
        const Text besideName = std::string(c.name).insert(std::string(c.name).find('.'), " (2)");
        if (c.saveAsAnswer) {
            backend->fileAnswers.push_back(main().通用对话框1.dialog().fileName);
            backend->fileAnswers.push_back(path(*c.saveAsAnswer));
            backend->click(main().超级按钮_关闭6);
        } else {
            save();
            // "另存为" offers a free name beside the note.
            if (c.answer == kAnswerCancel) EXPECT_EQ(backend->fileDialogs.back().fileName, path(besideName));
        }
        EXPECT_EQ(questions(), asked + 1) << c.name;
        EXPECT_EQ(fileBytes("\\" + Text(c.name)), c.note) << c.name;
        EXPECT_EQ(fileBytes("\\" + besideName), c.beside) << c.name;
        EXPECT_EQ(note().text(), c.shown) << c.name;
    }
}

TEST_F(ChangedElsewhere, AnUnchangedOrRemovedNoteIsSavedWithoutAQuestionAndAChangeAfterASaveIsCaught) {
    putFile("\\n.rjb", "first");
    open("n.rjb");
    backend->type(note(), "second");
    save();
    EXPECT_EQ(fileBytes("\\n.rjb"), "second");
    backend->type(note(), "third");
    save();
    EXPECT_EQ(fileBytes("\\n.rjb"), "third") << "what this window wrote is what it saw";
    EXPECT_EQ(questions(), 0u);

    std::filesystem::remove(hostPath("\\n.rjb"));
    backend->type(note(), "fourth");
    save();
    EXPECT_EQ(fileBytes("\\n.rjb"), "fourth");
    EXPECT_EQ(questions(), 0u);

    putFile("\\n.rjb", "from the other machine");
    backend->type(note(), "fifth");
    backend->answers.push_back(kAnswerYes);
    save();
    EXPECT_EQ(questions(), 1u);
    EXPECT_EQ(fileBytes("\\n.rjb"), "fifth\r\n\r\n" + gb("— 另一台电脑上的版本 —") + "\r\nfrom the other machine");

    // A new note ("-") has no file to compare with.
    backend->click(main().超级按钮_关闭3);
    backend->type(note(), "new");
    backend->answers.push_back(kAnswerYes);  // the replace question of the dialog's own name
    save(path("other.rjb"));
    EXPECT_EQ(questions(), 1u);
}

// The file's stamp is the first look: while it stands the note is not even
// read. Once it moves, the bytes decide: the same words written again are
// no change. A stamp that moved while the note was read vouches for nothing.
TEST_F(ChangedElsewhere, TheStampIsTheFirstLookAndTheBytesDecideOnceItMoves) {
    const Text file = path("s.rjb");
    const auto writtenAt = [&](const std::string& bytes, int second) {
        putFile("\\s.rjb", bytes);
        std::filesystem::last_write_time(hostPath("\\s.rjb"),
                                         std::filesystem::file_time_type(std::chrono::seconds(1'800'000'000 + second)));
    };
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        SinceSeen expected;
        int reads;
    };
    const Case cases[] = {
        {"untouched", [] {}, SinceSeen::Unchanged, 0},
        {"the same bytes written again", [&] { writtenAt("same", 10); }, SinceSeen::Unchanged, 1},
        {"other bytes of the same size", [&] { writtenAt("diff", 10); }, SinceSeen::Changed, 1},
        {"other bytes of another size", [&] { writtenAt("different", 0); }, SinceSeen::Changed, 1},
        {"removed", [&] { std::filesystem::remove(hostPath("\\s.rjb")); }, SinceSeen::Gone, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writtenAt("same", 0);
        const DiskState seen = readState(*backend, file, "same", backend->stampOf(file));
        ASSERT_TRUE(seen.stamp);
        c.meanwhile();
        TroubledFiles counted(*backend);
        std::string current;
        EXPECT_EQ(sinceSeen(counted, file, seen, current), c.expected);
        EXPECT_EQ(counted.reads(), c.reads);
    }

    writtenAt("same", 0);
    const std::optional<FileStamp> before = backend->stampOf(file);
    writtenAt("diff", 5);
    EXPECT_FALSE(readState(*backend, file, "same", before).stamp) << "written between the stamp and the read";
    EXPECT_FALSE(writtenState(*backend, file, "longer than the file").stamp);
}

// Written on the other machine under its password, the other version opens
// with that password for the merge, and the merged note stays encrypted.
TEST_F(ChangedElsewhere, AnEncryptedNoteChangedUnderAnotherPasswordIsMergedWithThatPassword) {
    putSealed("\\s.rje", gb("原来的"));
    open("s.rje");
    ASSERT_EQ(note().text(), gb("原来的"));
    backend->type(note(), gb("这边的"));
    Vault elsewhere(backend->crypto(), kCheapCost);
    elsewhere.adopt(Vault::create(backend->crypto(), "other", kCheapCost)->key);
    putFile("\\s.rje", *elsewhere.seal(gb("那边的")));
    backend->answers.push_back(kAnswerYes);
    backend->passwordAnswers = {Text("other")};
    save();
    backend->runPending();
    const Text merged = gb("这边的\r\n\r\n— 另一台电脑上的版本 —\r\n那边的");
    EXPECT_EQ(note().text(), merged);
    EXPECT_EQ(unsealed(fileBytes("\\s.rje")), merged);

    // A wrong password merges nothing and writes nothing.
    putFile("\\s.rje", *elsewhere.seal(gb("又改了")));
    const std::optional<std::string> before = fileBytes("\\s.rje");
    backend->type(note(), gb("再写"));
    backend->answers.push_back(kAnswerYes);
    backend->passwordAnswers = {Text("wrong")};
    save();
    backend->runPending();
    EXPECT_EQ(fileBytes("\\s.rje"), before);
    EXPECT_EQ(note().text(), gb("再写"));
    EXPECT_EQ(mainNotice(), std::string(ui::wrong_or_damaged));
}

}  // namespace
}  // namespace inkmoss
