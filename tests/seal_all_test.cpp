// "全部加密" over a real folder: every plain note becomes an encrypted one and
// goes only once its copy reads back; older blocks of the key are renewed;
// a full disk or an interrupted run loses nothing.
#include "documents/seal_all.h"

#include "app/files.h"
#include "tests/lock_fixture.h"
#include "tests/troubled_files.h"
#include "tests/vault_blocks.h"
#include "vault/base64.h"

namespace inkmoss {
namespace {

// 今天下雨了 in GB18030, and the same words in UTF-8 with a mark.
const std::string kWords = "\xBD\xF1\xCC\xEC\xCF\xC2\xD3\xEA\xC1\xCB";
const std::string kUtf8Words = "\xEF\xBB\xBF\xE4\xBB\x8A\xE5\xA4\xA9\xE4\xB8\x8B\xE9\x9B\xA8\xE4\xBA\x86";

class SealAll : public LockFixture {
protected:
    SealAll() : vault(backend->crypto(), kCheapCost) {
        created = *Vault::create(backend->crypto(), "pw", kCheapCost);
        vault.adopt(created.key);
    }
    Text folder() const { return dir.string() + "\\notes"; }
    void put(std::string_view name, const std::string& bytes) const { putFile("\\notes\\" + Text(name), bytes); }
    std::optional<std::string> at(std::string_view name) const { return fileBytes("\\notes\\" + Text(name)); }
    std::optional<std::string> textAt(std::string_view name) const {
        const std::optional<std::string> bytes = at(name);
        return bytes ? vault.opener()(*bytes) : std::nullopt;
    }
    // Every note of the folder, one step each, as the journal runs them.
    std::map<SealStep, int> runAll(FileSystem& files) {
        std::map<SealStep, int> steps;
        for (const Text& note : notesToSeal(files, folder())) ++steps[sealNote(files, note, sealTools(vault))];
        return steps;
    }
    std::set<std::string> names() const {
        std::set<std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(hostPath("\\notes")))
            all.insert(entry.path().filename().string());
        return all;
    }

    Vault::Attempt created;
    Vault vault;
};

TEST_F(SealAll, EveryPlainNoteBecomesAnEncryptedOneWithItsText) {
    const std::string otherKey = [&] {
        Vault elsewhere(backend->crypto(), kCheapCost);
        elsewhere.adopt(Vault::create(backend->crypto(), "other", kCheapCost)->key);
        return *elsewhere.seal("别人的");
    }();
    const std::string mine = *vault.seal("已加密");
    put("a.rjb", kWords);
    put("b.TXT", kUtf8Words);
    put("c.rje", mine);
    put("d.rje", otherKey);
    put("e.png", "not a note");
    put("f.rjb", "\x81");  // a lone lead byte: kept as it is, sealed as it is
    put("sub.rjb\\inner.txt", "inside");  // a folder named like a note, with a note inside

    const auto steps = runAll(*backend);
    EXPECT_EQ(steps, (std::map<SealStep, int>{{SealStep::Sealed, 4}, {SealStep::Unchanged, 2}}));
    EXPECT_EQ(textAt("sub.rjb\\inner.rje"), "inside");
    EXPECT_FALSE(at("sub.rjb\\inner.txt"));
    EXPECT_EQ(names(), (std::set<std::string>{"a.rje", "b.rje", "c.rje", "d.rje", "e.png", "f.rje", "sub.rjb"}));
    EXPECT_EQ(textAt("a.rje"), kWords);
    EXPECT_EQ(textAt("b.rje"), kWords) << "the text, in the diary's own GB18030";
    EXPECT_EQ(textAt("f.rje"), "\x81");
    EXPECT_EQ(at("c.rje"), mine) << "already current: not written again";
    EXPECT_EQ(at("d.rje"), otherKey) << "another key's note is not this run's to touch";
    EXPECT_EQ(runAll(*backend), (std::map<SealStep, int>{{SealStep::Unchanged, 6}})) << "a second run finds nothing to do";
}

TEST_F(SealAll, ANoteWhoseNameIsTakenGetsTheNextFreeNameAndANoteWithAZeroStays) {
    const std::string otherNote = *vault.seal("另一篇");
    put("a.rjb", kWords);
    put("a.txt", "second");
    put("a.rje", otherNote);
    put("z.txt", std::string("before\0after", 12));
    runAll(*backend);
    EXPECT_EQ(at("a.rje"), otherNote);
    EXPECT_EQ(textAt("a (2).rje"), kWords);
    EXPECT_EQ(textAt("a (3).rje"), "second");
    EXPECT_EQ(at("z.txt"), std::string("before\0after", 12)) << "what follows the zero would be lost";
    EXPECT_FALSE(at("z.rje"));
}

TEST_F(SealAll, AFullDiskKeepsEveryPlainNoteUntilItsCopyReadsBack) {
    put("a.rjb", kWords);
    put("b.rjb", std::string(5000, 'b'));
    TroubledFiles full(*backend);
    // Room for the first note's copy, not for the second's.
    full.failAfter = vault.seal(kWords)->size() + 100;
    const auto steps = runAll(full);
    EXPECT_EQ(steps, (std::map<SealStep, int>{{SealStep::Sealed, 1}, {SealStep::Kept, 1}}));
    EXPECT_EQ(textAt("a.rje"), kWords);
    EXPECT_EQ(at("b.rjb"), std::string(5000, 'b'));
    EXPECT_EQ(names(), (std::set<std::string>{"a.rje", "b.rjb"})) << "no half-written copy is left";
    EXPECT_EQ(runAll(*backend)[SealStep::Sealed], 1) << "with room again, the run finishes";
    EXPECT_EQ(textAt("b.rje"), std::string(5000, 'b'));
}

// Stopped at every file call in turn, the run leaves each note whole: as it
// was, or as its encrypted copy; a second run then finishes the work.
TEST_F(SealAll, AnInterruptedRunLosesNothingAndCanBeRunAgain) {
    for (int stop = 1;; ++stop) {
        SCOPED_TRACE(stop);
        std::filesystem::remove_all(hostPath("\\notes"));
        put("a.rjb", kWords);
        put("b.txt", "second note");
        TroubledFiles troubled(*backend);
        troubled.stopAt = stop;
        bool stopped = false;
        try {
            runAll(troubled);
        } catch (const TroubledFiles::Stopped&) {
            stopped = true;
        }
        for (const auto& [plain, sealed, text] : {std::tuple{"a.rjb", "a.rje", kWords},
                                                  std::tuple{"b.txt", "b.rje", std::string("second note")}}) {
            EXPECT_TRUE(at(plain) == text || textAt(sealed) == text) << plain;
        }
        runAll(*backend);
        EXPECT_EQ(textAt("a.rje"), kWords);
        EXPECT_EQ(textAt("b.rje"), "second note");
        EXPECT_FALSE(at("a.rjb"));
        EXPECT_FALSE(at("b.txt"));
        if (!stopped) break;
    }
}

// After a change of password or a renewed derivation, notes still carry
// the block they were written under: the run seals them under the current
// one, so each opens with the current password alone.
TEST_F(SealAll, NotesUnderAnOlderBlockOfTheKeyAreSealedAnew) {
    const std::string before = *vault.seal("改之前");
    const v1::Block old = v1::makeBlock(backend->crypto(), "pw", 1000);
    const std::string oldNote = v1::sealDocument(backend->crypto(), old, "更早");
    const Vault::Attempt changed = Vault::change(backend->crypto(), "pw", created.replacement, "new", kCheapCost);
    vault.adopt(changed.key);
    put("before.rje", before);
    put("sealed.rjb", before);  // an encrypted note under a plain note's name
    put("current.rje", *vault.seal("改之后"));
    const std::string current = *at("current.rje");
    runAll(*backend);
    EXPECT_EQ(Vault(backend->crypto()).open(*at("before.rje"), "new").text, "改之前");
    EXPECT_EQ(Vault(backend->crypto()).open(*at("sealed.rjb"), "new").text, "改之前");
    EXPECT_EQ(at("current.rje"), current);

    // The first version's note of another key stays as it is.
    put("old.rje", oldNote);
    EXPECT_EQ(sealNote(*backend, folder() + "\\old.rje", sealTools(vault)), SealStep::Unchanged);
    Vault oldKey(backend->crypto(), kCheapCost);
    oldKey.adopt(Vault::attempt(backend->crypto(), "pw", base64::encode(old.bytes), kCheapCost).key);
    EXPECT_EQ(sealNote(*backend, folder() + "\\old.rje", sealTools(oldKey)), SealStep::Renewed);
    EXPECT_EQ(Vault(backend->crypto()).open(*at("old.rje"), "pw").text, "更早");
    EXPECT_EQ(key_block::versionOf(at("old.rje")->substr(9)), 2);
}

}  // namespace
}  // namespace inkmoss
