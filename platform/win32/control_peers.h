#pragma once
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "app/control.h"
#include "platform/win32/painting.h"

namespace inkmoss {

class Win32WindowPeer;
class WebView;

// A control on a real window. Buttons, hyperlinks, edit boxes and labels
// are child windows; transparent labels, shapes and pictures have none and
// are painted by their parent, so they show whatever lies beneath them.
class Win32ControlPeer : public ControlPeer {
public:
    Win32ControlPeer(Win32WindowPeer& window, Control& control, UINT_PTR id);
    ~Win32ControlPeer() override;
    Win32ControlPeer(const Win32ControlPeer&) = delete;
    Win32ControlPeer& operator=(const Win32ControlPeer&) = delete;

    void changed(Change what) override;
    Text typedText() const override;
    bool typedUnits(const std::function<bool(std::u16string_view)>& take) const override;
    void setTimer(int periodMs) override;
    bool modified() const override;
    void clearModified() override;
    void markModified() override;
    EditView editView() const override;
    void showEditView(const EditView& view) override;
    void wipeText() override;
    Text location() const override;
    int selectedRow() const override;
    Date selectedDate() const override;

    Control& control() const { return control_; }
    // Null for the kinds painted by the parent.
    HWND handle() const { return hwnd_; }
    // The child window's identifier, and the timer's.
    UINT_PTR id() const { return id_; }
    bool windowless() const;
    // Paints an owner-drawn colour button or hyperlink box.
    void draw(const DRAWITEMSTRUCT& item) const;
    // Paints a control without a window of its own onto the window's face.
    void paint(HDC dc) const;
    // Takes its place and visibility anew from the control and the controls
    // it is nested in, after one of them moved, showed or hid.
    void follow();
    // The window moved to a display of another resolution: its place and
    // its font anew.
    void rescale();
    // The font it shows in; null for the kinds that show no text.
    HFONT font() const { return font_.get(); }
    // A web browser box's view; null for other kinds and when the system
    // has no web view.
    WebView* webView() const { return webView_.get(); }
    // What an edit box shows, as the system holds it; copied into `into`,
    // whose memory is used when it is large enough.
    std::wstring shownText() const;
    void copyShownText(std::wstring& into) const;
    // The edit box reports that its text changed.
    void textChanged();
    // A list view or a month calendar tells what it needs or what the user did.
    LRESULT notified(NMHDR& header);

private:
    static LRESULT CALLBACK hoverProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void createChild();
    void createTextView();
    void createList();
    void clipToParents();
    void applyLook();
    // Makes the font of the look for the window's display, unless it shows
    // that one already: a colour alone makes no font and lays out nothing.
    void applyFont();
    Glyphs glyphs() const;
    void replaceUndoably(const Text& text);
    void redraw();

    Win32WindowPeer& window_;
    Control& control_;
    const UINT_PTR id_;
    HWND hwnd_ = nullptr;
    Rect shownArea_;  // where a windowless control was last painted
    FontHandle font_;
    Font fontMadeFrom_;
    int fontPerInch_ = 0;
    Glyphs fontGlyphs_ = Glyphs::Any;
    bool hot_ = false;
    bool writing_ = false;  // the program writes the edit box's text
    std::unique_ptr<WebView> webView_;
    // The texts a list view or a calendar was last given to show.
    std::wstring shownCell_;
    std::vector<MONTHDAYSTATE> shownMonths_;
    // What the list's first screen shows (lists::showRows).
    std::vector<std::vector<Text>> shownRows_;
};

}  // namespace inkmoss
