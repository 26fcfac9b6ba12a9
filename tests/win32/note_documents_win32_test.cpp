// Notes on the real platform: the system's file and font dialogs driven from
// the keyboard, the exact bytes on disk, long notes, and the file layer's
// failures with real files.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/files.h"
#include "platform/win32/cng_crypto.h"
#include "vault/vault.h"
#include "app/font_record.h"
#include "app/program.h"
#include "app/ui_texts.h"
#include "editor/main_window.h"
#include "platform/win32/painting.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

// Keys for the control that has the focus in a dialog of this thread.
void typeIntoFocus(std::wstring_view text) {
    const HWND focus = GetFocus();
    for (wchar_t c : text) PostMessageW(focus, WM_CHAR, c, 1);
}

void pressKey(UINT key) {
    PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
    PostMessageW(GetFocus(), WM_KEYUP, key, 0xC0000001);
}

// What follows a path's last backslash.
Text lastPart(const Text& path) { return path.substr(path.find_last_of('\\') + 1); }

class NotesWin32 : public MainWindowProgram {
protected:
    std::string notice() const { return IsWindowVisible(child(main().超级按钮_关闭9)) ? main().超级按钮_关闭9.text() : ""; }

    // Presses a tool button; the file dialog it shows gets `path` typed into
    // its name field and Enter, or Esc when `path` is empty. Whether a
    // dialog came, and whether the main window was disabled meanwhile.
    struct Shown {
        bool seen = false;
        bool ownerDisabled = false;
    };
    Shown pressWithDialog(const Control& button, const Text& path) {
        Shown shown;
        WhenShown dialog(L"#32770", [&](HWND) {
            shown.ownerDisabled = !IsWindowEnabled(window());
            if (path.empty()) {
                pressKey(VK_ESCAPE);
                return;
            }
            typeIntoFocus(wide(path));
            pressKey(VK_RETURN);
        });
        SendMessageW(child(button), BM_CLICK, 0, 0);
        pump();
        shown.seen = dialog.seen();
        return shown;
    }
};

TEST_F(NotesWin32, SaveWritesTheTypedTextAsGbkWithCrLfAndNothingElse) {
    openMain();
    type(main().编辑框1, L"今天\r晴");
    const Text path = dir + "\\first";
    const Shown shown = pressWithDialog(main().超级按钮_关闭6, path);
    ASSERT_TRUE(shown.seen);
    EXPECT_TRUE(shown.ownerDisabled) << "the dialog is modal to the main window";
    EXPECT_EQ(fileBytes(path + ".RJB"), "\xBD\xF1\xCC\xEC\r\n\xC7\xE7");
    EXPECT_EQ(notice(), ui::saved_rjb);
    EXPECT_EQ(SendMessageW(text(), EM_GETMODIFY, 0, 0), 0) << "saved: no question at Esc";
    EXPECT_FALSE(std::filesystem::exists(hostPath(dir + "\\first.RJB.inkmoss-new")));

    // Esc cancels the next one: nothing written, and it says so.
    type(main().编辑框1, L"more");
    ASSERT_TRUE(pressWithDialog(main().超级按钮_关闭5, "").seen);
    EXPECT_EQ(notice(), ui::save_cancelled);
    EXPECT_FALSE(std::filesystem::exists(hostPath(dir + "\\first.TXT")));
}

// The dialog itself no longer asks: the program's question comes with "否"
// as its default, and "否" shows the dialog again.
TEST_F(NotesWin32, AnExistingNameIsAskedAboutWithNoAsTheDefaultAndNoGoesBackToTheDialog) {
    writeFile(dir + "\\kept.RJB", "old");
    openMain();
    type(main().编辑框1, L"new");
    int shown = 0;
    int questionDefault = 0;
    std::vector<Text> questionTexts;
    bool secondIsTheDialog = false;
    WhenShown windows(
        L"#32770",
        [&](HWND box) {
            switch (++shown) {
            case 1:
                typeIntoFocus(wide(dir + "\\kept"));
                pressKey(VK_RETURN);
                break;
            case 2:
                // The button Enter presses holds the focus.
                questionDefault = GetDlgCtrlID(GetFocus());
                questionTexts = textsOf(box);
                pressKey(VK_RETURN);
                break;
            default:
                secondIsTheDialog = GetDlgItem(box, IDNO) == nullptr;
                PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
            }
        },
        3);
    SendMessageW(child(main().超级按钮_关闭6), BM_CLICK, 0, 0);
    pump();
    ASSERT_EQ(shown, 3);
    EXPECT_EQ(questionDefault, IDNO);
    EXPECT_NE(std::ranges::find(questionTexts, Text(ui::replace_question)), questionTexts.end());
    EXPECT_TRUE(secondIsTheDialog);
    EXPECT_EQ(fileBytes(dir + "\\kept.RJB"), "old");
    EXPECT_EQ(notice(), ui::save_cancelled);
    EXPECT_EQ(SendMessageW(text(), EM_GETMODIFY, 0, 0), 1) << "still unsaved";
}

TEST_F(NotesWin32, OpenStartsInTheNotesFolderAndStopsAtTheFirstZeroByte) {
    const Text notes = dir + std::string(ui::notes_folder);
    makeFolder(notes);
    const Text path = notes + "\\\xC8\xD5\xBC\xC7.rjb";  // 日记.rjb
    writeFile(path, std::string("line\r\n\xC8\xD5\0after", 13));
    openMain();
    // Only the name: the dialog finds it where it started.
    WhenShown dialog(L"#32770", [&](HWND) {
        typeIntoFocus(L"日记.rjb");
        pressKey(VK_RETURN);
    });
    SendMessageW(child(main().超级按钮_关闭2), BM_CLICK, 0, 0);
    pump();
    ASSERT_TRUE(dialog.seen());
    EXPECT_EQ(main().编辑框1.text(), "line\r\n\xC8\xD5");
    EXPECT_EQ(main().编辑框2.text(), path);
    EXPECT_EQ(notice(), ui::loaded_up_to_zero) << "a cut document is not reported as loaded";
    EXPECT_EQ(SendMessageW(text(), EM_GETMODIFY, 0, 0), 0);
}

TEST_F(NotesWin32, AMegabyteNoteIsPastedTypedSavedAndOpenedWhole) {
    openMain();
    std::wstring note;
    for (int line = 0; note.size() < 1'100'000; ++line) note += L"第" + std::to_wstring(line) + L"行 diary text\r\n";
    ASSERT_TRUE(OpenClipboard(window()));
    EmptyClipboard();
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (note.size() + 1) * sizeof(wchar_t));
    std::copy_n(note.c_str(), note.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    SendMessageW(text(), WM_PASTE, 0, 0);
    type(main().编辑框1, L"末");
    const Text expected = main().编辑框1.text();
    ASSERT_EQ(wide(expected), note + L"末") << "nothing was cut at a length limit";

    ASSERT_TRUE(pressWithDialog(main().超级按钮_关闭5, dir + "\\big").seen);
    EXPECT_EQ(fileBytes(dir + "\\big.TXT"), expected);

    SendMessageW(child(main().超级按钮_关闭3), BM_CLICK, 0, 0);
    ASSERT_EQ(main().编辑框1.text(), "");
    ASSERT_TRUE(pressWithDialog(main().超级按钮_关闭2, dir + "\\big.TXT").seen);
    EXPECT_EQ(main().编辑框1.text(), expected);
    EXPECT_EQ(notice(), ui::loaded);
    ASSERT_TRUE(pressWithDialog(main().超级按钮_关闭6, dir + "\\again").seen);
    EXPECT_EQ(fileBytes(dir + "\\again.RJB"), expected);
}

TEST_F(NotesWin32, ANotepadNoteOpensAsItsTextAndIsSavedBackInItsOwnEncoding) {
    struct Case {
        const char* name;
        std::string document;
        std::string saved;  // after "!" is typed at the end
    };
    using namespace std::string_literals;
    // "今天 😀" as Notepad saves it, then with "!" after it.
    const Case cases[] = {
        {"utf8.txt", "\xE4\xBB\x8A\xE5\xA4\xA9 \xF0\x9F\x98\x80", "\xE4\xBB\x8A\xE5\xA4\xA9 \xF0\x9F\x98\x80!"},
        {"mark.txt", "\xEF\xBB\xBF\xE4\xBB\x8A\xE5\xA4\xA9 \xF0\x9F\x98\x80",
         "\xEF\xBB\xBF\xE4\xBB\x8A\xE5\xA4\xA9 \xF0\x9F\x98\x80!"},
        {"utf16.txt", "\xFF\xFE\xCA\x4E\x29\x59 \0\x3D\xD8\x00\xDE"s, "\xFF\xFE\xCA\x4E\x29\x59 \0\x3D\xD8\x00\xDE!\0"s},
    };
    openMain();
    for (const Case& c : cases) {
        writeFile(dir + "\\" + c.name, c.document);
        ASSERT_TRUE(pressWithDialog(main().超级按钮_关闭2, dir + "\\" + c.name).seen) << c.name;
        std::wstring shown(16, L'\0');
        shown.resize(static_cast<std::size_t>(GetWindowTextW(text(), shown.data(), static_cast<int>(shown.size()))));
        EXPECT_EQ(shown, L"今天 😀") << c.name;
        SendMessageW(text(), EM_SETSEL, shown.size(), shown.size());
        type(main().编辑框1, L"!");
        ASSERT_TRUE(pressWithDialog(main().超级按钮_关闭5, dir + "\\" + c.name + ".again").seen) << c.name;
        EXPECT_EQ(fileBytes(dir + "\\" + c.name + ".again.TXT"), c.saved) << c.name;
    }
}

// A megabyte laid out in a new font takes Wine seconds; the notice that says
// so shows its full two seconds once the layout is done.
TEST_F(NotesWin32, TheFontCommandsNoticeIsSeenForTwoSecondsAfterALongLayout) {
    openMain();
    std::wstring note;
    while (note.size() < 300'000) note += L"今天下雨了，明天见 diary text\r\n";
    main().编辑框1.setText(narrow(note));
    main().通用对话框1.dialog().fontName = "SimSun";
    main().通用对话框1.dialog().fontSize = 20;
    WhenShown confirm(L"#32770", [](HWND) { pressKey(VK_RETURN); });
    const ULONGLONG pressed = GetTickCount64();
    SendMessageW(child(main().超级按钮_关闭4), BM_CLICK, 0, 0);
    const ULONGLONG ended = GetTickCount64();
    ASSERT_TRUE(confirm.seen());
    ASSERT_EQ(notice(), ui::font_defined);
    ASSERT_TRUE(pumpUntil([&] { return notice().empty(); }, 10'000));
    const ULONGLONG hidden = GetTickCount64();
    EXPECT_GE(hidden - ended, 1900u) << "the command took " << ended - pressed << " ms";
    EXPECT_LE(hidden - ended, 3500u);
}

// The file's permissions in the system's own notation.
std::wstring permissionsOf(const Text& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(wide(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return L"unreadable";
    LPWSTR text = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text,
                                                         nullptr);
    std::wstring permissions = text ? text : L"";
    LocalFree(text);
    LocalFree(descriptor);
    return permissions;
}

DWORD givePermissions(const Text& path, const wchar_t* notation) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(notation, SDDL_REVISION_1, &descriptor, nullptr))
        return GetLastError();
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL list = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted);
    const DWORD given = SetNamedSecurityInfoW(const_cast<LPWSTR>(wide(path).c_str()), SE_FILE_OBJECT,
                                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                              nullptr, list, nullptr);
    LocalFree(descriptor);
    return given;
}

// A save replaces the note's bytes, not the note: what the user or another
// program gave the file stays with it.
TEST_F(NotesWin32, ASaveKeepsTheFilesAttributesPermissionsAndOtherNames) {
    const Text note = dir + "\\kept.rjb";
    const Text otherName = "\xC1\xED\xD2\xBB\xB8\xF6\xC3\xFB\xD7\xD6.rjb";  // 另一个名字, as the program spells it
    const Text other = dir + "\\" + otherName;
    writeFile(note, "old");
    ASSERT_TRUE(SetFileAttributesW(wide(note).c_str(), FILE_ATTRIBUTE_HIDDEN));
    // Everyone may change this note, which a new file in the folder would
    // not allow.
    ASSERT_EQ(givePermissions(note, L"D:P(A;;FA;;;WD)"), ERROR_SUCCESS);
    const std::wstring permissions = permissionsOf(note);
    ASSERT_TRUE(replaceFile(*backend, note, "new"));
    EXPECT_EQ(fileBytes(note), "new");
    EXPECT_NE(GetFileAttributesW(wide(note).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u) << "still hidden";
    EXPECT_EQ(permissionsOf(note), permissions);

    ASSERT_TRUE(CreateHardLinkW(wide(other).c_str(), wide(note).c_str(), nullptr)) << GetLastError();
    ASSERT_TRUE(replaceFile(*backend, note, "newer"));
    EXPECT_EQ(fileBytes(note), "newer");
    EXPECT_EQ(fileBytes(other), "newer") << "one file under two names";
    const HANDLE file = CreateFileW(wide(note).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    ASSERT_TRUE(GetFileInformationByHandle(file, &information));
    CloseHandle(file);
    EXPECT_EQ(information.nNumberOfLinks, 2u);
    // Shorter than before: nothing of the longer old bytes is left at the end.
    ASSERT_TRUE(replaceFile(*backend, note, "n"));
    EXPECT_EQ(fileBytes(other), "n");
    std::vector<Text> names = namesIn(dir);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<Text>{"kept.rjb", otherName}))
        << "no temporary file and no copy of the old bytes left";
}

// The draft's own files are the draft's: a save onto one of them, under any
// spelling, is refused, and the note and the draft both stay. A name that
// merely begins like one of them is a note like any other, and the draft's
// later writes leave it alone.
TEST_F(NotesWin32, ASaveOntoOneOfTheDraftsOwnFilesIsRefusedAndNothingIsLost) {
    const Text settings = dir + Text(ui::settings_folder);
    const Text draft = dir + Text(ui::draft_file);
    const Text draftName = draft.substr(settings.size() + 1);
    const struct {
        Text name;   // typed in the dialog, in the draft's folder
        Text saved;  // empty when the save is refused
    } cases[] = {
        {draftName, ""},
        {lastPart(Text(ui::draft_old_file)), ""},
        {lastPart(Text(ui::plain_draft_file)), ""},
        {draftName.substr(0, draftName.size() - 3) + "RJE", ""},
        {lastPart(temporaryFor(draft)), temporaryFor(draft) + ".RJB"},
        {draftName + ".lock", draft + ".lock.RJB"},
    };
    openMain();
    // Wine's dialog takes no name in a folder of its Unix drive, where the
    // folder has its second spelling; the refusal rests on the two
    // spellings being found one file, which the system is asked here.
    const Text otherSpelling = secondSpelling(settings);
    ASSERT_FALSE(otherSpelling.empty());
    type(main().编辑框1, L"words");
    ASSERT_TRUE(pumpUntil([&] { return fileBytes(draft).has_value(); }, 6000));
    EXPECT_TRUE(backend->sameFile(otherSpelling + "\\" + draftName, draft)) << "one file";
    EXPECT_TRUE(backend->sameFile(otherSpelling, settings)) << "one folder";
    EXPECT_FALSE(backend->sameFile(otherSpelling + "\\" + draftName, settings));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        type(main().编辑框1, L" words" + std::to_wstring(i));
        const Text words = main().编辑框1.text();
        ASSERT_TRUE(pumpUntil([&] { return unsealed(fileBytes(draft)) == words; }, 6000));
        // Wine's dialog asks whether to replace a file that exists; the user says yes.
        WhenShown dialogs(
            L"#32770",
            [&](HWND box) {
                if (GetDlgItem(box, IDYES)) return (void)PostMessageW(box, WM_COMMAND, IDYES, 0);
                typeIntoFocus(wide(settings + "\\" + c.name));
                pressKey(VK_RETURN);
            },
            2);
        SendMessageW(child(main().超级按钮_关闭6), BM_CLICK, 0, 0);
        pump();
        ASSERT_TRUE(dialogs.seen());
        if (c.saved.empty()) {
            EXPECT_EQ(notice(), ui::save_failed);
            EXPECT_NE(SendMessageW(text(), EM_GETMODIFY, 0, 0), 0) << "unsaved: Esc still asks";
            EXPECT_EQ(unsealed(fileBytes(draft)), words) << "the draft is as it was";
        } else {
            EXPECT_EQ(notice(), ui::saved_rjb);
            EXPECT_EQ(fileBytes(c.saved), words);
        }
    }
    // The draft goes on; every saved note stays as it was saved.
    type(main().编辑框1, L" more");
    const Text words = main().编辑框1.text();
    ASSERT_TRUE(pumpUntil([&] { return unsealed(fileBytes(draft)) == words; }, 6000));
    for (const auto& c : cases) {
        if (c.saved.empty()) continue;
        EXPECT_TRUE(fileBytes(c.saved).has_value()) << c.saved;
    }
}

TEST_F(NotesWin32, ClearCanBeUndoneWithControlZ) {
    openMain();
    type(main().编辑框1, L"draft");
    SendMessageW(child(main().超级按钮_关闭3), BM_CLICK, 0, 0);
    EXPECT_EQ(main().编辑框1.text(), "");
    EXPECT_EQ(notice(), ui::cleared);
    EXPECT_EQ(SendMessageW(text(), EM_GETMODIFY, 0, 0), 0);
    type(main().编辑框1, L"\x1A");  // Ctrl+Z as the keyboard delivers it
    EXPECT_EQ(main().编辑框1.text(), "draft");
    EXPECT_NE(SendMessageW(text(), EM_GETMODIFY, 0, 0), 0) << "the restored note counts as a change";
}

TEST_F(NotesWin32, AnOpenOverChangedTextSetsItAsideAndControlZBringsItBack) {
    writeFile(dir + "\\other.rjb", "other");
    openMain();
    type(main().编辑框1, L"mine");
    ASSERT_TRUE(pressWithDialog(main().超级按钮_关闭2, dir + "\\other.rjb").seen);
    EXPECT_EQ(main().编辑框1.text(), "other");
    EXPECT_EQ(SendMessageW(text(), EM_GETMODIFY, 0, 0), 0) << "an opened document is no change";
    EXPECT_EQ(unsealed(fileBytes(dir + Text(ui::draft_old_file))), "mine");
    type(main().编辑框1, L"\x1A");  // Ctrl+Z as the keyboard delivers it
    EXPECT_EQ(main().编辑框1.text(), "mine");
    EXPECT_NE(SendMessageW(text(), EM_GETMODIFY, 0, 0), 0) << "the note is back: Esc asks again";
    EXPECT_TRUE(pumpUntil([&] { return unsealed(fileBytes(dir + Text(ui::draft_file))) == "mine"; }, 6000))
        << "and it is kept again";
}

TEST_F(NotesWin32, AfterASaveTheNextStartOffersNothing) {
    openMain();
    type(main().编辑框1, L"kept");
    const Text draft = dir + Text(ui::draft_file);
    ASSERT_TRUE(pumpUntil([&] { return fileBytes(draft).has_value(); }, 6000));
    ASSERT_TRUE(pressWithDialog(main().超级按钮_关闭6, dir + "\\kept").seen);
    EXPECT_EQ(fileBytes(draft), std::nullopt);

    // The next run, from the same folder; the window class goes with the
    // backend, so the old one goes first.
    program.reset();
    backend.reset();
    backend = std::make_unique<OfflineBackend>(dir);
    backend->endHook = [](int code) { throw ProgramEnded{code}; };
    program = std::make_unique<Inkmoss>(*backend, kCheapCost);
    WhenShown question(L"#32770", [](HWND box) { PostMessageW(box, WM_COMMAND, IDNO, 0); });
    openMain();
    EXPECT_FALSE(question.seen());
    EXPECT_EQ(main().编辑框1.text(), "");
}

TEST_F(NotesWin32, ControlSSavesThroughTheMessageLoop) {
    openMain();
    type(main().编辑框1, L"quick");
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    WhenShown dialog(L"#32770", [&](HWND) {
        typeIntoFocus(wide(dir + "\\quick"));
        pressKey(VK_RETURN);
        PostQuitMessage(0);
    });
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(99); });
    PostMessageW(text(), WM_KEYDOWN, 'S', 1);
    const int code = backend->messageLoop();
    KillTimer(nullptr, watchdog);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(dialog.seen());
    EXPECT_EQ(fileBytes(dir + "\\quick.RJB"), "quick");
    EXPECT_EQ(main().编辑框1.text(), "quick") << "the S did not reach the note";
}

// The family an edit box's font is drawn with, as its outline names it: the
// name of a selected face is still the one asked for.
std::wstring drawnFamily(HWND edit) {
    const HDC dc = GetDC(edit);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    std::vector<unsigned char> metrics(GetOutlineTextMetricsW(dc, 0, nullptr));
    auto* outline = reinterpret_cast<OUTLINETEXTMETRICW*>(metrics.data());
    std::wstring family;
    if (!metrics.empty() && GetOutlineTextMetricsW(dc, static_cast<UINT>(metrics.size()), outline))
        family = reinterpret_cast<const wchar_t*>(metrics.data() + reinterpret_cast<std::uintptr_t>(outline->otmpFamilyName));
    SelectObject(dc, previous);
    ReleaseDC(edit, dc);
    return family;
}

TEST_F(NotesWin32, TheFontDialogOpensOnTheNotesFontOkKeepsItForTheWholeTextAndACancelChangesNothing) {
    openMain();
    type(main().编辑框1, L"WWWWWWWW");
    DialogProperties& properties = main().通用对话框1.dialog();
    {
        Program::Command command(*program);
        // A face the test prefix has (scripts/wine-env.sh maps it to the Chinese font).
        setFontName(main().编辑框1, "SimSun");
        setFontMember(main().编辑框1, FontMember::Size, 16);
        setFontMember(main().编辑框1, FontMember::Bold, 1);
        Look look = main().编辑框1.look();
        look.text = 0x0000FF;
        main().编辑框1.setLook(look);
    }
    const std::wstring face = drawnFamily(text());

    bool disabled = false;
    WhenShown confirm(L"#32770", [&](HWND) {
        disabled = !IsWindowEnabled(window());
        pressKey(VK_RETURN);
    });
    SendMessageW(child(main().超级按钮_关闭4), BM_CLICK, 0, 0);
    pump();
    ASSERT_TRUE(confirm.seen());
    EXPECT_TRUE(disabled);
    EXPECT_EQ(notice(), ui::font_defined);
    LOGFONTW shown{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(text(), WM_GETFONT, 0, 0)), sizeof(shown), &shown);
    const HDC screen = GetDC(nullptr);
    const int perInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(drawnFamily(text()), face);
    EXPECT_EQ(shown.lfHeight, -MulDiv(16, perInch, 72));
    EXPECT_EQ(shown.lfWeight, 700);
    EXPECT_EQ(main().编辑框1.look().text, 0x0000FFu);

    const Snapshot painted(window());
    const Rect area = main().编辑框1.place();
    int red = 0;
    for (int y = area.top; y < area.top + 40; ++y)
        for (int x = area.left; x < area.left + 300; ++x) red += painted.at(x, y) == 0x0000FF;
    EXPECT_GT(red, 50) << "the text is drawn in the chosen colour";

    WhenShown cancel(L"#32770", [](HWND) { pressKey(VK_ESCAPE); });
    SendMessageW(child(main().超级按钮_关闭4), BM_CLICK, 0, 0);
    pump();
    ASSERT_TRUE(cancel.seen());
    LOGFONTW after{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(text(), WM_GETFONT, 0, 0)), sizeof(after), &after);
    EXPECT_STREQ(after.lfFaceName, shown.lfFaceName);
    EXPECT_EQ(after.lfHeight, shown.lfHeight);
    EXPECT_EQ(properties.fontSize, 16);
    EXPECT_EQ(notice(), ui::font_defined);
}

// T, then Enter at once on the dialog: what the note shows stays as it was,
// from the first use on, and a Latin face keeps its Western script.
TEST_F(NotesWin32, TheFontDialogConfirmedUnchangedLeavesTheNoteAsItIs) {
    openMain();
    type(main().编辑框1, L"Wj 今天");
    const auto confirmAtOnce = [&] {
        WhenShown confirm(L"#32770", [](HWND) { pressKey(VK_RETURN); });
        SendMessageW(child(main().超级按钮_关闭4), BM_CLICK, 0, 0);
        pump();
        ASSERT_TRUE(confirm.seen());
    };
    const auto shownFont = [&] {
        LOGFONTW shown{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(text(), WM_GETFONT, 0, 0)), sizeof(shown), &shown);
        return shown;
    };
    const auto pixels = [&] {
        const Snapshot painted(window());
        const Rect area = main().编辑框1.place();
        std::vector<COLORREF> row;
        for (int y = area.top; y < area.top + 30; ++y)
            for (int x = area.left + 4; x < area.left + 200; ++x) row.push_back(painted.at(x, y));
        return row;
    };

    // The caret blinks in the note; the focus waits elsewhere.
    SetFocus(child(main().超级按钮_关闭2));
    const LOGFONTW first = shownFont();
    const std::wstring firstFace = drawnFamily(text());
    const std::vector<COLORREF> firstPixels = pixels();
    confirmAtOnce();
    EXPECT_EQ(drawnFamily(text()), firstFace) << "the default GUI font the note starts with";
    EXPECT_EQ(shownFont().lfHeight, first.lfHeight);
    EXPECT_EQ(shownFont().lfItalic, first.lfItalic);
    EXPECT_EQ(shownFont().lfCharSet, first.lfCharSet);
    EXPECT_TRUE(pixels() == firstPixels) << "drawn the same";

    {
        Program::Command command(*program);
        // A Latin face the test prefix has.
        setFontName(main().编辑框1, "DejaVu Sans");
        setFontMember(main().编辑框1, FontMember::Charset, ANSI_CHARSET);
        setFontMember(main().编辑框1, FontMember::Size, 12);
    }
    ASSERT_EQ(drawnFamily(text()), L"DejaVu Sans");
    const std::vector<COLORREF> latinPixels = pixels();
    confirmAtOnce();
    EXPECT_EQ(shownFont().lfCharSet, ANSI_CHARSET) << "the Western script stays";
    EXPECT_EQ(drawnFamily(text()), L"DejaVu Sans") << "so the Latin face is no Chinese one";
    EXPECT_TRUE(pixels() == latinPixels);
}

TEST_F(NotesWin32, TheCloseQuestionIsOwnedByTheMainWindowAndNeverAskedTwice) {
    openMain();
    type(main().编辑框1, L"unsaved");
    int boxes = 0;
    HWND owner = nullptr;
    WhenShown box(L"#32770", [&](HWND shown) {
        owner = GetWindow(shown, GW_OWNER);
        // A second close request meanwhile, as the taskbar's "close" sends it.
        SendMessageW(window(), WM_CLOSE, 0, 0);
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND hwnd, LPARAM count) -> BOOL {
                if (IsWindowVisible(hwnd) && hasClass(hwnd, L"#32770")) ++*reinterpret_cast<int*>(count);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&boxes));
        PostMessageW(shown, WM_COMMAND, IDNO, 0);
    });
    SendMessageW(window(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(box.seen());
    EXPECT_EQ(owner, window());
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(main().loaded());
    EXPECT_EQ(main().编辑框1.text(), "unsaved");
}

// The file layer with real files: whatever fails, the old file stays as it
// was and no temporary file is left beside it.
class FileLayerWin32 : public InProcessProgram {};

TEST_F(FileLayerWin32, AFailedReplaceKeepsTheOldFile) {
    const Text target = dir + "\\note.RJB";
    writeFile(target, "old");

    SetFileAttributesW(wide(target).c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(replaceFile(*backend, target, "new")) << "read-only";
    SetFileAttributesW(wide(target).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(fileBytes(target), "old");

    {
        const HANDLE locked = CreateFileW(wide(target).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(locked, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(replaceFile(*backend, target, "new")) << "held open by another program";
        EXPECT_FALSE(backend->readFile(target).ok());
        EXPECT_EQ(backend->readFile(target).state, FileRead::State::Unreadable);
        CloseHandle(locked);
    }
    EXPECT_EQ(fileBytes(target), "old");
    EXPECT_FALSE(replaceFile(*backend, dir + "\\missing\\note.RJB", "new")) << "no such folder";
    EXPECT_FALSE(replaceFile(*backend, dir + "\\" + std::string(300, 'n'), "new")) << "name too long";

    EXPECT_EQ(namesIn(dir), std::vector<Text>{"note.RJB"});

    EXPECT_TRUE(replaceFile(*backend, target, std::string_view("new\0", 4)));
    EXPECT_EQ(fileBytes(target), std::string("new\0", 4));
}

TEST_F(FileLayerWin32, ReadingTellsMissingFromUnreadable) {
    EXPECT_EQ(backend->readFile(dir + "\\none.ini").state, FileRead::State::Missing);
    EXPECT_EQ(backend->readFile(dir + "\\none\\none.ini").state, FileRead::State::Missing);
    makeFolder(dir + "\\folder.ini");
    EXPECT_EQ(backend->readFile(dir + "\\folder.ini").state, FileRead::State::Unreadable);
}

TEST_F(NotesWin32, AnEncryptedNoteIsSavedClearedAndOpenedAndAChangedByteIsRefused) {
    openMain();
    type(main().编辑框1, L"今天😀");
    const Text shown = main().编辑框1.text();
    // A name that ends in .rje asks for the encrypted kind.
    ASSERT_TRUE(pressWithDialog(main().超级按钮_关闭6, dir + "\\secret.rje").seen);
    const std::optional<std::string> bytes = fileBytes(dir + "\\secret.rje");
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(Vault::isSealed(*bytes));
    EXPECT_EQ(bytes->find("\xBD\xF1\xCC\xEC"), std::string::npos) << "no word of it in plain text";
    EXPECT_EQ(unsealed(bytes), shown);
    EXPECT_EQ(notice(), ui::saved_rje);

    SendMessageW(child(main().超级按钮_关闭3), BM_CLICK, 0, 0);
    ASSERT_EQ(main().编辑框1.text(), "");
    ASSERT_TRUE(pressWithDialog(main().超级按钮_关闭2, dir + "\\secret.rje").seen);
    EXPECT_EQ(main().编辑框1.text(), shown);
    EXPECT_EQ(notice(), ui::loaded);

    std::string changed = *bytes;
    changed.back() = static_cast<char>(changed.back() ^ 0x01);  // the tag
    writeFile(dir + "\\secret.rje", changed);
    type(main().编辑框1, L"!");
    const Text before = main().编辑框1.text();
    ASSERT_TRUE(pressWithDialog(main().超级按钮_关闭2, dir + "\\secret.rje").seen);
    EXPECT_EQ(notice(), ui::wrong_or_damaged);
    EXPECT_EQ(main().编辑框1.text(), before) << "the text area keeps its text";
    EXPECT_EQ(fileBytes(dir + "\\secret.rje"), changed) << "and the file is left as it is";
}

// A note written under another password may carry a block that asks for
// seconds of derivation: the derivation runs on a worker, the main window
// answers another thread meanwhile, and the note's text arrives after it.
TEST_F(NotesWin32, ANoteOfAnotherPasswordIsDerivedWhileTheWindowAnswers) {
    // About two seconds of derivation under Wine on an idle machine.
    constexpr Vault::Cost kHeavy{256 * 1024, 3};
    const Text words = narrow(L"那边写的");
    {
        Vault elsewhere(backend->crypto(), kHeavy);
        elsewhere.adopt(Vault::create(backend->crypto(), "elsewhere", kHeavy)->key);
        writeFile(dir + "\\elsewhere.rje", *elsewhere.seal(words));
    }
    openMain();
    const HWND answering = window();
    std::atomic<bool> passwordGiven = false;
    std::atomic<bool> arrived = false;
    std::atomic<bool> watched = false;
    std::atomic<ULONGLONG> given = 0;
    std::atomic<int> answered = 0;
    // When each send went unanswered, in milliseconds after the password.
    std::vector<ULONGLONG> unanswered;
    std::jthread watcher([&](std::stop_token stop) {
        while (!passwordGiven && !stop.stop_requested()) Sleep(5);
        while (!arrived && !stop.stop_requested()) {
            DWORD_PTR result = 0;
            const ULONGLONG sent = GetTickCount64();
            if (SendMessageTimeoutW(answering, WM_NULL, 0, 0, SMTO_NORMAL, 500, &result))
                ++answered;
            else
                unanswered.push_back(sent - given);
            Sleep(20);
        }
        watched = true;
    });
    ULONGLONG tookMs = 0;
    {
        int box = 0;
        WhenShown dialogs(
            L"#32770",
            [&](HWND) {
                typeIntoFocus(++box == 1 ? wide(dir + "\\elsewhere.rje") : L"elsewhere");
                pressKey(VK_RETURN);
                if (box == 2) {
                    given = GetTickCount64();
                    passwordGiven = true;
                }
            },
            2);
        SendMessageW(child(main().超级按钮_关闭2), BM_CLICK, 0, 0);
        ASSERT_TRUE(pumpUntil([&] { return main().编辑框1.text() == words; }, 60000));
        tookMs = GetTickCount64() - given;
    }
    // The send under way when the text came in is answered too.
    arrived = true;
    EXPECT_TRUE(pumpUntil([&] { return watched.load(); }, 5000));
    watcher.request_stop();
    watcher.join();
    std::printf("derivation of the planted block: %llu ms; the window answered %d times meanwhile\n",
                tookMs, answered.load());
    EXPECT_EQ(unanswered, std::vector<ULONGLONG>{}) << "the window stopped answering during the derivation";
    EXPECT_GE(answered, 3);
    EXPECT_EQ(notice(), ui::loaded);
    EXPECT_EQ(main().编辑框2.text(), dir + "\\elsewhere.rje");
}

TEST_F(NotesWin32, ThePasswordBoxAsksWithItsPromptHidesWhatIsTypedAndCancelGivesNothing) {
    openMain();
    std::vector<Text> asked;
    bool hidden = false;
    {
        WhenShown box(L"#32770", [&](HWND found) {
            asked = textsOf(found);
            hidden = SendMessageW(GetFocus(), EM_GETPASSWORDCHAR, 0, 0) != 0;
            typeIntoFocus(L"别处 other");
            pressKey(VK_RETURN);
        });
        EXPECT_EQ(main().askPassword(ui::note_password, ui::info_caption), "\xB1\xF0\xB4\xA6 other");
        EXPECT_TRUE(box.seen());
    }
    EXPECT_NE(std::find(asked.begin(), asked.end(), Text(ui::note_password)), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), Text(ui::info_caption)), asked.end());
    EXPECT_TRUE(hidden) << "the typed password shows as dots";

    WhenShown cancelled(L"#32770", [](HWND) { pressKey(VK_ESCAPE); });
    EXPECT_EQ(main().askPassword(ui::note_password, ui::info_caption), std::nullopt);
}

}  // namespace
}  // namespace inkmoss
