// Every character on every Windows: what the user sees and what reaches the
// disk, whatever the system's code page (the suite runs under 936 and 1252).
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/files.h"
#include "app/looks.h"
#include "editor/main_window.h"
#include "documents/note_documents.h"
#include "platform/win32/control_peers.h"
#include "platform/win32/system_text.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

// Reads the text through the wide API, so no code page stands between the window and the test. The
// buffer has one unit more than the length for the terminating zero, and is then cut to the count
// GetWindowTextW returns, so no trailing zero is left.
std::wstring shownText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Helpers over the fixture's `dir` and backend: each path is built under `dir`, and files are read
// and written through the backend the program itself uses.
class UnicodeWin32 : public MainWindowProgram {
protected:
    Text path(std::string_view name) const { return dir + "\\" + Text(name); }
    std::string bytesAt(const Text& path) const { return backend->readFile(path).bytes; }
    void put(const Text& path, std::string_view bytes) const { ASSERT_TRUE(replaceFile(*backend, path, bytes)); }
    // The document at `path` in the text area, as "+" puts it there: whether
    // it was cut at a zero character; nothing when it cannot be read.
    std::optional<bool> load(const Text& path) {
        // readNote decodes the file; `note->cut` is true when a zero character ended the text
        // early.
        const std::optional<NoteText> note = readNote(*backend, path);
        if (!note) return std::nullopt;
        main().编辑框1.setTextUndoably(note->text);
        // Kept so a later storeNote can write the text back in the form it was read in, which the
        // byte-for-byte round trip needs.
        encoding = note->encoding;
        return note->cut;
    }

    // Gb18030 until a document has been loaded.
    NoteEncoding encoding = NoteEncoding::Gb18030;  // the last document's

    // Puts UTF-16 units on the clipboard and sends WM_PASTE to the text area, so the characters
    // arrive as the edit control takes a user's paste, with no code page conversion on the way.
    void paste(std::wstring_view units) {
        ASSERT_TRUE(OpenClipboard(handle(main())));
        EmptyClipboard();
        // One unit more than the text, for the zero that ends CF_UNICODETEXT.
        const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (units.size() + 1) * sizeof(wchar_t));
        auto* into = static_cast<wchar_t*>(GlobalLock(memory));
        std::copy(units.begin(), units.end(), into);
        into[units.size()] = L'\0';
        GlobalUnlock(memory);
        // The clipboard owns the memory from here on, so it is not freed.
        SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
        SendMessageW(text(), WM_PASTE, 0, 0);
    }
};

// Each expected text is compared as UTF-16, so anything lost through a narrow conversion under 936
// or 1252 shows as a mismatch.
TEST_F(UnicodeWin32, TheInterfaceShowsItsChineseTexts) {
    openMain();
    EXPECT_EQ(shownText(handle(main())), L"Inkmoss1.0 Quillbreeze");
    EXPECT_EQ(shownText(child(main().超级按钮_关闭8)), L"关闭音乐");
    EXPECT_EQ(shownText(child(main().超级按钮_关闭5)), L"≡Txt");
    SendMessageW(child(main().超级按钮_关闭3), BM_CLICK, 0, 0);
    EXPECT_EQ(shownText(child(main().超级按钮_关闭9)), L"已清空");
}

TEST_F(UnicodeWin32, AFaceTheSystemLacksIsReplacedByOneWithChineseCharacters) {
    // The notice's face is no system font; on any Windows its stand-in must
    // draw "已清空", not boxes.
    const HDC dc = GetDC(nullptr);
    const FontHandle font = backend->gdi().font(looks::kNotice.font, Scale::system());
    const HGDIOBJ previous = SelectObject(dc, font.get());
    EXPECT_EQ(GetTextCharset(dc), GB2312_CHARSET);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
}

// Whether the font has a glyph of its own for every character of the text,
// without any font linking standing in.
bool drawsEveryCharacter(HFONT font, const std::wstring& text) {
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    // With GGI_MARK_NONEXISTING_GLYPHS a missing character comes back as 0xFFFF instead of the
    // default glyph; only the selected font is consulted, so font linking cannot hide a gap.
    GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    // Empty text counts as fully drawn.
    return std::find(glyphs.begin(), glyphs.end(), 0xFFFF) == glyphs.end();
}

TEST_F(UnicodeWin32, EveryChineseTextOfTheWindowsIsDrawnInAFaceThatHasItsCharacters) {
    openMain();
    // Loading these windows gives their controls peers and fonts to check.
    ASSERT_TRUE(program->load(program->lock()));
    ASSERT_TRUE(program->load(program->about()));
    ASSERT_TRUE(program->load(program->skin()));
    // Gives the notice a Chinese text, so its font is checked too.
    main().超级按钮_关闭9.setText(ui::cleared);
    int checked = 0;
    for (const Window* window : {static_cast<const Window*>(&program->lock()), static_cast<const Window*>(&main()),
                                 static_cast<const Window*>(&program->about()), static_cast<const Window*>(&program->skin())})
        for (const Control* control : window->controls()) {
            const Kind kind = control->design().kind;
            const std::wstring shown = wide(control->text());
            // Edit boxes and browsers hold the user's content, not the interface's; controls whose
            // text is only ASCII or line breaks have nothing Chinese to check.
            if (kind == Kind::EditBox || kind == Kind::WebBrowser ||
                std::all_of(shown.begin(), shown.end(), [](wchar_t c) { return c < 0x80 || c == L'\r' || c == L'\n'; }))
                continue;
            // Line breaks have no glyph and would read as missing.
            std::wstring characters;
            std::copy_if(shown.begin(), shown.end(), std::back_inserter(characters),
                         [](wchar_t c) { return c != L'\r' && c != L'\n'; });
            const auto* peer = static_cast<const Win32ControlPeer*>(control->peer());
            EXPECT_TRUE(drawsEveryCharacter(peer->font(), characters))
                << window->design().name << "." << control->design().name;
            ++checked;
        }
    // More than 15 controls must be checked, so the skip rule cannot leave the test empty.
    EXPECT_GT(checked, 15);
}

TEST_F(UnicodeWin32, ALatinFaceGivesWayToOneWithChineseGlyphsForChineseTextOnly) {
    // A face the test prefix has without a single Chinese character, asked
    // for in the Western script, as the user may choose a note's font.
    const Font latin{.face = "DejaVu Sans", .height = 16, .charset = 0};
    const FontHandle forLatin = backend->gdi().font(latin, Scale::system());
    // The same request with Glyphs::Chinese must give a face that has Chinese glyphs, while the
    // plain one keeps the chosen Latin face for Latin text.
    const FontHandle forChinese = backend->gdi().font(latin, Scale::system(), Glyphs::Chinese);
    EXPECT_FALSE(drawsEveryCharacter(forLatin.get(), L"已清空")) << "the face itself has none";
    EXPECT_TRUE(drawsEveryCharacter(forChinese.get(), L"已清空"));
    EXPECT_TRUE(drawsEveryCharacter(forLatin.get(), L"Inkmoss"));
}

struct Document {
    const char* name;
    std::string bytes;
    std::wstring shown;
};

TEST_F(UnicodeWin32, NotesOpenAsTheirCharactersAndSaveBackByteForByte) {
    openMain();
    const Document documents[] = {
        // 今天 😀 𠮷 한국어 ₿: GBK's two bytes and GB18030's four.
        {"every script",
         "\xBD\xF1\xCC\xEC \x94\x39\xFC\x36 \x95\x34\xB2\x35 \x83\x36\x84\x33\x82\x37\xF4\x30\x83\x32\xEB\x35 "
         "\x81\x36\xB5\x30\r\n",
         L"今天 😀 𠮷 한국어 ₿\r\n"},
        {"code page 936's euro sign", "price \x80 5", L"price € 5"},
        {"stray and cut-off bytes", "\xFF" "a\x81 b\x84\x31", L"\xDCFF" L"a\xDC81 b\xDC84" L"1"},
        {"UTF-8 without a mark", "\xE4\xBB\x8A\xE5\xA4\xA9 \xF0\x9F\x98\x80", L"今天 😀"},
        {"UTF-8 with a mark and a stray byte", "\xEF\xBB\xBF\xE4\xBB\x8A \xFF", L"今 \xDCFF"},
        {"UTF-16", std::string("\xFF\xFE\xCA\x4E\x29\x59\x3D\xD8\x00\xDE", 10), L"今天😀"},
    };
    // Each document must open uncut, show exactly `shown`, and save in its own encoding to the
    // same bytes; stray bytes therefore have to live in the text as the U+DCxx units listed and go
    // back out as the byte they came from.
    for (const Document& d : documents) {
        put(path("in.rjb"), d.bytes);
        EXPECT_EQ(load(path("in.rjb")), false) << d.name;
        EXPECT_EQ(shownText(text()), d.shown) << d.name;
        ASSERT_TRUE(storeNote(*backend, path("out.rjb"), main().编辑框1, encoding)) << d.name;
        EXPECT_EQ(bytesAt(path("out.rjb")), d.bytes) << d.name;
    }
}

TEST_F(UnicodeWin32, AUtf16DocumentOpensAsItsTextAndACutOneSaysSo) {
    using namespace std::string_literals;
    openMain();
    put(path("utf16.txt"), "\xFF\xFE\xCA\x4E\x29\x59\x3D\xD8\x00\xDE"s);
    EXPECT_EQ(load(path("utf16.txt")), false);
    EXPECT_EQ(shownText(text()), L"今天😀");

    // The `s` literal keeps the zero inside the string, so the file really holds it.
    put(path("cut.txt"), "before\0after"s);
    // Only the text before the zero is shown, and load reports the cut.
    EXPECT_EQ(load(path("cut.txt")), true);
    EXPECT_EQ(shownText(text()), L"before");
}

TEST_F(UnicodeWin32, PastedEmojiAreSavedInTheirFourByteForm) {
    openMain();
    paste(L"日记 😀𠮷");
    // The emoji arrive from the clipboard as surrogate pairs; each pair must be written as one
    // four-byte sequence.
    ASSERT_TRUE(storeNote(*backend, path("pasted.rjb"), main().编辑框1, NoteEncoding::Gb18030));
    EXPECT_EQ(bytesAt(path("pasted.rjb")), "\xC8\xD5\xBC\xC7 \x94\x39\xFC\x36\x95\x34\xB2\x35");
}

TEST_F(UnicodeWin32, FoldersAndFilesOfAnyLengthAndScript) {
    // Hangul and an emoji in every folder name, and well past MAX_PATH.
    Text folder = dir;
    // Folder levels are added one at a time until the wide path passes 300 units, beyond
    // MAX_PATH's 260.
    while (wide(folder).size() < 300) {
        folder += "\\\x83\x36\x84\x33\x94\x39\xFC\x36 folder";
        ASSERT_TRUE(backend->makeDirectory(folder)) << wide(folder).size();
    }
    const Text note = folder + "\\\xC8\xD5\xBC\xC7.rjb";
    ASSERT_GT(wide(note).size(), 300u);
    EXPECT_TRUE(replaceFile(*backend, note, "first"));
    EXPECT_TRUE(replaceFile(*backend, note, "second")) << "replaces an existing file";
    EXPECT_EQ(backend->readFile(note).bytes, "second");
    EXPECT_TRUE(backend->fileExists(note));
    // After a replace, no temporary file is left beside the note.
    EXPECT_FALSE(backend->fileExists(temporaryFor(note)));
    EXPECT_TRUE(backend->removeFile(note));
    EXPECT_EQ(backend->readFile(note).state, FileRead::State::Missing);
    // The fixture's clean-up cannot reach this deep.
    for (; folder.size() > dir.size(); folder.resize(folder.rfind('\\')))
        ASSERT_TRUE(RemoveDirectoryW(filePath(folder).c_str()));
}

}  // namespace
}  // namespace inkmoss
