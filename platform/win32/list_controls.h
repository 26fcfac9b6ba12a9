#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/control.h"
#include "platform/win32/scale.h"

// The system's list view and month calendar as the core's list and calendar
// kinds: the rows, the chosen row, the days in bold and the chosen day live
// in the control; these functions show them and read back what the user
// chose.
namespace inkmoss::lists {

// Loads the common controls' classes, once, when the first list or calendar
// is made: the program's start does without them.
bool prepare();

// A report view that asks for its texts as it draws them, so ten years of
// rows are one count, not ten thousand insertions.
HWND createListView(HWND parent, const RECT& place, UINT_PTR id, const Control& control, Scale scale);
void showColumns(HWND list, const Control& control, Scale scale);
// What the rows of a list's first screen show, as the program last wrote
// them: the next write redraws only the rows whose texts differ, so a
// keystroke that leaves the first rows as they were paints none of them.
using ShownRows = std::vector<std::vector<Text>>;
void showRows(HWND list, const Control& control, ShownRows& shown);
void showChosenRow(HWND list, int row);
// Whether the program itself is changing a list's rows or chosen row now:
// what the list reports meanwhile is no choice of the user's.
bool writing();
int chosenRow(HWND list);
// Answers LVN_GETDISPINFOW from the control's rows; `buffer` holds the text
// until the list asks again.
void rowText(const Control& control, NMLVDISPINFOW& info, std::wstring& buffer);
void showColours(HWND list, const Look& look);

HWND createCalendar(HWND parent, const RECT& place, UINT_PTR id);
void showMarkedDays(HWND calendar, const Control& control);
// Answers MCN_GETDAYSTATE from the control's marked days.
void dayStates(const Control& control, NMDAYSTATE& request, std::vector<MONTHDAYSTATE>& buffer);
void showChosenDay(HWND calendar, Date day);
Date chosenDay(HWND calendar);

}  // namespace inkmoss::lists
