// The lock's promises on the note's side: encrypted notes saved and opened,
// notes of another password, changed bytes refused, the draft never plain on
// disk, and a plain password or draft of an earlier version taken over.
#include "app/common_dialog.h"
#include "app/files.h"
#include "tests/main_fixture.h"

#include <functional>

namespace inkmoss {
namespace {

// 今天下雨了, CR LF, 😀 in four bytes.
const std::string kWords = "\xBD\xF1\xCC\xEC\xCF\xC2\xD3\xEA\xC1\xCB\r\n\x94\x39\xFC\x36";

class SealedNotes : public MainFixture {
protected:
    Control& note() { return main().编辑框1; }
    Text path(std::string_view name) const { return dir.string() + "\\" + Text(name); }
    // The "≡" dialog answered with `name`, the filter shown then 1-based.
    void save(std::string_view name, int filter = 1) {
        backend->fileAnswers.push_back(path(name));
        backend->filterAnswers.push_back(filter);
        backend->click(main().超级按钮_关闭6);
    }
    void open(std::string_view name) {
        backend->fileAnswers.push_back(path(name));
        backend->click(main().超级按钮_关闭2);
    }
    // A note written elsewhere, under another password.
    std::string sealedElsewhere(std::string_view text, std::string_view password) {
        Vault elsewhere(backend->crypto(), kCheapCost);
        elsewhere.adopt(Vault::create(backend->crypto(), password, kCheapCost)->key);
        return *elsewhere.seal(text);
    }
};

TEST_F(SealedNotes, TheThirdTypeOrANameEndingInRjeSavesEncryptedAndTheOthersStayPlain) {
    struct Case {
        const char* name;
        int filter;
        const char* file;  // what is on disk afterwards
        bool sealed;
    };
    const Case cases[] = {
        {"a", 3, "a.RJE", true},
        {"b.rje", 1, "b.rje", true},
        {"c.RjE", 2, "c.RjE", true},
        {"d", 1, "d.RJB", false},
        {"e.rje.rjb", 3, "e.rje.rjb.RJE", true},
    };
    for (const Case& c : cases) {
        backend->type(note(), kWords);
        // Saved encrypted just before: a plain copy is asked for first.
        if (!c.sealed) backend->answers = {kAnswerYes};
        save(c.name, c.filter);
        const std::optional<std::string> bytes = fileBytes("\\" + std::string(c.file));
        ASSERT_TRUE(bytes) << c.name;
        EXPECT_EQ(Vault::isSealed(*bytes), c.sealed) << c.name;
        EXPECT_EQ(c.sealed ? unsealed(bytes) : bytes, kWords) << c.name;
        EXPECT_EQ(mainNotice(), std::string(c.sealed ? ui::saved_rje : ui::saved_rjb)) << c.name;
        EXPECT_FALSE(note().modified()) << c.name;
    }
    EXPECT_EQ(backend->fileDialogs.back().filter, dialogFilter(ui::note_filter));
}

// Encrypted stays encrypted: "≡" and Ctrl+S write a note that came from an
// encrypted file encrypted again, and a plain copy of it is asked for first.
TEST_F(SealedNotes, ANoteFromAnEncryptedFileIsSavedEncryptedAndAPlainCopyIsAskedFor) {
    putSealed("\\diary.rje", kWords);
    open("diary.rje");
    ASSERT_EQ(note().text(), kWords);
    backend->type(note(), kWords + "!");

    backend->fileAnswers.push_back(path("diary.rje"));
    main().onShortcut('S');
    EXPECT_EQ(backend->fileDialogs.back().filterIndex, kSealedFilter + 1) << "the dialog offers the origin's type";
    EXPECT_EQ(unsealed(fileBytes("\\diary.rje")), kWords + "!");
    EXPECT_EQ(mainNotice(), std::string(ui::saved_rje));

    const struct {
        const char* name;
        std::function<void()> save;
        const char* file;
    } plainSaves[] = {
        {"≡ with the first type", [this] { save("copy", 1); }, "\\copy.RJB"},
        {"≡Txt", [this] {
             backend->fileAnswers.push_back(path("copy"));
             backend->click(main().超级按钮_关闭5);
         }, "\\copy.TXT"},
    };
    for (const auto& each : plainSaves) {
        SCOPED_TRACE(each.name);
        const std::size_t asked = backend->boxes.size();
        backend->answers = {kAnswerNo};
        each.save();
        ASSERT_EQ(backend->boxes.size(), asked + 1);
        EXPECT_EQ(backend->boxes.back().text, ui::plain_save_question);
        EXPECT_TRUE(backend->boxes.back().style & kBoxDefaultSecond) << "否 is the default";
        EXPECT_FALSE(fileBytes(each.file)) << "否 writes nothing";
        EXPECT_EQ(mainNotice(), std::string(ui::save_cancelled));
    }
    backend->answers = {kAnswerYes};
    save("copy", 1);
    EXPECT_EQ(fileBytes("\\copy.RJB"), kWords + "!") << "是 writes it plain";
}

// A new note's dialog offers the type chosen last, in this run and the next.
TEST_F(SealedNotes, ANewNoteIsOfferedTheTypeChosenLast) {
    backend->type(note(), kWords);
    save("first", kSealedFilter + 1);
    backend->click(main().超级按钮_关闭3);
    backend->type(note(), kWords);
    backend->fileAnswers.push_back(std::nullopt);
    backend->click(main().超级按钮_关闭6);
    EXPECT_EQ(backend->fileDialogs.back().filterIndex, kSealedFilter + 1);

    restart();
    startAndUnlock();
    backend->advance(4500);
    backend->type(note(), kWords);
    backend->fileAnswers.push_back(std::nullopt);
    backend->click(main().超级按钮_关闭6);
    EXPECT_EQ(backend->fileDialogs.back().filterIndex, kSealedFilter + 1) << "kept in the settings";
}

TEST_F(SealedNotes, AnEncryptedNoteOpensWithTheKeyOfThisUnlockWhateverItsName) {
    backend->type(note(), kWords);
    save("diary", 3);
    std::filesystem::copy_file(hostPath("\\diary.RJE"), hostPath("\\renamed.txt"));
    backend->click(main().超级按钮_关闭3);
    for (const char* name : {"diary.RJE", "renamed.txt"}) {
        open(name);
        EXPECT_EQ(note().text(), kWords) << name;
        EXPECT_FALSE(note().modified()) << name;
        EXPECT_EQ(mainNotice(), std::string(ui::loaded)) << name;
        EXPECT_TRUE(backend->passwordPrompts.empty()) << "no password asked for a note of this unlock";
    }
    EXPECT_EQ(backend->fileDialogs.back().filter, dialogFilter(ui::open_filter)) << "\"+\" lists .rje with the rest";
}

TEST_F(SealedNotes, ANoteOfAnotherPasswordAsksForItAndARefusalChangesNothing) {
    const std::string bytes = sealedElsewhere(kWords, "另一个");
    putFile("\\other.rje", bytes);
    backend->type(note(), "mine");

    backend->passwordAnswers = {std::nullopt};
    open("other.rje");
    EXPECT_EQ(backend->passwordPrompts, std::vector<Text>{Text(ui::note_password)});
    EXPECT_EQ(mainNotice(), std::string(ui::load_cancelled));
    EXPECT_EQ(note().text(), "mine");

    backend->passwordAnswers = {Text("wrong")};
    open("other.rje");
    backend->runPending();
    EXPECT_EQ(mainNotice(), std::string(ui::wrong_or_damaged));
    EXPECT_EQ(note().text(), "mine");
    EXPECT_TRUE(note().modified());

    backend->passwordAnswers = {Text("另一个")};
    open("other.rje");
    backend->runPending();
    EXPECT_EQ(note().text(), kWords);
    EXPECT_EQ(mainNotice(), std::string(ui::loaded));
    EXPECT_EQ(fileBytes("\\other.rje"), bytes) << "opening writes nothing";
}

// The derivation of another password's key runs on a worker: the window
// shows the wait cursor and takes typing meanwhile, and what was typed goes
// into the draft set aside when the note comes in.
TEST_F(SealedNotes, ANoteOfAnotherPasswordIsOpenedOnAWorkerAndTypingMeanwhileIsKept) {
    putFile("\\other.rje", sealedElsewhere(kWords, "另一个"));
    backend->type(note(), "mine");
    const int handedOver = backend->backgroundWork;
    backend->passwordAnswers = {Text("另一个")};
    open("other.rje");
    EXPECT_EQ(backend->backgroundWork, handedOver + 1) << "the derivation went to a worker";
    EXPECT_EQ(note().text(), "mine") << "nothing is in before the derivation ends";
    EXPECT_TRUE(peer().waiting) << "the wait cursor shows meanwhile";
    backend->type(note(), "mine, and more");

    backend->runPending();
    EXPECT_EQ(note().text(), kWords);
    EXPECT_FALSE(note().modified());
    EXPECT_FALSE(peer().waiting);
    EXPECT_EQ(main().编辑框2.text(), path("other.rje"));
    EXPECT_EQ(unsealed(fileBytes(ui::draft_old_file)), "mine, and more") << "what was typed while waiting is set aside";
}

// A derivation whose answer comes after a lock or after another note was
// asked for is no longer awaited: its note never reaches the text area and
// nothing is written for it; the newer note comes in as it would alone.
TEST_F(SealedNotes, ALockOrANewerOpenDuringTheDerivationDropsItsNote) {
    const std::string other = sealedElsewhere(kWords, "另一个");
    putFile("\\other.rje", other);
    putFile("\\second.rje", sealedElsewhere("second words", "第二个"));
    putFile("\\plain.txt", "plain words");
    const struct {
        const char* what;
        std::function<void()> meanwhile;
        const char* shown;  // the text area's text once every answer is in
        const char* document;  // the note's document then
    } cases[] = {
        {"a lock", [this] { main().lockByHand(); }, "", ""},
        {"a newer open of a plain note", [this] { open("plain.txt"); }, "plain words", "plain.txt"},
        {"a newer open under another password", [this] {
             backend->passwordAnswers = {Text("第二个")};
             open("second.rje");
         }, "second words", "second.rje"},
        {"a newer open refused", [this] {
             backend->passwordAnswers = {Text("wrong")};
             open("second.rje");
         }, "mine", ""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        backend->click(main().超级按钮_关闭3);
        backend->type(note(), "mine");
        std::filesystem::remove(hostPath(ui::draft_old_file));
        backend->passwordAnswers = {Text("另一个")};
        open("other.rje");
        each.meanwhile();
        backend->runPending();
        EXPECT_EQ(note().text(), each.shown);
        EXPECT_EQ(main().编辑框2.text(), *each.document ? path(each.document) : Text());
        EXPECT_FALSE(peer().waiting);
        EXPECT_EQ(fileBytes("\\other.rje"), other);
        if (std::string_view(each.shown) == "mine" || !*each.shown) {
            EXPECT_FALSE(fileBytes(ui::draft_old_file)) << "nothing set aside for a note that never came";
        } else {
            backend->undo(note());
            EXPECT_EQ(note().text(), "mine") << "the newer note replaced what was typed, never the dropped note";
        }
        if (program->vault().unlocked()) continue;
        backend->type(lock().编辑框2, "pw");
        backend->pressEnter();
        backend->runPending();
        backend->advance(4500);
        ASSERT_TRUE(program->vault().unlocked());
        EXPECT_EQ(note().text(), "mine") << "the unlock brings back the note that was locked away";
        EXPECT_TRUE(note().modified());
    }
}

TEST_F(SealedNotes, AChangedByteIsRefusedAndNeitherTheTextNorTheFileChanges) {
    backend->type(note(), kWords);
    save("x", 3);
    const std::string whole = *fileBytes("\\x.RJE");
    backend->type(note(), "typed since");
    // The key block's salt, the body's nonce, the cipher text, the tag.
    for (const std::size_t at : {std::size_t{20}, std::size_t{100}, std::size_t{110}, whole.size() - 1}) {
        std::string changed = whole;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        putFile("\\x.RJE", changed);
        backend->passwordAnswers = {Text("pw")};
        open("x.RJE");
        backend->runPending();
        EXPECT_EQ(mainNotice(), std::string(ui::wrong_or_damaged)) << at;
        EXPECT_EQ(note().text(), "typed since") << at;
        EXPECT_TRUE(note().modified()) << at;
        EXPECT_EQ(fileBytes("\\x.RJE"), changed) << at;
    }
}

// What was meant to be encrypted and is not is refused as damaged, never
// shown as text cut at its first zero, and no save replaces it unasked.
TEST_F(SealedNotes, AFileMeantToBeEncryptedThatIsNotIsRefusedAsDamaged) {
    const std::string sealed = sealedForPassword(kWords);
    std::string markChanged = sealed;
    markChanged[2] = 'X';
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"mark.txt", markChanged},
        {"first.rjb", std::string(1, 'J') + sealed.substr(1)},
        {"plain.rje", "plain words"},
        {"empty.rje", ""},
    };
    backend->type(note(), "mine");
    for (const auto& each : cases) {
        SCOPED_TRACE(each.file);
        putFile("\\" + std::string(each.file), each.bytes);
        open(each.file);
        EXPECT_EQ(mainNotice(), std::string(ui::wrong_or_damaged));
        EXPECT_EQ(note().text(), "mine") << "the text area keeps its text";
        backend->fileAnswers.push_back(std::nullopt);
        main().onShortcut('S');
        EXPECT_NE(backend->fileDialogs.back().fileName, path(each.file)) << "the save offers another name";
        EXPECT_EQ(fileBytes("\\" + std::string(each.file)), each.bytes);
    }
    // Two bytes away from the mark, and not named so: an ordinary document.
    std::string farther = markChanged;
    farther[3] = 'X';
    putFile("\\farther.txt", farther);
    open("farther.txt");
    EXPECT_EQ(mainNotice(), std::string(ui::loaded_up_to_zero));
}

TEST_F(SealedNotes, EveryFailingFileCallOfAnEncryptedSaveLeavesTheOldFile) {
    // The run's first save also asks where the diary lives; the saves
    // counted here are the later ones.
    backend->type(note(), kWords);
    save("n.RJE", 3);
    backend->type(note(), kWords);
    // The first encrypted save also remembers the type in the settings.
    save("first.RJE", 3);
    backend->type(note(), kWords);
    // Back to the first name, which the program asks about.
    backend->answers = {kAnswerYes};
    save("n.RJE", 3);
    // From the second save on, the note's own document: the writes alone.
    backend->fileCalls = 0;
    save("n.RJE", 3);
    const int calls = backend->fileCalls;
    ASSERT_TRUE(unsealed(fileBytes("\\n.RJE")) == kWords);
    for (int failing = 1; failing <= calls; ++failing) {
        // As if written elsewhere: the question that follows is told to overwrite.
        putFile("\\n.RJE", "old bytes");
        backend->answers = {kAnswerNo};
        backend->type(note(), kWords);
        backend->fileCalls = 0;
        backend->failFileCall = failing;
        save("n.RJE", 3);
        backend->failFileCall = 0;
        EXPECT_EQ(fileBytes("\\n.RJE"), "old bytes") << "call " << failing;
        EXPECT_FALSE(std::filesystem::exists(hostPath("\\n.RJE.inkmoss-new"))) << "call " << failing;
        EXPECT_EQ(mainNotice(), std::string(ui::save_failed)) << "call " << failing;
        EXPECT_TRUE(note().modified()) << "call " << failing;
    }
}

TEST_F(SealedNotes, NoWordOfTheNoteIsPlainInAnyFileOfTheSettings) {
    backend->type(note(), kWords);
    backend->advance(2000);
    ASSERT_EQ(unsealed(fileBytes(ui::draft_file)), kWords);
    backend->click(main().超级按钮_关闭3);  // sets the draft aside as 草稿.old
    backend->type(note(), kWords + "!");
    backend->advance(2000);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(hostPath(ui::settings_folder))) {
        if (!entry.is_regular_file()) continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(bytes.find(kWords.substr(0, 10)), std::string::npos) << entry.path();
    }
    EXPECT_EQ(files, 4) << "the name, the key block, the draft and the draft set aside";
}

class SealedDrafts : public SealedNotes {
protected:
    void rerun(std::deque<int> answers = {}, std::deque<std::optional<Text>> passwords = {}) {
        restart();
        backend->answers = std::move(answers);
        backend->passwordAnswers = std::move(passwords);
        startAndUnlock();
        backend->advance(4500);
        ASSERT_TRUE(main().loaded());
    }
};

TEST_F(SealedDrafts, APlainDraftOfAnEarlierVersionIsOfferedAndThenStoredEncrypted) {
    putFile(ui::plain_draft_file, kWords);
    rerun({kAnswerYes});
    EXPECT_EQ(note().text(), kWords);
    EXPECT_FALSE(fileBytes(ui::plain_draft_file)) << "the plain copy is gone";
    EXPECT_EQ(unsealed(fileBytes(ui::draft_file)), kWords);
    rerun({kAnswerYes});
    EXPECT_EQ(note().text(), kWords) << "and it is offered again, from the encrypted draft";
}

// A plain draft of an earlier version left beside this version's is never
// left on disk for the run: offered when this version's has nothing to
// offer, kept encrypted under a name of its own otherwise, and removed only
// once its encrypted copy reads back.
TEST_F(SealedDrafts, APlainDraftBesideTheEncryptedOneIsOfferedOrSealedAsideAndNeverLeftPlain) {
    rerun();
    backend->type(note(), "sealed words");
    backend->advance(2000);
    const std::string sealedDraft = fileBytes(ui::draft_file).value_or("");
    ASSERT_EQ(unsealed(sealedDraft), "sealed words");
    std::string damaged = sealedDraft;
    damaged.back() = static_cast<char>(damaged.back() ^ 0x01);
    const Text aside(ui::draft_plain_aside_file);
    const Text secondAside = Text(aside).insert(aside.size() - 4, ".2");
    const struct {
        const char* what;
        std::string draft;
        std::string plain;
        std::string offered;
        Text keptAs;  // where the plain words are, encrypted
    } cases[] = {
        {"beside a draft that opens", sealedDraft, kWords, "sealed words", aside},
        {"and once more, never over the first", sealedDraft, "later words", "sealed words", secondAside},
        {"beside a draft that does not open", damaged, kWords, kWords, Text(ui::draft_file)},
        {"empty, beside a draft that opens", sealedDraft, "", "sealed words", ""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        putFile(ui::draft_file, each.draft);
        putFile(ui::plain_draft_file, each.plain);
        rerun({kAnswerYes});
        EXPECT_EQ(note().text(), each.offered);
        EXPECT_FALSE(fileBytes(ui::plain_draft_file)) << "the plain copy is gone";
        if (!each.keptAs.empty()) EXPECT_EQ(unsealed(fileBytes(each.keptAs)), each.plain);
    }
    EXPECT_EQ(unsealed(fileBytes(aside)), kWords) << "the first copy set aside stays";
}

TEST_F(SealedDrafts, ADraftOfAnotherPasswordAsksForItAndOneThatDoesNotOpenIsSetAside) {
    const std::string bytes = sealedElsewhere(kWords, "旧密码");
    putFile(ui::draft_file, bytes);
    rerun({kAnswerYes}, {Text("旧密码")});
    EXPECT_EQ(backend->passwordPrompts, std::vector<Text>{Text(ui::note_password)});
    EXPECT_EQ(note().text(), kWords);

    std::string changed = bytes;
    changed.back() = static_cast<char>(changed.back() ^ 0x01);
    putFile(ui::draft_file, changed);
    rerun({kAnswerYes}, {Text("旧密码")});
    EXPECT_EQ(mainNotice(), std::string(ui::wrong_or_damaged));
    EXPECT_EQ(note().text(), "");
    EXPECT_EQ(fileBytes(ui::draft_bad_file), changed) << "what does not open is kept under a name of its own";
    backend->type(note(), "new words");
    backend->advance(2000);
    EXPECT_EQ(unsealed(fileBytes(ui::draft_file)), "new words") << "and drafts go on for the run";

    // An empty draft, and a second one that does not open, go aside too,
    // never over the first.
    const auto numbered = [](const char* number) {
        Text name(ui::draft_bad_file);
        return name.insert(name.size() - 4, number);
    };
    const struct {
        const char* name;
        std::string bytes;
        Text aside;
    } cases[] = {
        {"empty", "", numbered(".2")},
        {"changed", changed + "x", numbered(".3")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        putFile(ui::draft_file, each.bytes);
        rerun({}, {Text("旧密码")});
        EXPECT_EQ(fileBytes(each.aside), each.bytes);
        EXPECT_EQ(fileBytes(ui::draft_bad_file), changed);
        backend->type(note(), each.name);
        backend->advance(2000);
        EXPECT_EQ(unsealed(fileBytes(ui::draft_file)), each.name);
    }
}

TEST_F(SealedDrafts, APlainPasswordWhoseReplacementFailsStillUnlocksAndIsReplacedNextTime) {
    restart();
    storePassword("pw");
    // A folder where the replace keeps its new bytes: the write fails.
    std::filesystem::create_directories(hostPath(temporaryFor(Text(ui::password_file))));
    startAndUnlock();
    backend->advance(4500);
    ASSERT_TRUE(main().loaded()) << "the unlock goes on";
    EXPECT_EQ(storedPassword(), "pw");

    std::filesystem::remove_all(hostPath(temporaryFor(Text(ui::password_file))));
    rerun();
    EXPECT_TRUE(Vault::isKeyBlock(storedPassword()));
    restart();
    start();
    backend->type(lock().编辑框2, "pw");
    backend->click(lock().超级按钮1);
    backend->runPending();
    EXPECT_TRUE(lock().外形框1.visible()) << "the same password opens the key block";
}

TEST_F(SealedDrafts, ASaveOntoOneOfTheDraftsOwnNamesIsRefusedAndNothingIsLost) {
    const Text draftName = Text(ui::draft_file).substr(Text(ui::settings_folder).size());  // \草稿.rje
    std::filesystem::create_directory_symlink(hostPath(ui::settings_folder), hostPath("\\alias"));
    const Text upper = Text(ui::draft_file).substr(0, Text(ui::draft_file).size() - 3) + "RJE";
    const Text names[] = {Text(ui::draft_file), Text(ui::draft_old_file), Text(ui::plain_draft_file), upper,
                          "\\alias" + draftName};
    for (const Text& name : names) {
        backend->type(note(), kWords);
        backend->advance(2000);
        ASSERT_EQ(unsealed(fileBytes(ui::draft_file)), kWords);
        backend->fileAnswers.push_back(dir.string() + name);
        backend->click(main().超级按钮_关闭6);
        EXPECT_EQ(mainNotice(), std::string(ui::save_failed)) << name;
        EXPECT_TRUE(note().modified()) << name;
        EXPECT_EQ(unsealed(fileBytes(ui::draft_file)), kWords) << name << ": the draft is as it was";
    }
    // Any other name in the same folder is a note like any other.
    backend->fileAnswers.push_back(dir.string() + Text(ui::settings_folder) + "\\kept");
    backend->click(main().超级按钮_关闭6);
    EXPECT_EQ(mainNotice(), std::string(ui::saved_rjb));
    EXPECT_EQ(fileBytes(Text(ui::settings_folder) + "\\kept.RJB"), kWords);
}

}  // namespace
}  // namespace inkmoss
