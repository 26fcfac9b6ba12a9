#include "platform/win32/control_peers.h"

#include "platform/win32/layered_procedures.h"
#include "platform/win32/list_controls.h"
#include "platform/win32/painting.h"
#include "platform/win32/system_text.h"
#include "platform/win32/text_view.h"
#include "platform/win32/web_view.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/window_peer.h"

namespace inkmoss {

namespace {

constexpr wchar_t kHoverSlot[] = L"Inkmoss.Hover";

DWORD editStyle(const Look& look) {
    const DWORD lines = look.multiline ? ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL : ES_AUTOHSCROLL;
    return WS_TABSTOP | lines | (look.password ? ES_PASSWORD : 0);
}

}  // namespace

Win32ControlPeer::Win32ControlPeer(Win32WindowPeer& window, Control& control, UINT_PTR id)
    : window_(window), control_(control), id_(id), shownArea_(control.visibleArea()) {
    createChild();
    if (windowless()) applyFont();
}

Win32ControlPeer::~Win32ControlPeer() {
    webView_.reset();
    window_.forget(this);
    KillTimer(window_.handle(), id_);
    if (hwnd_) {
        // What the child's destruction sends no longer reaches this peer.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

bool Win32ControlPeer::windowless() const {
    const Kind kind = control_.design().kind;
    return kind == Kind::TransparentLabel || kind == Kind::ShapeBox || kind == Kind::PictureBox;
}

void Win32ControlPeer::createChild() {
    const Kind kind = control_.design().kind;
    const wchar_t* className = nullptr;
    DWORD style = 0;
    switch (kind) {
    case Kind::ColourButton:
        className = L"BUTTON";
        style = BS_OWNERDRAW | WS_TABSTOP;
        break;
    case Kind::Hyperlink:
        // Without SS_NOTIFY a static lets the mouse through to its parent.
        className = L"STATIC";
        style = SS_OWNERDRAW | SS_NOTIFY;
        break;
    case Kind::EditBox:
        className = L"EDIT";
        style = editStyle(control_.look());
        break;
    case Kind::Label:
        className = L"STATIC";
        // One line stands in the middle of the label's height.
        style = SS_NOPREFIX | alignment(control_.look().align) | (control_.look().wrap ? 0 : SS_CENTERIMAGE);
        break;
    case Kind::WebBrowser:
        // The container the web view settles in, and shows or hides with.
        className = L"STATIC";
        break;
    case Kind::ListView:
    case Kind::MonthCalendar:
        createList();
        return;
    case Kind::TextView:
        createTextView();
        return;
    default:
        return;
    }
    // A nested control is a child of the window all the same, placed and
    // cut where its parents put it.
    const RECT place = window_.scale().device(control_.placeInWindow());
    const std::wstring text = kind == Kind::WebBrowser ? std::wstring() : wide(control_.text());
    hwnd_ = CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, place.left, place.top,
                            place.right - place.left, place.bottom - place.top, window_.handle(),
                            reinterpret_cast<HMENU>(id_), GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) return;
    clipToParents();
    if (control_.shown()) ShowWindow(hwnd_, SW_SHOWNA);
    if (kind == Kind::WebBrowser) {
        webView_ = WebView::create(hwnd_);
        if (webView_ && !control_.storedAddress().empty()) webView_->navigate(control_.storedAddress());
        return;
    }
    // The system's default cap of about 32,000 characters would stop a long
    // diary mid-sentence.
    if (kind == Kind::EditBox) SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);
    if (kind == Kind::ColourButton || kind == Kind::Hyperlink) {
        // Chained through the system's own window procedures: subclassing
        // by the common controls would load their library, which under
        // Wine costs megabytes and milliseconds at start-up.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        putInFront(hwnd_, hoverProcedure, kHoverSlot);
    }
    applyLook();
}

void Win32ControlPeer::createList() {
    if (!lists::prepare()) return;
    const RECT place = window_.scale().device(control_.placeInWindow());
    const bool list = control_.design().kind == Kind::ListView;
    hwnd_ = list ? lists::createListView(window_.handle(), place, id_, control_, window_.scale())
                 : lists::createCalendar(window_.handle(), place, id_);
    if (!hwnd_) return;
    clipToParents();
    applyLook();
    if (list) {
        lists::showRows(hwnd_, control_, shownRows_);
    } else {
        lists::showChosenDay(hwnd_, control_.storedDate());
        lists::showMarkedDays(hwnd_, control_);
    }
    if (control_.shown()) ShowWindow(hwnd_, SW_SHOWNA);
}

void Win32ControlPeer::createTextView() {
    hwnd_ = textviews::create(window_.handle(), window_.scale().device(control_.placeInWindow()), id_);
    if (!hwnd_) return;
    clipToParents();
    applyLook();
    textviews::showText(hwnd_, control_);
    if (control_.shown()) ShowWindow(hwnd_, SW_SHOWNA);
}

void Win32ControlPeer::clipToParents() {
    const Rect area = control_.visibleArea();
    if (area == control_.placeInWindow()) {
        SetWindowRgn(hwnd_, nullptr, TRUE);
        return;
    }
    const Scale scale = window_.scale();
    const RECT place = scale.device(control_.placeInWindow());
    RECT shown = scale.device(area);
    OffsetRect(&shown, -place.left, -place.top);
    SetWindowRgn(hwnd_, CreateRectRgnIndirect(&shown), TRUE);
}

void Win32ControlPeer::follow() {
    if (hwnd_) {
        const RECT place = window_.scale().device(control_.placeInWindow());
        MoveWindow(hwnd_, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
        clipToParents();
        ShowWindow(hwnd_, control_.shown() ? SW_SHOWNA : SW_HIDE);
    } else if (windowless()) {
        window_.repaint(shownArea_);
        shownArea_ = control_.visibleArea();
        window_.repaint(shownArea_);
    }
}

void Win32ControlPeer::applyLook() {
    applyFont();
    if (control_.design().kind == Kind::EditBox && control_.look().password)
        SendMessageW(hwnd_, EM_SETPASSWORDCHAR, L'*', 0);
    if (control_.design().kind == Kind::ListView) lists::showColours(hwnd_, control_.look());
    if (control_.design().kind == Kind::TextView) textviews::showColours(hwnd_, control_.look());
}

Glyphs Win32ControlPeer::glyphs() const {
    // What the user types into a note is drawn in the font the user chose.
    const Kind kind = control_.design().kind;
    if (kind == Kind::EditBox || kind == Kind::WebBrowser) return Glyphs::Any;
    // What a list or a view shows comes from the notes: Chinese, as often
    // as not, on a system of any language.
    if (kind == Kind::ListView || kind == Kind::TextView) return Glyphs::Chinese;
    return holdsChinese(control_.storedText()) ? Glyphs::Chinese : Glyphs::Any;
}

void Win32ControlPeer::applyFont() {
    const Font& font = control_.look().font;
    const Scale scale = window_.scale();
    const Glyphs needed = glyphs();
    if (font_ && font == fontMadeFrom_ && scale.perInch() == fontPerInch_ && needed == fontGlyphs_) return;
    FontHandle made = window_.backend().gdi().font(font, scale, needed);
    // The child lets go of the old font before it is deleted.
    if (hwnd_) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(made.get()), FALSE);
    font_ = std::move(made);
    fontMadeFrom_ = font;
    fontPerInch_ = scale.perInch();
    fontGlyphs_ = needed;
}

void Win32ControlPeer::rescale() {
    applyFont();
    if (hwnd_ && control_.design().kind == Kind::ListView) lists::showColumns(hwnd_, control_, window_.scale());
    follow();
}

void Win32ControlPeer::replaceUndoably(const Text& text) {
    const std::wstring units = wide(text);
    writing_ = true;
    SendMessageW(hwnd_, EM_SETSEL, 0, -1);
    SendMessageW(hwnd_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(units.c_str()));
    // The caret ends after the new text: the user sees where typing goes on.
    SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
    writing_ = false;
}

void Win32ControlPeer::textChanged() {
    // The program's own writes are no change by the user.
    if (!writing_) control_.fire();
}

void Win32ControlPeer::redraw() {
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
}

void Win32ControlPeer::changed(Change what) {
    if (!hwnd_ && !windowless()) return;
    const Rect area = control_.visibleArea();
    switch (what) {
    case Change::Text:
        applyFont();
        if (!hwnd_) {
            window_.repaint(area);
            break;
        }
        if (control_.design().kind == Kind::TextView) {
            textviews::showText(hwnd_, control_);
            break;
        }
        // An edit box clears its modified flag here: the program's own
        // write is no change by the user.
        writing_ = true;
        SetWindowTextW(hwnd_, wide(control_.storedText()).c_str());
        writing_ = false;
        redraw();
        break;
    case Change::UndoableText:
        if (hwnd_) replaceUndoably(control_.storedText());
        break;
    case Change::Place:
    case Change::Visible:
        // What is nested in it moves, shows and hides with it.
        follow();
        window_.followParent(control_);
        break;
    case Change::Enabled:
        if (hwnd_) EnableWindow(hwnd_, control_.enabled());
        break;
    case Change::Look:
        if (hwnd_) {
            applyLook();
            redraw();
        } else {
            applyFont();
            window_.repaint(area);
        }
        break;
    case Change::Address:
        if (webView_) webView_->navigate(control_.storedAddress());
        break;
    case Change::Rows:
        if (hwnd_) lists::showRows(hwnd_, control_, shownRows_);
        break;
    case Change::Selection:
        if (hwnd_ && control_.design().kind == Kind::ListView) lists::showChosenRow(hwnd_, control_.storedRow());
        if (hwnd_ && control_.design().kind == Kind::MonthCalendar) lists::showChosenDay(hwnd_, control_.storedDate());
        break;
    case Change::MarkedDays:
        if (hwnd_) lists::showMarkedDays(hwnd_, control_);
        break;
    case Change::Highlights:
        if (hwnd_) textviews::showHighlights(hwnd_, control_);
        break;
    }
}

int Win32ControlPeer::selectedRow() const {
    return hwnd_ && control_.design().kind == Kind::ListView ? lists::chosenRow(hwnd_) : control_.storedRow();
}

Date Win32ControlPeer::selectedDate() const {
    return hwnd_ && control_.design().kind == Kind::MonthCalendar ? lists::chosenDay(hwnd_) : control_.storedDate();
}

LRESULT Win32ControlPeer::notified(NMHDR& header) {
    const Kind kind = control_.design().kind;
    if (kind == Kind::ListView && header.code == LVN_GETDISPINFOW) {
        lists::rowText(control_, reinterpret_cast<NMLVDISPINFOW&>(header), shownCell_);
    } else if (kind == Kind::ListView && header.code == LVN_ITEMCHANGED) {
        // The user's choice only: the program's own writes of the rows and
        // the chosen row are no news to it.
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        if (!lists::writing() && change.iItem >= 0 && (change.uNewState & LVIS_SELECTED) &&
            !(change.uOldState & LVIS_SELECTED))
            control_.owner().onRowChosen(control_);
    } else if (kind == Kind::ListView && header.code == NM_DBLCLK) {
        // A double click on a row opens it; one on the empty space below does not.
        if (reinterpret_cast<const NMITEMACTIVATE&>(header).iItem >= 0) control_.fire();
    } else if (kind == Kind::MonthCalendar && header.code == MCN_GETDAYSTATE) {
        lists::dayStates(control_, reinterpret_cast<NMDAYSTATE&>(header), shownMonths_);
    } else if (kind == Kind::MonthCalendar && header.code == MCN_SELECT) {
        control_.fire();
    }
    return 0;
}

Text Win32ControlPeer::typedText() const {
    if (!hwnd_ || control_.design().kind != Kind::EditBox) return control_.storedText();
    Text text;
    typedUnits([&](std::u16string_view units) {
        text = narrow(std::wstring_view(reinterpret_cast<const wchar_t*>(units.data()), units.size()));
        return true;
    });
    return text;
}

bool Win32ControlPeer::typedUnits(const std::function<bool(std::u16string_view)>& take) const {
    if (!hwnd_ || control_.design().kind != Kind::EditBox) return ControlPeer::typedUnits(take);
    // A multi-line box lends its own buffer to be read in place, held
    // while nothing can reach the box: a long note is not copied on its way
    // to the disk. A single line is short and copied.
    const auto length = static_cast<std::size_t>(GetWindowTextLengthW(hwnd_));
    const auto buffer = reinterpret_cast<HLOCAL>(SendMessageW(hwnd_, EM_GETHANDLE, 0, 0));
    const void* units = buffer && IsWindowUnicode(hwnd_) ? LocalLock(buffer) : nullptr;
    if (!units) {
        const std::wstring copy = shownText();
        return take(std::u16string_view(reinterpret_cast<const char16_t*>(copy.data()), copy.size()));
    }
    struct Unlock {
        HLOCAL buffer;
        ~Unlock() { LocalUnlock(buffer); }
    } unlock{buffer};
    return take(std::u16string_view(static_cast<const char16_t*>(units), length));
}

std::wstring Win32ControlPeer::shownText() const {
    std::wstring text;
    copyShownText(text);
    return text;
}

void Win32ControlPeer::copyShownText(std::wstring& into) const {
    if (!hwnd_) {
        into = wide(control_.storedText());
        return;
    }
    into.resize(static_cast<std::size_t>(GetWindowTextLengthW(hwnd_)) + 1);
    into.resize(static_cast<std::size_t>(GetWindowTextW(hwnd_, into.data(), static_cast<int>(into.size()))));
}

void Win32ControlPeer::setTimer(int periodMs) {
    if (periodMs > 0)
        SetTimer(window_.handle(), id_, static_cast<UINT>(periodMs), nullptr);
    else
        KillTimer(window_.handle(), id_);
}

bool Win32ControlPeer::modified() const {
    return hwnd_ && control_.design().kind == Kind::EditBox && SendMessageW(hwnd_, EM_GETMODIFY, 0, 0) != 0;
}

Text Win32ControlPeer::location() const { return webView_ ? webView_->location() : Text(); }

void Win32ControlPeer::clearModified() {
    if (hwnd_ && control_.design().kind == Kind::EditBox) SendMessageW(hwnd_, EM_SETMODIFY, FALSE, 0);
}

void Win32ControlPeer::markModified() {
    if (hwnd_ && control_.design().kind == Kind::EditBox) SendMessageW(hwnd_, EM_SETMODIFY, TRUE, 0);
}

EditView Win32ControlPeer::editView() const {
    if (!hwnd_ || control_.design().kind != Kind::EditBox) return {};
    DWORD start = 0, end = 0;
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end),
            static_cast<int>(SendMessageW(hwnd_, EM_GETFIRSTVISIBLELINE, 0, 0))};
}

void Win32ControlPeer::showEditView(const EditView& view) {
    if (!hwnd_ || control_.design().kind != Kind::EditBox) return;
    SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(view.selectionStart), static_cast<LPARAM>(view.selectionEnd));
    // Setting the selection scrolls the caret into sight; the lines shown
    // are the user's, so they come back after it.
    const auto first = static_cast<int>(SendMessageW(hwnd_, EM_GETFIRSTVISIBLELINE, 0, 0));
    SendMessageW(hwnd_, EM_LINESCROLL, 0, static_cast<LPARAM>(view.firstLine - first));
}

void Win32ControlPeer::wipeText() {
    if (!hwnd_ || control_.design().kind != Kind::EditBox) return;
    // Spaces as long as the text land in the box's own buffer before it is
    // emptied, so its freed memory keeps no word of it.
    writing_ = true;
    const auto length = static_cast<std::size_t>(GetWindowTextLengthW(hwnd_));
    SetWindowTextW(hwnd_, std::wstring(length, L' ').c_str());
    SetWindowTextW(hwnd_, L"");
    writing_ = false;
    SendMessageW(hwnd_, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageW(hwnd_, EM_SETMODIFY, FALSE, 0);
    redraw();
}

void Win32ControlPeer::draw(const DRAWITEMSTRUCT& item) const {
    // A static reports no focus of its own in the item's state.
    const bool focused = item.CtlType == ODT_BUTTON ? (item.itemState & ODS_FOCUS) != 0 : GetFocus() == hwnd_;
    paintOwnerDrawn(item, control_, hot_, font_.get(), window_.backend().gdi(), focused && window_.keyboardCues());
}

void Win32ControlPeer::paint(HDC dc) const {
    const bool focused = window_.faceFocus() == this && window_.keyboardCues();
    paintWindowless(dc, control_, font_.get(), window_.scale(), window_.backend().gdi(), focused);
}

LRESULT CALLBACK Win32ControlPeer::hoverProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* peer = reinterpret_cast<Win32ControlPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!peer) return passOn(hwnd, kHoverSlot, message, wParam, lParam);
    const bool link = peer->control_.design().kind == Kind::Hyperlink;
    switch (message) {
    case WM_MOUSEMOVE:
        if (!peer->hot_) {
            peer->hot_ = true;
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
            TrackMouseEvent(&track);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        break;
    case WM_MOUSELEAVE:
        peer->hot_ = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (link) {
            // The press opens the link, not the release.
            peer->control_.fire();
            return 0;
        }
        // Every press of a button counts: a quick second one is no double-click.
        return passOn(hwnd, kHoverSlot, WM_LBUTTONDOWN, wParam, lParam);
    case WM_SETCURSOR:
        if (link) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // A static draws no focus by itself.
        if (link) InvalidateRect(hwnd, nullptr, FALSE);
        break;
    case WM_KEYDOWN:
        if (link && (wParam == VK_RETURN || wParam == VK_SPACE) && !(lParam & 0x40000000)) {
            peer->control_.fire();
            return 0;
        }
        break;
    default:
        break;
    }
    return passOn(hwnd, kHoverSlot, message, wParam, lParam);
}

}  // namespace inkmoss
