// Opening, clearing and saving notes through the main window's tool buttons,
// with the system's dialogs scripted and the files real.
#include "app/common_dialog.h"
#include "app/files.h"
#include "documents/note_documents.h"
#include "documents/note_names.h"
#include "tests/main_fixture.h"
#include "text/gb18030.h"

#include <random>

namespace inkmoss {
namespace {

class NoteTest : public MainFixture {
protected:
    Control& text() { return main().编辑框1; }
    // The full path the dialog returns for a name in the run directory.
    Text path(std::string_view tail) const { return dir.string() + "\\" + Text(tail); }
    // Saves through "≡" with the user confirming `name`.
    void saveRjb(std::optional<Text> name) {
        backend->fileAnswers.push_back(std::move(name));
        backend->click(main().超级按钮_关闭6);
    }
    std::vector<std::string> filesInRunDirectory() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

struct ExtensionCase {
    const char* name;
    const char* extension;
    const char* target;
};

TEST(NoteExtension, AppendsTheExtensionUnlessTheLastFourBytesAreItInAnyCase) {
    const ExtensionCase cases[] = {
        {"note", ".TXT", "note.TXT"},
        {"note.txt", ".TXT", "note.txt"},
        {"note.TxT", ".TXT", "note.TxT"},
        {"note.rjb", ".TXT", "note.rjb.TXT"},
        {"note.RJB", ".RJB", "note.RJB"},
        {".rjb", ".RJB", ".rjb"},
        {"a", ".RJB", "a.RJB"},
        {"", ".RJB", ""},
        // 日记: a name ending in a double-byte character gets the extension.
        {"\xC8\xD5\xBC\xC7", ".TXT", "\xC8\xD5\xBC\xC7.TXT"},
        // 记.txt: the double-byte character before the dot is left whole.
        {"\xBC\xC7.txt", ".TXT", "\xBC\xC7.txt"},
        // 😀 and 𠮷, four bytes each: whole characters, no letters among them.
        {"\x94\x39\xFC\x36", ".TXT", "\x94\x39\xFC\x36.TXT"},
        {"a\x95\x34\xB2\x35.rjb", ".RJB", "a\x95\x34\xB2\x35.rjb"},
        // 记 then "txt": the last four bytes begin with 记's second byte, no dot.
        {"\xBC\xC7txt", ".TXT", "\xBC\xC7txt.TXT"},
    };
    for (const ExtensionCase& c : cases) EXPECT_EQ(withExtension(c.name, c.extension), c.target) << c.name;
}

struct NoteTextCase {
    const char* name;
    std::string bytes;
    std::string text;
    bool cut;
    NoteEncoding encoding;
};

TEST(NoteText, AByteOrderMarkOrWellFormedUtf8DecodesEverythingElseIsTheBytesUpToTheFirstZero) {
    using namespace std::string_literals;
    using enum NoteEncoding;
    // 今天 and 😀 in GB18030.
    const std::string today = "\xBD\xF1\xCC\xEC", smile = "\x94\x39\xFC\x36";
    const NoteTextCase cases[] = {
        {"empty", "", "", false, Gb18030},
        {"ASCII", "plain\r\n", "plain\r\n", false, Gb18030},
        {"GBK with CR LF", today + "\r\nb", today + "\r\nb", false, Gb18030},
        {"stray bytes kept", "\xFF" "a\x81", "\xFF" "a\x81", false, Gb18030},
        {"UTF-8 without a mark", "\xE4\xBB\x8A\xE5\xA4\xA9\xF0\x9F\x98\x80\r\n", today + smile + "\r\n", false, Utf8},
        {"UTF-8 without a mark, cut", "\xE4\xBB\x8A\0\xE5\xA4\xA9"s, "\xBD\xF1", true, Utf8},
        {"UTF-8 cut off in its last character is GBK", "\xE4\xBB\x8A\xE5\xA4", "\xE4\xBB\x8A\xE5\xA4", false, Gb18030},
        {"overlong UTF-8 is GBK", "\xC0\xAF", "\xC0\xAF", false, Gb18030},
        {"a UTF-8 surrogate is GBK", "\xED\xA0\x80", "\xED\xA0\x80", false, Gb18030},
        {"cut at a zero", "a\0b"s, "a", true, Gb18030},
        {"zero at the end", "a\0"s, "a", true, Gb18030},
        {"UTF-8 mark", "\xEF\xBB\xBF\xE4\xBB\x8A\xE5\xA4\xA9\xF0\x9F\x98\x80\r\n", today + smile + "\r\n", false, Utf8Mark},
        {"UTF-8 mark, cut", "\xEF\xBB\xBF" "a\0b"s, "a", true, Utf8Mark},
        {"UTF-8 mark alone", "\xEF\xBB\xBF", "", false, Utf8Mark},
        {"UTF-16 LE", "\xFF\xFE\xCA\x4E\x29\x59\x3D\xD8\x00\xDE\r\0\n\0"s, today + smile + "\r\n", false, Utf16Little},
        {"UTF-16 BE", "\xFE\xFF\x4E\xCA\x59\x29"s, today, false, Utf16Big},
        {"UTF-16 LE, cut at a zero character", "\xFF\xFEn\0\0\0o\0"s, "n", true, Utf16Little},
        {"UTF-16 mark alone", "\xFF\xFE", "", false, Utf16Little},
    };
    for (const NoteTextCase& c : cases) {
        const NoteText note = noteText(c.bytes);
        EXPECT_EQ(note.text, c.text) << c.name;
        EXPECT_EQ(note.cut, c.cut) << c.name;
        EXPECT_EQ(note.encoding, c.encoding) << c.name;
    }
}

// Real GBK text is practically never well-formed UTF-8; these are the
// texts where it is, and the common ones where it is not. A GBK document
// that is nothing but one of the first kind opens as the UTF-8 it spells.
TEST(NoteText, GbkTextThatIsAlsoWellFormedUtf8) {
    struct Case {
        const char* gbk;
        const char* shownAs;  // the UTF-8 it spells, or null for none
    };
    const Case cases[] = {
        {"\xD0\xBB\xD0\xBB", "\xD0\xBB\xD0\xBB"},  // 谢谢 spells лл
        {"\xC2\xBC", "\xC2\xBC"},              // 录 spells ¼
        {"\xC5\xB6", "\xC5\xB6"},              // 哦 spells Ŷ
        // 浣犲ソ, the way a UTF-8 "你好" looks when taken as GBK, spells 你好.
        {"\xE4\xBD\xA0\xE5\xA5\xBD", "\xE4\xBD\xA0\xE5\xA5\xBD"},
        {"\xC1\xAA\xCD\xA8", nullptr},  // 联通: C1 starts only an overlong form
        {"\xC4\xE3\xBA\xC3", nullptr},  // 你好
        {"\xD0\xBB\xD0\xBB\xC4\xE3", nullptr},  // 谢谢你
        {"\xBD\xF1\xCC\xEC\xCC\xEC\xC6\xF8\xBA\xDC\xBA\xC3", nullptr},  // 今天天气很好
        {"\xC8\xD5\xBC\xC7", nullptr},  // 日记
        {"\xE0\xC5", nullptr},  // 嗯
    };
    for (const Case& c : cases) {
        const NoteText note = noteText(c.gbk);
        if (c.shownAs) {
            EXPECT_EQ(note.encoding, NoteEncoding::Utf8) << c.gbk;
            EXPECT_EQ(noteBytes(note.text, NoteEncoding::Utf8), c.shownAs) << c.gbk;
        } else {
            EXPECT_EQ(note.encoding, NoteEncoding::Gb18030) << c.gbk;
            EXPECT_EQ(note.text, c.gbk);
        }
    }
}

TEST(NoteText, EveryEncodingWritesBackTheBytesItRead) {
    using namespace std::string_literals;
    const std::string documents[] = {
        "\xBD\xF1\xCC\xEC\r\n\x94\x39\xFC\x36 \xFF",
        "\xE4\xBB\x8A\xE5\xA4\xA9 \xF0\x9F\x98\x80 \xF0\xA0\xAE\xB7\r\n",
        // A stray byte, a cut-off sequence and an encoded surrogate behind a mark.
        "\xEF\xBB\xBF\xE4\xBB\x8A \xFF \xE5\xA4 \xED\xA0\x80 \x80",
        "\xFF\xFE\xCA\x4E\x3D\xD8\x00\xDE\x00\xD8\r\0\n\0"s,
        "\xFE\xFF\x4E\xCA\xD8\x3D\xDE\x00"s,
    };
    for (const std::string& bytes : documents) {
        const NoteText note = noteText(bytes);
        EXPECT_EQ(noteBytes(note.text, note.encoding), bytes) << encodingName(note.encoding);
        EXPECT_EQ(encodingNamed(encodingName(note.encoding)), note.encoding);
    }
    EXPECT_EQ(encodingNamed(""), NoteEncoding::Gb18030) << "a note that was never opened";
}

// A save writes the text area's units in pieces as it encodes them; the
// document is the one noteBytes makes of the whole, wherever a piece ends:
// between the halves of a pair, after a lone half, amid stray bytes.
TEST(NoteText, EveryEncodingWritesTheSameDocumentInPieces) {
    constexpr std::size_t piece = std::size_t{1} << 18;
    const auto around = [&](std::u16string_view middle) {
        return std::u16string(piece - 1, u'\u65E5') + std::u16string(middle) + u"\r\n\r\n";
    };
    const std::u16string texts[] = {
        around(u"\U0001F600"),
        around(u"\xD800"),
        around(u"\xDC81" u"0\xDC81" u"0"),
        around(u"\xD800\U0001F600\xDFFF"),
        u"\u4ECA\u5929 \U0001F600\r\n",
        u"",
    };
    for (const NoteEncoding encoding : {NoteEncoding::Gb18030, NoteEncoding::Utf8, NoteEncoding::Utf8Mark,
                                        NoteEncoding::Utf16Little, NoteEncoding::Utf16Big}) {
        for (const std::u16string& units : texts) {
            std::string joined;
            EXPECT_TRUE(noteBytesInPieces(units, encoding, [&](std::string_view bytes) {
                joined += bytes;
                return true;
            }));
            EXPECT_TRUE(joined == noteBytes(gb18030::encode(units), encoding))
                << encodingName(encoding) << ", " << units.size() << " units";
        }
    }
}

TEST(NoteFilter, BecomesZeroSeparatedPairs) {
    using namespace std::string_literals;
    const std::pair<const char*, std::string> cases[] = {
        {"Notes|*.rjb|Text|*.txt|", "Notes\0*.rjb\0Text\0*.txt\0\0\0"s},
        {"Notes|*.rjb||", "Notes\0*.rjb\0\0"s},
        {"Notes|*.rjb \t\r\n", "Notes\0*.rjb\0\0"s},
        {"", ""},
        {"  ", ""},
    };
    for (const auto& [filter, bytes] : cases) EXPECT_EQ(dialogFilter(filter), bytes) << filter;
}

TEST(NoteFilter, FlagsFollowTheProperties) {
    DialogProperties properties;
    // No note's name goes into the system's lists of recent documents.
    const unsigned always = kOfnExplorer | kOfnEnableSizing | kOfnHideReadOnly | kOfnDontAddToRecent;
    EXPECT_EQ(fileDialogFlags(properties), always | kOfnFileMustExist | kOfnOverwritePrompt | kOfnPathMustExist);
    properties = {.createPrompt = true, .fileMustExist = false, .overwritePrompt = false, .pathMustExist = false,
                  .keepDirectory = true};
    EXPECT_EQ(fileDialogFlags(properties), always | kOfnCreatePrompt | kOfnNoChangeDir);
}

TEST_F(NoteTest, SaveWritesExactlyTheTextWithTheExtensionAndRemembersThePath) {
    const std::string note = "\xBD\xF1\xCC\xEC\r\nline two\r\n";  // 今天, CR LF, no final zero
    backend->type(text(), note);
    saveRjb(path("note"));
    EXPECT_EQ(fileBytes("\\note.RJB"), note);
    EXPECT_EQ(mainNotice(), ui::saved_rjb);
    EXPECT_FALSE(text().modified()) << "a saved note is no longer a change to ask about";

    ASSERT_EQ(backend->fileDialogs.size(), 1u);
    const FileDialogRequest& first = backend->fileDialogs[0];
    EXPECT_TRUE(first.save);
    // No question of the dialog's about an existing name: the program asks its own.
    EXPECT_EQ(first.flags, kOfnExplorer | kOfnEnableSizing | kOfnHideReadOnly | kOfnDontAddToRecent |
                               kOfnFileMustExist | kOfnPathMustExist);
    EXPECT_EQ(first.filter, dialogFilter(ui::note_filter));
    EXPECT_EQ(first.filterIndex, 1);
    // The first save of a run offers today's page in the notes folder.
    EXPECT_EQ(first.fileName, "2026-12-13");
    EXPECT_EQ(first.initialDirectory, dir.string() + Text(ui::notes_folder));

    // The txt save starts from the path confirmed last, with the rjb pair selected.
    text().setText("");
    backend->fileAnswers.push_back(path("empty.txt"));
    backend->click(main().超级按钮_关闭5);
    EXPECT_EQ(backend->fileDialogs[1].fileName, path("note"));
    EXPECT_EQ(backend->fileDialogs[1].filterIndex, 1);
    EXPECT_EQ(fileBytes("\\empty.txt"), "") << "an empty note is a file of 0 bytes";
    EXPECT_EQ(mainNotice(), ui::saved_txt);
    EXPECT_EQ(filesInRunDirectory(), (std::vector<std::string>{"empty.txt", "note.RJB"}));
}

TEST_F(NoteTest, TheDialogTypeIsClampedAndHelpShowsNothing) {
    Control& dialog = main().通用对话框1;
    dialog.dialog().type = static_cast<DialogType>(-3);
    EXPECT_EQ(showCommonDialog(dialog), 0);
    ASSERT_EQ(backend->fileDialogs.size(), 1u);
    EXPECT_FALSE(backend->fileDialogs[0].save) << "below 0 is the open dialog";
    dialog.dialog().type = static_cast<DialogType>(9);
    EXPECT_EQ(showCommonDialog(dialog), 0);
    EXPECT_EQ(backend->fileDialogs.size(), 1u);
    EXPECT_TRUE(backend->fontDialogs.empty());
}

TEST_F(NoteTest, ACancelledSaveWritesNothingAndSaysSo) {
    backend->type(text(), "kept");
    saveRjb(std::nullopt);
    EXPECT_EQ(mainNotice(), ui::save_cancelled);
    EXPECT_TRUE(filesInRunDirectory().empty());
    EXPECT_TRUE(text().modified());
    saveRjb(std::nullopt);
    EXPECT_EQ(backend->fileDialogs.back().fileName, "2026-12-13") << "still today's page after a cancel";
}

TEST_F(NoteTest, AnExistingNameIsReplacedOnlyAtYesAndNoGoesBackToTheDialog) {
    putFile("\\note.RJB", "old");
    putFile("\\typed.rjb", "old");
    backend->type(text(), "new");
    // "否" to "note": the dialog again, on the name typed, and "other" is saved.
    backend->answers = {kAnswerNo};
    backend->fileAnswers = {path("note"), path("other")};
    backend->click(main().超级按钮_关闭6);
    ASSERT_EQ(backend->boxes.size(), 1u);
    EXPECT_EQ(backend->boxes[0].text, ui::replace_question);
    EXPECT_EQ(backend->boxes[0].caption, ui::info_caption);
    EXPECT_EQ(backend->boxes[0].style & 0xF, kBoxYesNo);
    EXPECT_EQ(backend->boxes[0].style & kBoxDefaultSecond, kBoxDefaultSecond) << "Enter answers 否";
    EXPECT_EQ(backend->boxes[0].owner, &main());
    ASSERT_EQ(backend->fileDialogs.size(), 2u);
    EXPECT_EQ(backend->fileDialogs[1].fileName, path("note"));
    EXPECT_EQ(fileBytes("\\note.RJB"), "old");
    EXPECT_EQ(fileBytes("\\other.RJB"), "new");
    EXPECT_EQ(mainNotice(), ui::saved_rjb);

    // The note's own document is saved over without a question.
    backend->type(text(), "newer");
    saveRjb(path("other"));
    EXPECT_EQ(backend->boxes.size(), 1u);
    EXPECT_EQ(fileBytes("\\other.RJB"), "newer");

    // A name typed whole is the program's to ask about too; "否" and then a
    // cancel of the dialog saves nothing.
    backend->answers = {kAnswerNo};
    saveRjb(path("typed.rjb"));
    EXPECT_EQ(backend->boxes.size(), 2u);
    EXPECT_EQ(fileBytes("\\typed.rjb"), "old");
    EXPECT_EQ(mainNotice(), ui::save_cancelled);

    backend->answers = {kAnswerYes};
    saveRjb(path("note"));
    EXPECT_EQ(fileBytes("\\note.RJB"), "newer");
    EXPECT_EQ(mainNotice(), ui::saved_rjb);
}

struct FreeNameCase {
    std::vector<const char*> files;
    const char* proposed;
};

TEST(NoteNames, ANewNoteIsOfferedTheDaysFirstPageNoFileHasTaken) {
    const FreeNameCase cases[] = {
        {{}, "2026-12-13"},
        {{"2026-12-12.rjb", "2026-12-13 evening.txt", "2026-12-14.rjb"}, "2026-12-13"},
        {{"2026-12-13.RJB"}, "2026-12-13 (2)"},
        {{"2026-12-13.txt"}, "2026-12-13 (2)"},
        {{"2026-12-13.rje", "2026-12-13 (2).RJB"}, "2026-12-13 (3)"},
        {{"2026-12-13.RjB", "2026-12-13 (2).Txt", "2026-12-13 (3)"}, "2026-12-13 (4)"},  // any case, no extension
        {{"2026-12-13 (3).rjb"}, "2026-12-13"},
        {{"2026-12-13.rjb", "2026-12-13 (3).rjb"}, "2026-12-13 (2)"},
    };
    const auto dir = std::filesystem::temp_directory_path() / ("inkmoss-names-" + std::to_string(std::random_device()()));
    for (const FreeNameCase& c : cases) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const char* name : c.files) std::ofstream(dir / name) << "x";
        HeadlessBackend backend(dir);
        EXPECT_EQ(freeNoteName(backend, backend.runDirectory(), {2026, 12, 13}), c.proposed) << c.files.size();
    }
    std::filesystem::remove_all(dir);
}

TEST_F(NoteTest, EveryFailingFileCallLeavesTheOldFileAndNoStrayFile) {
    // Over two pieces of writing, so a short write in the middle is tried too.
    const std::string note = std::string(2'500'000, 'x') + "\r\nend";
    backend->type(text(), note);
    // The run's first save also asks where the diary lives; the saves
    // counted here are the later ones. Each finds "old bytes" where its
    // note was, as if written elsewhere, and is told to overwrite them.
    saveRjb(path("note.RJB"));
    putFile("\\note.RJB", "old bytes");
    backend->type(text(), note);
    backend->answers.push_back(kAnswerNo);
    backend->fileCalls = 0;
    saveRjb(path("note.RJB"));
    ASSERT_EQ(fileBytes("\\note.RJB"), note);
    const int calls = backend->fileCalls;
    EXPECT_EQ(calls, 15) << "the look for changes, create, ten writes, flush, close, move";
    backend->type(text(), note);

    for (int failing = 1; failing <= calls; ++failing) {
        putFile("\\note.RJB", "old bytes");
        backend->answers = {kAnswerNo};
        backend->fileCalls = 0;
        backend->failFileCall = failing;
        saveRjb(path("note.RJB"));
        EXPECT_EQ(fileBytes("\\note.RJB"), "old bytes") << "call " << failing;
        EXPECT_EQ(filesInRunDirectory(), std::vector<std::string>{"note.RJB"}) << "call " << failing;
        EXPECT_EQ(mainNotice(), ui::save_failed) << "call " << failing;
        EXPECT_EQ(text().text(), note);
        EXPECT_TRUE(text().modified());
    }
}

TEST_F(NoteTest, ASaveTakesOverTheTemporaryFileACrashLeftBehind) {
    putFile("\\note.RJB.inkmoss-new", "half a note");
    backend->type(text(), "whole");
    saveRjb(path("note.RJB"));
    EXPECT_EQ(filesInRunDirectory(), std::vector<std::string>{"note.RJB"});
    EXPECT_EQ(temporaryFor(path("note.RJB")), path("note.RJB.inkmoss-new"));
}

TEST_F(NoteTest, OpenReadsUpToTheFirstZeroByteFromTheNotesFolderAndSaysSo) {
    putFile("\\\xC8\xD5\xBC\xC7\\a.rjb", std::string("\xBD\xF1line\r\nnext\0hidden", 18));
    backend->fileAnswers.push_back(path("\xC8\xD5\xBC\xC7\\a.rjb"));
    backend->click(main().超级按钮_关闭2);
    EXPECT_EQ(text().text(), "\xBD\xF1line\r\nnext") << "bytes as they are, no decoding";
    EXPECT_EQ(main().编辑框2.text(), path("\xC8\xD5\xBC\xC7\\a.rjb"));
    EXPECT_EQ(mainNotice(), ui::loaded_up_to_zero) << "a cut document is not reported as loaded";
    ASSERT_EQ(backend->fileDialogs.size(), 1u);
    EXPECT_FALSE(backend->fileDialogs[0].save);
    EXPECT_EQ(backend->fileDialogs[0].initialDirectory, path("\xC8\xD5\xBC\xC7"));
    EXPECT_FALSE(text().modified());
    EXPECT_EQ(backend->waitCursors, 1) << "while the note is laid out";
    EXPECT_FALSE(backend->waitCursor);

    // The save dialog starts in the notes folder from now on, at the opened path.
    saveRjb(std::nullopt);
    EXPECT_EQ(backend->fileDialogs[1].initialDirectory, path("\xC8\xD5\xBC\xC7"));
    EXPECT_EQ(backend->fileDialogs[1].fileName, path("\xC8\xD5\xBC\xC7\\a.rjb"));
    EXPECT_FALSE(std::filesystem::exists(dir / "\xC8\xD5\xBC\xC7" / "a.rjb.RJB"));
}

TEST_F(NoteTest, ADocumentIsSavedInTheEncodingItWasOpenedInAndANewNoteInTheDiarys) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string document;
        std::string saved;  // after "!" is typed at the end
    };
    // "今天 😀", then "今天 😀!".
    const Case cases[] = {
        {"utf8.txt", "\xE4\xBB\x8A\xE5\xA4\xA9 \xF0\x9F\x98\x80", "\xE4\xBB\x8A\xE5\xA4\xA9 \xF0\x9F\x98\x80!"},
        {"utf8mark.txt", "\xEF\xBB\xBF\xE4\xBB\x8A\xE5\xA4\xA9 \xF0\x9F\x98\x80",
         "\xEF\xBB\xBF\xE4\xBB\x8A\xE5\xA4\xA9 \xF0\x9F\x98\x80!"},
        {"utf16.txt", "\xFF\xFE\xCA\x4E\x29\x59 \0\x3D\xD8\x00\xDE"s, "\xFF\xFE\xCA\x4E\x29\x59 \0\x3D\xD8\x00\xDE!\0"s},
        {"utf16be.txt", "\xFE\xFF\x4E\xCA\x59\x29\0 \xD8\x3D\xDE\x00"s, "\xFE\xFF\x4E\xCA\x59\x29\0 \xD8\x3D\xDE\x00\0!"s},
        {"gbk.txt", "\xBD\xF1\xCC\xEC \x94\x39\xFC\x36", "\xBD\xF1\xCC\xEC \x94\x39\xFC\x36!"},
    };
    for (const Case& c : cases) {
        putFile("\\" + std::string(c.name), c.document);
        backend->fileAnswers.push_back(path(c.name));
        backend->click(main().超级按钮_关闭2);
        EXPECT_EQ(text().text(), "\xBD\xF1\xCC\xEC \x94\x39\xFC\x36") << c.name;
        backend->type(text(), text().text() + "!");
        saveRjb(path(c.name));
        EXPECT_EQ(fileBytes("\\" + std::string(c.name) + ".RJB"), c.saved) << c.name;
        // Saved under the name itself too: the encoding stays with the note.
        backend->fileAnswers.push_back(path(std::string(c.name) + ".RJB"));
        backend->click(main().超级按钮_关闭5);
        EXPECT_EQ(fileBytes("\\" + std::string(c.name) + ".RJB.TXT"), c.saved) << c.name;
    }

    // A cleared note is a new one, in the diary's encoding.
    backend->click(main().超级按钮_关闭3);
    backend->type(text(), "\xBD\xF1");
    saveRjb(path("new"));
    EXPECT_EQ(fileBytes("\\new.RJB"), "\xBD\xF1");
}

TEST_F(NoteTest, AnOpenThatFailsOrIsCancelledKeepsTheNote) {
    backend->type(text(), "my note");
    backend->click(main().超级按钮_关闭2);
    EXPECT_EQ(mainNotice(), ui::load_cancelled);
    EXPECT_EQ(text().text(), "my note");
    EXPECT_EQ(backend->waitCursors, 0) << "nothing to lay out";

    // Removed between the dialog and the read, and then one the system cannot read.
    backend->fileAnswers.push_back(path("gone.rjb"));
    backend->click(main().超级按钮_关闭2);
    EXPECT_EQ(mainNotice(), ui::load_failed);
    EXPECT_EQ(text().text(), "my note");

    putFile("\\locked.rjb", "other");
    backend->fileAnswers.push_back(path("locked.rjb"));
    backend->fileCalls = 0;
    backend->failFileCall = 2;  // the first asks where the diary lives, for the dialog
    backend->click(main().超级按钮_关闭2);
    EXPECT_EQ(mainNotice(), ui::load_failed);
    EXPECT_EQ(text().text(), "my note");
    EXPECT_TRUE(text().modified());
    EXPECT_EQ(main().编辑框2.text(), "") << "still a new note, not the document that failed";
}

TEST_F(NoteTest, ClearEmptiesTheNoteWithoutAQuestionAndCanBeUndone) {
    backend->type(text(), "first draft");
    backend->click(main().超级按钮_关闭3);
    EXPECT_EQ(text().text(), "");
    EXPECT_EQ(mainNotice(), ui::cleared);
    EXPECT_TRUE(backend->boxes.empty());
    EXPECT_FALSE(text().modified());
    backend->undo(text());
    EXPECT_EQ(text().text(), "first draft");
    EXPECT_TRUE(text().modified()) << "the note came back: it must not be lost without a question";
}

TEST_F(NoteTest, ControlSAndControlOActLikeTheirButtons) {
    backend->type(text(), "quick");
    EXPECT_TRUE(backend->pressShortcut(main(), 'S'));
    ASSERT_EQ(backend->fileDialogs.size(), 1u);
    EXPECT_TRUE(backend->fileDialogs[0].save);
    EXPECT_EQ(mainNotice(), ui::save_cancelled);
    EXPECT_TRUE(backend->pressShortcut(main(), 'O'));
    ASSERT_EQ(backend->fileDialogs.size(), 2u);
    EXPECT_FALSE(backend->fileDialogs[1].save);
    EXPECT_FALSE(backend->pressShortcut(main(), 'Q'));
}

TEST_F(NoteTest, TheCloseQuestionIsModalAndAskedOnceAlsoBeforeExit) {
    backend->type(text(), "unsaved");
    // Meanwhile the user presses Esc again and asks the tray for its menu.
    backend->whileModal = [&] {
        backend->pressEscape(main());
        backend->menuChoice = trayItem(ui::menu_exit);
        main().onTray(TrayEvent::Menu);
    };
    backend->answers = {kAnswerNo};
    backend->pressEscape(main());
    ASSERT_EQ(backend->boxes.size(), 1u);
    EXPECT_EQ(backend->boxes[0].owner, &main());
    EXPECT_TRUE(backend->peerOf(main()).menus.empty()) << "no menu while the question is open";
    EXPECT_TRUE(main().loaded());

    // 退出 asks too; No keeps the program.
    backend->menuChoice = trayItem(ui::menu_exit);
    backend->answers = {kAnswerNo};
    main().onTray(TrayEvent::Menu);
    EXPECT_EQ(backend->boxes.size(), 2u);
    EXPECT_EQ(backend->boxes[1].text, ui::unsaved_question);
    EXPECT_TRUE(main().loaded());

    backend->menuChoice = trayItem(ui::menu_exit);
    backend->answers = {kAnswerYes};
    main().onTray(TrayEvent::Menu);
    EXPECT_TRUE(backend->quitPosted);
    EXPECT_FALSE(main().loaded());
}

TEST_F(NoteTest, ExitAfterASaveAsksNothing) {
    backend->type(text(), "saved");
    saveRjb(path("saved"));
    backend->menuChoice = trayItem(ui::menu_exit);
    main().onTray(TrayEvent::Menu);
    EXPECT_TRUE(backend->quitPosted);
    EXPECT_TRUE(backend->boxes.empty());
}

TEST_F(NoteTest, ANoteOfManyMegabytesKeepsEveryByte) {
    std::string note;
    for (int line = 0; note.size() < 3'000'000; ++line) note += "\xC8\xD5\xBC\xC7 " + std::to_string(line) + "\r\n";
    putFile("\\big.txt", note);
    backend->fileAnswers.push_back(path("big.txt"));
    backend->click(main().超级按钮_关闭2);
    saveRjb(path("copy"));
    EXPECT_EQ(fileBytes("\\copy.RJB"), note);
}

}  // namespace
}  // namespace inkmoss
