// The journal window on the real platform: Ctrl+F and the tray open it with
// the search box focused, the system's list view counts what the search
// finds, Enter and a click on a day go through the program's own message
// loop, and the first save dialog holds today's date.
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <string>
#include <vector>

#include "app/ui_texts.h"
#include "journal/journal_index.h"
#include "journal/journal_rows.h"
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

    // Tab walks from the box along the top row's buttons ("全部", "导出",
    // "全部加密", "合并", "导入", the encryption of imports, "日记位置") to
    // the list and the calendar.
    for (int tab = 0; tab < 3; ++tab) press(VK_TAB, GetFocus());
    EXPECT_EQ(GetFocus(), child(journal().sealAllButton));
    for (int tab = 0; tab < 4; ++tab) press(VK_TAB, GetFocus());
    EXPECT_EQ(GetFocus(), child(journal().diaryFolderButton));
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

// A keystroke's rows redraw only where they differ from what the list
// shows: the same rows again paint nothing.
TEST_F(JournalWin32, NewRowsRedrawOnlyTheRowsThatDiffer) {
    putNotes();
    openMain();
    ctrl('F', text());
    ASSERT_TRUE(journal().loaded());
    ASSERT_TRUE(listedSoon(4));
    UpdateWindow(list());
    std::vector<ListRow> rows = journal().列表框1.rows();
    journal().列表框1.setRows(rows);
    RECT dirty{};
    EXPECT_FALSE(GetUpdateRect(list(), &dirty, FALSE)) << "the same rows";

    rows[2].cells[1] = "another title";
    journal().列表框1.setRows(rows);
    RECT third{};
    third.left = LVIR_BOUNDS;
    SendMessageW(list(), LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
    ASSERT_TRUE(GetUpdateRect(list(), &dirty, FALSE));
    EXPECT_GE(dirty.top, third.top);
    EXPECT_LE(dirty.bottom, third.bottom);
    UpdateWindow(list());
    EXPECT_EQ(cell(2, 2), "another title");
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

// Ctrl+S, then Enter in the save dialog, as a user saves without looking.
bool saveWithEnter(Win32Backend& backend, HWND note) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    WhenShown dialog(L"#32770", [&](HWND) {
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
        PostMessageW(GetFocus(), WM_KEYUP, VK_RETURN, 0xC0000001);
        PostQuitMessage(0);
    });
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(99); });
    PostMessageW(note, WM_KEYDOWN, 'S', 1);
    const int code = backend.messageLoop();
    KillTimer(nullptr, watchdog);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    return code == 0 && dialog.seen();
}

TEST_F(JournalWin32, TwoNewNotesSavedWithControlSAndEnterAreTwoPagesOfTheDay) {
    makeFolder(notes());
    openMain();
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char today[16];
    snprintf(today, sizeof(today), "%04d-%02d-%02d", now.wYear, now.wMonth, now.wDay);
    type(main().编辑框1, L"morning");
    ASSERT_TRUE(saveWithEnter(*backend, text()));
    SendMessageW(child(main().超级按钮_关闭3), BM_CLICK, 0, 0);  // "-": a new note
    type(main().编辑框1, L"evening");
    ASSERT_TRUE(saveWithEnter(*backend, text()));
    EXPECT_EQ(fileBytes(notes() + "\\" + today + ".RJB"), "morning");
    EXPECT_EQ(fileBytes(notes() + "\\" + today + " (2).RJB"), "evening");

    ctrl('F', text());
    ASSERT_TRUE(journal().loaded());
    ASSERT_TRUE(listedSoon(2));
    EXPECT_EQ(cell(0, 1), today);
    EXPECT_EQ(cell(0, 2), "evening");
    EXPECT_EQ(cell(1, 1), today);
    EXPECT_EQ(cell(1, 2), "morning");
}

// The window on top of the others at the place of `hwnd`'s middle: what
// the user sees there.
HWND seenAt(HWND hwnd) {
    RECT area{};
    GetWindowRect(hwnd, &area);
    return GetAncestor(WindowFromPoint({(area.left + area.right) / 2, (area.top + area.bottom) / 2}), GA_ROOT);
}

TEST_F(JournalWin32, EnterBringsTheNoteIntoSightWithTheKeyboardAndEscClosesOnlyTheJournal) {
    putNotes();
    openMain();
    ctrl('F', text());
    ASSERT_TRUE(journal().loaded());
    ASSERT_TRUE(listedSoon(4));
    // The journal lies over the note, as it does when it opens.
    SetWindowPos(handle(journal()), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(window(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetForegroundWindow(handle(journal()));
    pump();
    ASSERT_EQ(seenAt(text()), handle(journal()));

    SetFocus(list());
    press(VK_DOWN, list());
    press(VK_DOWN, list());
    press(VK_RETURN, list());
    pump();
    EXPECT_EQ(main().编辑框1.text(), "reading all day");
    EXPECT_EQ(GetForegroundWindow(), window());
    EXPECT_EQ(GetFocus(), text()) << "the keyboard is in the note";
    EXPECT_EQ(seenAt(text()), window()) << "nothing covers the note";

    // Ctrl+F brings the journal back to the front; Esc there closes it alone.
    ctrl('F', text());
    pump();
    EXPECT_EQ(GetForegroundWindow(), handle(journal()));
    EXPECT_EQ(seenAt(list()), handle(journal()));
    press(VK_ESCAPE, GetFocus());
    pump();
    EXPECT_FALSE(journal().loaded());
    ASSERT_TRUE(main().loaded());
    EXPECT_TRUE(IsWindowVisible(window()));
    EXPECT_EQ(main().编辑框1.text(), "reading all day");
}

// The words the preview shows, and those of them drawn on the marker's colour.
struct Previewed {
    std::wstring text;
    std::wstring marked;
    LONG firstShownLine = 0;
    LONG firstMarkLine = -1;
};
Previewed previewed(HWND view) {
    Previewed seen;
    // Read first: choosing characters below scrolls them into view.
    seen.firstShownLine = static_cast<LONG>(SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0));
    GETTEXTLENGTHEX length{GTL_NUMCHARS, 1200};
    seen.text.resize(static_cast<std::size_t>(SendMessageW(view, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0)) + 1);
    GETTEXTEX get{static_cast<DWORD>(seen.text.size() * sizeof(wchar_t)), GT_DEFAULT, 1200, nullptr, nullptr};
    seen.text.resize(static_cast<std::size_t>(
        SendMessageW(view, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(seen.text.data()))));
    CHARRANGE kept{};
    SendMessageW(view, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&kept));
    for (LONG at = 0; at < static_cast<LONG>(seen.text.size()); ++at) {
        CHARRANGE one{at, at + 1};
        SendMessageW(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&one));
        CHARFORMAT2W format{};
        format.cbSize = sizeof(format);
        SendMessageW(view, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        if (!(format.dwEffects & CFE_AUTOBACKCOLOR) && (format.dwMask & CFM_BACKCOLOR)) {
            if (seen.firstMarkLine < 0) seen.firstMarkLine = static_cast<LONG>(SendMessageW(view, EM_EXLINEFROMCHAR, 0, at));
            seen.marked += seen.text[static_cast<std::size_t>(at)];
        }
    }
    SendMessageW(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&kept));
    SendMessageW(view, EM_LINESCROLL, 0, seen.firstShownLine - SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0));
    return seen;
}

TEST_F(JournalWin32, ThePreviewShowsTheChosenNoteWithTheSearchWordMarkedAndInSight) {
    putNotes();
    std::string longNote = "\xB5\xDA\xD2\xBB\xD0\xD0\r\n";  // 第一行
    for (int line = 0; line < 60; ++line) longNote += "line " + std::to_string(line) + "\r\n";
    longNote += "the lake at last, the LAKE\r\nend";
    writeFile(notes() + "\\2026-12-14.txt", longNote);
    openMain();
    ctrl('F', text());
    ASSERT_TRUE(journal().loaded());
    ASSERT_TRUE(listedSoon(5));
    const HWND view = child(journal().preview);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(IsWindowVisible(view));
    EXPECT_TRUE(GetWindowLongW(view, GWL_STYLE) & ES_READONLY);
    EXPECT_EQ(previewed(view).text.substr(0, 3), L"第一行");

    type(journal().编辑框1, L"lake");
    ASSERT_EQ(listed(), 1);
    // The preview follows once the typing pauses.
    ASSERT_TRUE(pumpUntil([&] { return !previewed(view).marked.empty(); }, 5000));
    const Previewed found = previewed(view);
    EXPECT_EQ(found.marked, L"lakeLAKE");
    // The first match is in sight: between the first and the last line shown.
    RECT area{};
    GetClientRect(view, &area);
    POINTL corner{area.right - 1, area.bottom - 1};
    const auto lastShown = static_cast<LONG>(
        SendMessageW(view, EM_EXLINEFROMCHAR, 0, SendMessageW(view, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&corner))));
    EXPECT_GT(found.firstShownLine, 0) << "scrolled down to it";
    EXPECT_GE(found.firstMarkLine, found.firstShownLine);
    EXPECT_LE(found.firstMarkLine, lastShown);

    // Arrows in the list: the preview follows.
    type(journal().编辑框1, L"\b\b\b\b");
    ASSERT_EQ(listed(), 5);
    SetFocus(list());
    press(VK_DOWN, list());
    press(VK_DOWN, list());
    EXPECT_EQ(previewed(view).text, L"\u4eca\u5929 walked in the Park\rline two");
    EXPECT_EQ(SendMessageW(list(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS, 0) << "the arrows show the focus";
}

TEST_F(JournalWin32, ThisDayInEarlierYearsListsTheNotesOfTodayInEarlierYears) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char earlier[16], other[16];
    snprintf(earlier, sizeof(earlier), "%04d-%02d-%02d", now.wYear - 3, now.wMonth, now.wDay);
    snprintf(other, sizeof(other), "%04d-%02d-%02d", now.wYear - 1, now.wMonth == 1 ? 2 : 1, 1);
    makeFolder(notes());
    writeFile(notes() + "\\" + earlier + ".rjb", "three years ago today");
    writeFile(notes() + "\\" + other + ".rjb", "another day");
    openMain();
    ctrl('F', text());
    ASSERT_TRUE(journal().loaded());
    ASSERT_TRUE(listedSoon(2));
    const HWND past = child(journal().pastYears);
    ASSERT_EQ(SendMessageW(past, LVM_GETITEMCOUNT, 0, 0), 1);
    wchar_t cellText[128] = {};
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = cellText;
    item.cchTextMax = 128;
    SendMessageW(past, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::wstring(cellText), std::to_wstring(now.wYear - 3) + L" 年的今天");
    item.iSubItem = 1;
    SendMessageW(past, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::wstring(cellText), L"three years ago today");
    // One step to read it.
    SetFocus(past);
    press(VK_DOWN, past);
    EXPECT_EQ(previewed(child(journal().preview)).text, L"three years ago today");
}

// The main window's status bar, painted on its face: the line comes once
// the window is up, and a click where it stands opens the journal at
// "那年今日" with the keyboard in its list and the note in the preview.
TEST_F(JournalWin32, TheStatusBarTellsOfThisDayInEarlierYearsAndAClickOpensTheJournalThere) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char earlier[16];
    snprintf(earlier, sizeof(earlier), "%04d-%02d-%02d", now.wYear - 4, now.wMonth, now.wDay);
    makeFolder(notes());
    writeFile(notes() + "\\" + earlier + ".rjb", "four years ago today");
    openMain();
    ASSERT_TRUE(pumpUntil([&] { return main().pastLine.visible(); }, 10000));
    EXPECT_EQ(main().pastLine.text(), journal::filledIn(ui::past_line_one, {std::to_string(now.wYear - 4)}));
    SendMessageW(window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 445));
    SendMessageW(window(), WM_LBUTTONUP, 0, MAKELPARAM(200, 445));
    pump();
    ASSERT_TRUE(journal().loaded());
    const HWND past = child(journal().pastYears);
    EXPECT_EQ(GetFocus(), past);
    ASSERT_TRUE(pumpUntil([&] { return SendMessageW(past, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) == 0; }, 10000));
    EXPECT_EQ(previewed(child(journal().preview)).text, L"four years ago today");
    press(VK_RETURN, past);
    EXPECT_EQ(main().编辑框1.text(), "four years ago today");
}

}  // namespace
}  // namespace inkmoss
