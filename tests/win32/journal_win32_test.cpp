// The journal window on the real platform: Ctrl+F and the tray open it with
// the search box focused, the system's list view counts what the search
// finds, Enter and a click on a day go through the program's own message
// loop, and the first save dialog holds today's date.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/ui_texts.h"
#include "journal/journal_index.h"
#include "journal/journal_window.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

using namespace std::string_literals;

class JournalWin32 : public MainWindowProgram {
protected:
    JournalWindow& journal() const { return program->journal(); }
    HWND list() const { return child(journal().列表框1); }
    HWND calendar() const { return child(journal().月历1); }
    Text notes() const { return dir + Text(ui::notes_folder); }

    void putNotes() {
        makeFolder(notes());
        makeFolder(notes() + "\\2026");
        writeFile(notes() + "\\2026-12-13.rjb", "\xBD\xF1\xCC\xEC walked in the Park\r\nline two");  // 今天
        writeFile(notes() + "\\2026-12-12.rjb", "reading all day");
        writeFile(notes() + "\\2026\\2026-11-02.txt", "\xEF\xBB\xBF" "park bench, UTF-8");
        writeFile(notes() + "\\2026-12-10.txt", "\xFF\xFE" "P\0A\0R\0K\0"s);
    }
    // Keys as the keyboard delivers them, through the program's message loop.
    void loop() {
        PostQuitMessage(0);
        backend->messageLoop();
    }
    void ctrl(char letter, HWND to) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        PostMessageW(to, WM_KEYDOWN, static_cast<WPARAM>(letter), 1);
        loop();
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }
    void press(UINT key, HWND to) {
        PostMessageW(to, WM_KEYDOWN, key, 1);
        PostMessageW(to, WM_KEYUP, key, 0xC0000001);
        loop();
    }
    // The index is built on a worker: the notes are listed, then read, and
    // each step reaches the list through the message loop.
    bool listedSoon(int count) const {
        return pumpUntil([&] { return journal::allRead(journal().index()) && listed() == count; }, 10000);
    }
    int listed() const { return static_cast<int>(SendMessageW(list(), LVM_GETITEMCOUNT, 0, 0)); }
    Text cell(int row, int column) const {
        wchar_t text[256] = {};
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = static_cast<int>(std::size(text));
        SendMessageW(list(), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        return narrow(text);
    }
    // Clicks the calendar where it shows `day`, as the mouse would.
    bool clickDay(Date day) {
        RECT area{};
        GetClientRect(calendar(), &area);
        for (int y = 0; y < area.bottom; y += 3)
            for (int x = 0; x < area.right; x += 3) {
                MCHITTESTINFO hit{};
                hit.cbSize = sizeof(hit);
                hit.pt = {x, y};
                SendMessageW(calendar(), MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
                if ((hit.uHit & MCHT_CALENDARDATE) != MCHT_CALENDARDATE || hit.st.wYear != day.year ||
                    hit.st.wMonth != day.month || hit.st.wDay != day.day)
                    continue;
                PostMessageW(calendar(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
                PostMessageW(calendar(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
                loop();
                return true;
            }
        return false;
    }
};

TEST_F(JournalWin32, ControlFOpensTheJournalWithTheSearchBoxFocusedAndEscClosesIt) {
    putNotes();
    openMain();
    ctrl('F', text());
    ASSERT_TRUE(journal().loaded());
    EXPECT_TRUE(IsWindowVisible(handle(journal())));
    EXPECT_EQ(windowText(handle(journal())), ui::journal_title);
    EXPECT_EQ(GetFocus(), child(journal().编辑框1));
    EXPECT_TRUE(hasClass(list(), WC_LISTVIEWW));
    EXPECT_TRUE(hasClass(calendar(), MONTHCAL_CLASSW));
    EXPECT_TRUE(GetWindowLongW(calendar(), GWL_STYLE) & MCS_DAYSTATE);
    ASSERT_TRUE(listedSoon(4));
    // Newest first, the month shown once over its rows.
    EXPECT_EQ(cell(0, 0), "2026\xC4\xEA" "12\xD4\xC2");  // 2026年12月
    EXPECT_EQ(cell(0, 1), "2026-12-13");
    EXPECT_EQ(cell(0, 2), "\xBD\xF1\xCC\xEC walked in the Park");
    EXPECT_EQ(cell(0, 3), "24");
    EXPECT_EQ(cell(1, 0), "");
    EXPECT_EQ(cell(3, 0), "2026\xC4\xEA" "11\xD4\xC2");

    // Tab walks from the box to the buttons, the list and the calendar.
    press(VK_TAB, GetFocus());
    press(VK_TAB, GetFocus());
    press(VK_TAB, GetFocus());
    EXPECT_EQ(GetFocus(), list());
    // Ctrl+F in the journal itself takes the focus back to the box.
    ctrl('F', list());
    EXPECT_EQ(GetFocus(), child(journal().编辑框1));

    press(VK_ESCAPE, GetFocus());
    pump();
    EXPECT_FALSE(journal().loaded());
    EXPECT_TRUE(main().loaded());
}

// Encrypted with the system's own AES-GCM, opened on the index's worker.
TEST_F(JournalWin32, AnEncryptedNoteShowsItsFirstLineAndIsFoundByItsWords) {
    putNotes();
    openMain();
    writeFile(notes() + "\\2026-12-14.rje", *program->vault().seal("sealed secret\r\nonly mine"));
    ctrl('F', text());
    ASSERT_TRUE(journal().loaded());
    ASSERT_TRUE(listedSoon(5));
    EXPECT_EQ(cell(0, 1), "2026-12-14");
    EXPECT_EQ(cell(0, 2), "sealed secret");
    type(journal().编辑框1, L"mine");
    EXPECT_EQ(listed(), 1);
}

TEST_F(JournalWin32, TypingListsExactlyTheNotesThatHoldTheWordAndEnterOpensTheFirst) {
    putNotes();
    openMain();
    ctrl('F', text());
    ASSERT_TRUE(journal().loaded());
    ASSERT_TRUE(listedSoon(4));
    type(journal().编辑框1, L"PARK");
    EXPECT_EQ(listed(), 3);  // in GB18030, UTF-8 and UTF-16, any case
    EXPECT_EQ(cell(2, 2), "park bench, UTF-8");
    type(journal().编辑框1, L" bench");
    EXPECT_EQ(listed(), 1);
    type(journal().编辑框1, L"x");
    EXPECT_EQ(listed(), 0);
    type(journal().编辑框1, L"\b\b\b\b\b\b\b");
    EXPECT_EQ(listed(), 3);

    press(VK_RETURN, child(journal().编辑框1));
    EXPECT_EQ(main().编辑框1.text(), "\xBD\xF1\xCC\xEC walked in the Park\r\nline two");
    EXPECT_EQ(main().编辑框2.text(), notes() + "\\2026-12-13.rjb");
    EXPECT_EQ(main().超级按钮_关闭9.text(), ui::loaded);
    EXPECT_EQ(SendMessageW(text(), EM_GETMODIFY, 0, 0), 0);
    EXPECT_EQ(GetForegroundWindow(), window());

    // Arrows in the list, then Enter: the chosen row.
    SetForegroundWindow(handle(journal()));
    SetFocus(list());
    press(VK_DOWN, list());
    press(VK_DOWN, list());
    EXPECT_EQ(journal().列表框1.selectedRow(), 1);
    press(VK_RETURN, list());
    EXPECT_EQ(main().编辑框1.text(), "PARK");
}

TEST_F(JournalWin32, AClickOnADayListsThatDaysNotesOnly) {
    putNotes();
    openMain();
    ctrl('F', text());
    ASSERT_TRUE(journal().loaded());
    ASSERT_TRUE(listedSoon(4));
    SYSTEMTIME month{};
    month.wYear = 2026, month.wMonth = 12, month.wDay = 1;
    SendMessageW(calendar(), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&month));
    ASSERT_TRUE(clickDay({2026, 12, 12}));
    EXPECT_EQ(listed(), 1);
    EXPECT_EQ(cell(0, 1), "2026-12-12");
    EXPECT_TRUE(IsWindowVisible(child(journal().标签1)));
    SendMessageW(child(journal().超级按钮1), BM_CLICK, 0, 0);
    EXPECT_EQ(listed(), 4);
}

TEST_F(JournalWin32, TheTrayMenuOpensTheJournal) {
    openMain();
    WhenShown menu(L"#32768", [](HWND popup) {
        for (int down = 0; down <= trayItem(ui::menu_journal); ++down) PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
    });
    SendMessageW(window(), kTrayMessage, kTrayIconId, WM_RBUTTONUP);
    ASSERT_TRUE(menu.seen());
    EXPECT_TRUE(journal().loaded());
    EXPECT_TRUE(IsWindowVisible(handle(journal())));
}

TEST_F(JournalWin32, TheFirstSaveDialogHoldsTodaysDate) {
    openMain();
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t today[16];
    swprintf(today, 16, L"%04d-%02d-%02d", now.wYear, now.wMonth, now.wDay);
    std::wstring shown;
    WhenShown dialog(L"#32770", [&](HWND box) {
        wchar_t name[MAX_PATH] = {};
        GetWindowTextW(GetFocus(), name, MAX_PATH);
        shown = name;
        PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageW(child(main().超级按钮_关闭6), BM_CLICK, 0, 0);
    pump();
    ASSERT_TRUE(dialog.seen());
    EXPECT_EQ(shown, today);
}

}  // namespace
}  // namespace inkmoss
