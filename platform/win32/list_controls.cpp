/*
 * Builds and fills two common controls for a Control: a report list in owner-data mode, whose cell
 * texts are supplied row by row through rowText, and a month calendar whose marked days are handed
 * over as one bit mask per month. The design's columns set the list's headings, alignments and
 * scaled widths. A group column shows a row's group only where it differs from the row above, and
 * the other columns take the row's cells in order. showRows and showChosenRow hold a Writing while
 * they change the list, so writing() can tell the program's own changes from the user's. prepare()
 * registers the control classes and has to succeed before either create call.
 */
#include "platform/win32/list_controls.h"

#include <algorithm>
#include <vector>

#include "platform/win32/system_library.h"
#include "platform/win32/system_text.h"

namespace inkmoss::lists {

namespace {

// Maps a list column to its index in a row's cells by counting the non-group columns before it:
// with columns group, date, title, column 2 gives cell 1. Columns past the design's end are not
// counted.
int cellColumn(const Control& control, int column) {
    // The cells fill the columns that are no group column, in order.
    const auto columns = control.design().columns;
    int cell = 0;
    for (int i = 0; i < column && i < static_cast<int>(columns.size()); ++i)
        if (!columns[i].group) ++cell;
    return cell;
}

// Any alignment other than right or centre is shown left-aligned.
int listAlignment(Align align) {
    switch (align) {
    case Align::Right:
        return LVCFMT_RIGHT;
    case Align::Centre:
        return LVCFMT_CENTER;
    default:
        return LVCFMT_LEFT;
    }
}

// Only the date fields are set, so the time of day stays zero.
SYSTEMTIME systemTime(Date day) {
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(day.year);
    time.wMonth = static_cast<WORD>(day.month);
    time.wDay = static_cast<WORD>(day.day);
    return time;
}

// The months from `first` on, `count` of them, each as the bits of its
// marked days.
void monthStates(const Control& control, SYSTEMTIME first, int count, std::vector<MONTHDAYSTATE>& states) {
    // A negative count gives no months.
    states.assign(static_cast<std::size_t>(std::max(count, 0)), 0);
    int year = first.wYear, month = first.wMonth;
    for (MONTHDAYSTATE& state : states) {
        // The search uses lower_bound, so markedDays() must be sorted by date. The walk starts at
        // the first day of the month and stops at the first day of another month.
        const auto from = std::ranges::lower_bound(control.markedDays(), Date{year, month, 1});
        for (auto day = from; day != control.markedDays().end() && day->year == year && day->month == month; ++day)
            state |= 1u << (day->day - 1);
        // December is followed by January of the next year, so November with count 3 covers
        // November, December and the next January.
        if (++month > 12) month = 1, ++year;
    }
}

// The program's own writes to a list, nested or not.
int writes = 0;
// Counts the nesting while it lives: writing() stays true until the outermost Writing is gone.
struct Writing {
    Writing() { ++writes; }
    ~Writing() { --writes; }
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;
};

}  // namespace

bool writing() { return writes > 0; }

bool prepare() {
    // Looked up and called once, and a failure is kept too: later calls return false without
    // trying again.
    static const bool ready = [] {
        // Through the manifest's activation context: the version 6 classes.
        const auto init = SystemLibrary(L"comctl32.dll").function<decltype(InitCommonControlsEx)>("InitCommonControlsEx");
        INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LISTVIEW_CLASSES | ICC_DATE_CLASSES};
        return init && init(&classes);
    }();
    return ready;
}

HWND createListView(HWND parent, const RECT& place, UINT_PTR id, const Control& control, Scale scale) {
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL |
                        LVS_SHOWSELALWAYS | LVS_OWNERDATA | LVS_NOSORTHEADER;
    const HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", style, place.left, place.top, place.right - place.left,
                                      place.bottom - place.top, parent, reinterpret_cast<HMENU>(id),
                                      GetModuleHandleW(nullptr), nullptr);
    if (!list) return nullptr;
    // LVS_OWNERDATA keeps no row texts in the control, which asks for each one through rowText.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    const auto columns = control.design().columns;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        std::wstring heading = wide(columns[i].heading);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = listAlignment(columns[i].align);
        // Design widths are scaled to device pixels here, and showColumns sets them again from the
        // same design.
        column.cx = scale.device(columns[i].width);
        column.pszText = heading.data();
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    return list;
}

void showColumns(HWND list, const Control& control, Scale scale) {
    const auto columns = control.design().columns;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        SendMessageW(list, LVM_SETCOLUMNWIDTH, i, scale.device(columns[i].width));
}

void showRows(HWND list, const Control& control, ShownRows& shown) {
    const Writing program;
    const auto& rows = control.rows();
    // Read before the choice is cleared and the count changes, because it decides below between a
    // full repaint and a row-by-row one.
    const bool scrolled = SendMessageW(list, LVM_GETTOPINDEX, 0, 0) > 0;
    // The list erases only what lies between the old count and the new;
    // the rows that stay are compared below.
    if (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) != static_cast<LRESULT>(rows.size()))
        SendMessageW(list, LVM_SETITEMCOUNT, rows.size(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    // The rows are new: nothing stays chosen, and the list starts at the top.
    showChosenRow(list, -1);
    // The rows that fit on a page, plus one for a row cut off at the bottom. Only these rows are
    // kept for comparison.
    const auto screen = static_cast<std::size_t>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0)) + 1;
    ShownRows now;
    for (std::size_t i = 0; i < rows.size() && i < screen; ++i) {
        // The first text is the group column's, blank where the group continues from the row
        // above, as rowText returns it.
        std::vector<Text> texts{i == 0 || rows[i - 1].group != rows[i].group ? rows[i].group : Text()};
        texts.insert(texts.end(), rows[i].cells.begin(), rows[i].cells.end());
        now.push_back(std::move(texts));
    }
    // When scrolled, the list goes back to its top and is fully repainted, because the snapshot
    // describes only the top rows. Otherwise only rows that differ from the last snapshot, or lie
    // past it, are redrawn.
    if (scrolled) {
        SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
        InvalidateRect(list, nullptr, TRUE);
    } else {
        for (std::size_t i = 0; i < now.size(); ++i)
            if (i >= shown.size() || shown[i] != now[i]) SendMessageW(list, LVM_REDRAWITEMS, i, i);
    }
    // The caller keeps this snapshot for the next call's comparison.
    shown = std::move(now);
}

void showChosenRow(HWND list, int row) {
    const Writing program;
    // Only the row chosen now lets go: a change to every row would visit
    // ten years of them. The look for a chosen row visits them too, so it
    // is made only when the list counts one.
    LVITEMW none{.stateMask = LVIS_SELECTED | LVIS_FOCUSED};
    const bool anyChosen = SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) > 0;
    for (const UINT which : {LVNI_SELECTED, LVNI_FOCUSED}) {
        if (which == LVNI_SELECTED && !anyChosen) continue;
        if (const auto chosen = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), which); chosen >= 0)
            SendMessageW(list, LVM_SETITEMSTATE, chosen, reinterpret_cast<LPARAM>(&none));
    }
    // A row of -1 only clears the choice.
    if (row < 0) return;
    LVITEMW chosen{.state = LVIS_SELECTED | LVIS_FOCUSED, .stateMask = LVIS_SELECTED | LVIS_FOCUSED};
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&chosen));
    // FALSE asks for the whole row to be scrolled into view, not just part of it.
    SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
}

// Returns -1 when no row is chosen.
int chosenRow(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); }

void rowText(const Control& control, NMLVDISPINFOW& info, std::wstring& buffer) {
    LVITEMW& item = info.item;
    const auto& rows = control.rows();
    // Requests without text, or for a row outside the rows, are left as they came.
    if (!(item.mask & LVIF_TEXT) || item.iItem < 0 || item.iItem >= static_cast<int>(rows.size())) return;
    const auto columns = control.design().columns;
    const ListRow& row = rows[static_cast<std::size_t>(item.iItem)];
    if (item.iSubItem < static_cast<int>(columns.size()) && columns[item.iSubItem].group) {
        const bool first = item.iItem == 0 || rows[static_cast<std::size_t>(item.iItem) - 1].group != row.group;
        buffer = first ? wide(row.group) : std::wstring();
    } else {
        const auto cell = static_cast<std::size_t>(cellColumn(control, item.iSubItem));
        // A row with fewer cells than columns shows blanks in the rest.
        buffer = cell < row.cells.size() ? wide(row.cells[cell]) : std::wstring();
    }
    // The text points into the caller's buffer, which must stay alive and unchanged until the list
    // has read it.
    item.pszText = buffer.data();
}

void showColours(HWND list, const Look& look) {
    SendMessageW(list, LVM_SETBKCOLOR, 0, look.back);
    // The text background matches the list's, so no band shows behind the cell text.
    SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, look.back);
    SendMessageW(list, LVM_SETTEXTCOLOR, 0, look.text);
}

HWND createCalendar(HWND parent, const RECT& place, UINT_PTR id) {
    // MCS_DAYSTATE makes the calendar ask for marked days through a notification, which dayStates
    // answers.
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | WS_BORDER | MCS_DAYSTATE;
    const HWND calendar = CreateWindowExW(0, MONTHCAL_CLASSW, L"", style, place.left, place.top,
                                          place.right - place.left, place.bottom - place.top, parent,
                                          reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
    return calendar;
}

void showMarkedDays(HWND calendar, const Control& control) {
    SYSTEMTIME range[2]{};
    // With GMR_DAYSTATE the range includes the partly shown months at either edge. The count is
    // how many month states the calendar takes.
    const int count = static_cast<int>(SendMessageW(calendar, MCM_GETMONTHRANGE, GMR_DAYSTATE, reinterpret_cast<LPARAM>(range)));
    std::vector<MONTHDAYSTATE> states;
    monthStates(control, range[0], count, states);
    if (!states.empty()) SendMessageW(calendar, MCM_SETDAYSTATE, states.size(), reinterpret_cast<LPARAM>(states.data()));
    // Some calendars only take the days in and draw them at their next
    // paint: the days written must show as soon as they are known.
    InvalidateRect(calendar, nullptr, FALSE);
}

void dayStates(const Control& control, NMDAYSTATE& request, std::vector<MONTHDAYSTATE>& buffer) {
    monthStates(control, request.stStart, request.cDayState, buffer);
    // The calendar reads the states from the caller's buffer, so that buffer must outlive the
    // notification.
    request.prgDayState = buffer.data();
}

void showChosenDay(HWND calendar, Date day) {
    // An empty date leaves the current choice as it is.
    if (!day) return;
    SYSTEMTIME time = systemTime(day);
    SendMessageW(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&time));
}

Date chosenDay(HWND calendar) {
    SYSTEMTIME time{};
    // Returns an empty date when the calendar reports no choice.
    if (!SendMessageW(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&time))) return {};
    return {time.wYear, time.wMonth, time.wDay};
}

}  // namespace inkmoss::lists
