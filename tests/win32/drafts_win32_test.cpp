// The draft on the real platform: the edit box's change reports, the worker
// that writes, the session's end and the machine's sleep, real files.
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/files.h"
#include "app/ui_texts.h"
#include "editor/main_window.h"
#include "platform/win32/system_text.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

class DraftsWin32 : public MainWindowProgram {
protected:
    Text path(std::string_view tail) const {
        Text full = dir;
        return full.append(tail);
    }
    std::optional<std::string> draft() const { return unsealed(fileBytes(path(ui::draft_file))); }
    bool noticeShows(std::string_view text) const {
        return IsWindowVisible(child(main().超级按钮_关闭9)) && main().超级按钮_关闭9.text() == text;
    }
    // Handles messages until the draft holds `bytes`, for at most `ms`.
    bool draftBecomes(const std::string& bytes, DWORD ms = 6000) {
        return pumpUntil([&] { return draft() == bytes; }, ms);
    }
};

TEST_F(DraftsWin32, TypingReachesTheDraftAndTheProgramsOwnWritesDoNot) {
    openMain();
    main().编辑框1.setText("written by the program");
    main().编辑框1.setTextUndoably("and undoably");
    EXPECT_FALSE(pumpUntil([&] { return draft().has_value(); }, 3000)) << "no change of the user's: no draft";

    type(main().编辑框1, L"今天😀");
    const ULONGLONG typed = GetTickCount64();
    ASSERT_TRUE(draftBecomes("and undoably\xBD\xF1\xCC\xEC\x94\x39\xFC\x36"));
    EXPECT_GE(GetTickCount64() - typed, 1900u) << "the draft waits for a pause in the typing";
    EXPECT_FALSE(std::filesystem::exists(hostPath(temporaryFor(path(ui::draft_file)))));
}

struct SessionCase {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer;
};

TEST_F(DraftsWin32, TheSessionsEndFindsTheDraftOnDiskBeforeItsAnswer) {
    openMain();
    const SessionCase cases[] = {
        {"log-off asked", WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, TRUE},
        {"log-off", WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, 0},
        {"shutdown asked", WM_QUERYENDSESSION, 0, 0, TRUE},
        {"sleep", WM_POWERBROADCAST, PBT_APMSUSPEND, 0, TRUE},
    };
    for (const SessionCase& c : cases) {
        type(main().编辑框1, L"今天下雨了 ");
        const Text shown = main().编辑框1.text();
        ASSERT_NE(draft(), shown) << c.what << ": two seconds have not passed";
        EXPECT_EQ(SendMessageW(window(), c.message, c.wParam, c.lParam), c.answer) << c.what;
        EXPECT_EQ(draft(), shown) << c.what;
    }
    // A cancelled end, and a power report other than sleep, keep nothing.
    type(main().编辑框1, L"more");
    SendMessageW(window(), WM_ENDSESSION, FALSE, 0);
    SendMessageW(window(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    EXPECT_NE(draft(), main().编辑框1.text());
}

TEST_F(DraftsWin32, EscAndYesSetTheDraftAside) {
    openMain();
    type(main().编辑框1, L"草稿");
    ASSERT_TRUE(draftBecomes("\xB2\xDD\xB8\xE5"));
    type(main().编辑框1, L" newer");
    WhenShown question(L"#32770", [](HWND box) { PostMessageW(box, WM_COMMAND, IDYES, 0); });
    SendMessageW(window(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(question.seen());
    EXPECT_FALSE(main().loaded());
    EXPECT_EQ(unsealed(fileBytes(path(ui::draft_old_file))), "\xB2\xDD\xB8\xE5 newer");
    EXPECT_EQ(draft(), std::nullopt);
}

TEST_F(DraftsWin32, ADraftTheSystemRefusesIsReportedOnce) {
    // Wine, run as root, writes into any folder; a read-only draft is what
    // it refuses to replace, as Windows does.
    openMain();
    makeFolder(path(ui::settings_folder));
    ASSERT_TRUE(replaceFile(*backend, path(ui::draft_file), "someone's"));
    ASSERT_TRUE(SetFileAttributesW(wide(path(ui::draft_file)).c_str(), FILE_ATTRIBUTE_READONLY));

    type(main().编辑框1, L"one");
    EXPECT_TRUE(pumpUntil([&] { return noticeShows(ui::draft_failed); }, 6000));
    EXPECT_TRUE(pumpUntil([&] { return !IsWindowVisible(child(main().超级按钮_关闭9)); }, 4000));
    type(main().编辑框1, L" two");
    EXPECT_FALSE(pumpUntil([&] { return noticeShows(ui::draft_failed); }, 4000)) << "once per run";
    EXPECT_EQ(fileBytes(path(ui::draft_file)), "someone's");
    EXPECT_FALSE(std::filesystem::exists(hostPath(temporaryFor(path(ui::draft_file)))));
    SetFileAttributesW(wide(path(ui::draft_file)).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(DraftsWin32, TheEndWaitsForTheWriteUnderWay) {
    openMain();
    // Megabytes, so the write is still under way when the end comes.
    std::wstring note;
    while (note.size() < 1'000'000) note += L"今天下雨了，明天见 😀\r\n";
    main().编辑框1.setText(narrow(note));
    type(main().编辑框1, L"!");
    const Text shown = main().编辑框1.text();
    SendMessageW(child(main().超级按钮_关闭1), BM_CLICK, 0, 0);
    EXPECT_THROW(program->end(), ProgramEnded);
    EXPECT_EQ(draft(), shown);
}

}  // namespace
}  // namespace inkmoss
