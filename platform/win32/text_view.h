#pragma once
#include <windows.h>
#include <richedit.h>

#include <vector>

#include "app/control.h"

// The core's text view as the system's rich edit control, read-only: the
// text, its highlighted spans in a colour of their own, and the first span
// scrolled into view.
namespace inkmoss::textviews {

// Loads the rich edit library from the system's folder, once, when the
// first view is made.
HWND create(HWND parent, const RECT& place, UINT_PTR id);
// Shows the control's text and its highlights.
void showText(HWND view, const Control& control);
void showHighlights(HWND view, const Control& control);
void showColours(HWND view, const Look& look);

// Where each span of `text` stands in the control, in its own positions:
// UTF-16 units, with a line break of CR LF counted once, as the control
// keeps it. Spans come in order and never overlap.
std::vector<CHARRANGE> positionsOf(const Text& text, const std::vector<TextSpan>& spans);

}  // namespace inkmoss::textviews
