#pragma once
#include <algorithm>
#include <array>
#include <compare>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "text/gb18030.h"
#include "app/types.h"

namespace inkmoss {

class Window;
class WindowPeer;

enum class Kind {
    ColourButton,
    TransparentLabel,
    ShapeBox,
    PictureBox,
    EditBox,
    Label,
    Timer,
    Hyperlink,
    CommonDialog,
    WebBrowser,
    ListView,
    MonthCalendar,
    // Text to read, not to edit: its highlighted spans stand out, and the
    // first of them is scrolled into view.
    TextView,
};

enum class Align { Left, Centre, Right };

enum class Picture { None, ProgramIcon, AboutSquare, AboutTall };

// A face name as a LOGFONT holds it, at most 31 bytes. It owns its bytes, so
// a face the user picks at run time outlives the dialog that named it, and a
// layout can still spell one out as a constant.
class FaceName {
public:
    static constexpr std::size_t kCapacity = 31;

    constexpr FaceName() = default;
    // A longer name is cut where a character begins, never inside one.
    constexpr FaceName(std::string_view name) {
        for (std::size_t next = 0; next < name.size() && next + gb18030::characterLength(name, next) <= kCapacity;)
            size_ = next += gb18030::characterLength(name, next);
        std::copy_n(name.begin(), size_, bytes_.begin());
    }
    template <std::size_t N>
    constexpr FaceName(const char (&name)[N]) : FaceName(std::string_view(name, N - 1)) {}

    constexpr std::string_view view() const { return {bytes_.data(), size_}; }
    constexpr bool empty() const { return size_ == 0; }
    // Zero-terminated, as the platform's font calls want it.
    const char* c_str() const { return bytes_.data(); }

    auto operator<=>(const FaceName&) const = default;

private:
    std::array<char, kCapacity + 1> bytes_{};
    std::size_t size_ = 0;
};

// A font record, member for member a LOGFONT. `height` is the character
// height in form pixels (the LOGFONT height negated, so a cell height shows
// as a negative value); 0 is the face's default size. A size given in
// points keeps them in `points`, and the platform makes the height from them
// at the display's own resolution; 0 when the size was given in pixels. An
// empty face with height 0 is the platform's default GUI font. `charset` 1
// is DEFAULT_CHARSET, 134 GB2312. `angle` is in tenths of a degree, for the
// escapement and the orientation alike. The five after it are carried over
// from whatever font a record was made from and otherwise left to the
// platform.
struct Font {
    FaceName face;
    int height = 0;
    int weight = 400;
    int charset = 1;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int angle = 0;
    int width = 0;
    int outPrecision = 0;
    int clipPrecision = 0;
    int quality = 0;
    int pitchAndFamily = 0;
    int points = 0;

    constexpr bool isDefaultGui() const { return face.empty() && height == 0; }
    auto operator<=>(const Font&) const = default;
};

// Everything about a control's look. Colour buttons use all six colours; a
// shape box draws its outline in `line` and, when `filled`, fills its inside
// with `back`; the rest use `text` and `back`.
struct Look {
    Font font;
    Colour text = 0x000000;
    Colour back = 0xFF8800;
    Colour hotText = 0x000000;
    Colour hotBack = 0xFF8800;
    Colour focusText = 0x000000;
    Colour focusBack = 0xFF8800;
    Colour line = 0x000000;
    bool filled = true;
    Align align = Align::Left;
    bool wrap = false;
    bool password = false;
    bool multiline = false;
    Picture picture = Picture::None;

    bool operator==(const Look&) const = default;
};

// The common dialog's properties. They outlive each showing: a confirmed
// file dialog leaves its path in `fileName` for the next one to start from,
// and a confirmed font dialog its choice for the next font dialog.
// What the common dialog shows, numbered as the form stores it. A stored
// number outside them counts as the nearest.
enum class DialogType { Open = 0, Save = 1, Font = 2, Help = 3 };

struct DialogProperties {
    DialogType type = DialogType::Open;
    Text title;
    Text fileName;
    Text filter;  // description and pattern pairs, all separated by "|"
    int initialFilter = 0;
    Text initialDirectory;
    Text defaultExtension;
    bool createPrompt = false;
    bool fileMustExist = true;
    bool overwritePrompt = true;
    bool pathMustExist = true;
    bool keepDirectory = false;
    Colour colour = 0x000000;
    bool bold = false;
    bool italic = false;
    bool strikeOut = false;
    bool underline = false;
    Text fontName;
    int fontSize = 0;  // points; 0 for none
    int charset = 1;  // the script chosen in the dialog; 1 for the default
};

// A column of a list view: its heading and width in form pixels. A group
// column shows each row's group on the first row of the group only, so the
// rows of a group stand under their heading; the other columns show the
// rows' cells in order.
struct ListColumn {
    std::string_view heading;
    int width;
    Align align = Align::Left;
    bool group = false;
};

// A row of a list view: the texts of its columns, the heading of the group
// it is listed under, and what the program knows it by (never shown).
struct ListRow {
    Text group;
    std::vector<Text> cells;
    Text key;
    bool operator==(const ListRow&) const = default;
};

// How a label makes room for a text longer than the form drew it for,
// measured when its window loads: widened to the text where the room to its
// right is free, or its font lowered until the text fits its width where a
// neighbour stands close. A notice shows texts the form never knew: each
// one widens it about its centre, as far as its window's edges allow, and
// only then lowers its font.
enum class Fit { None, WidenToText, ShrinkFontToWidth, WidenAboutCentre };

// One row of a window's layout: what the control is when the window loads.
// A nested control names its parent, a control listed before it; its place
// is then relative to the parent, and it shows only within the parent.
// A web browser box's text is the address it loads when it is made. A
// transparent label that is a `link` is pressed like a hyperlink box: it
// takes part in Tab and answers Enter and Space.
struct ControlDesign {
    const char* name;  // the layout's name, UTF-8, for diagnostics and tests
    Kind kind;
    Rect place;
    std::string_view text;
    bool visible;
    Look look;
    const char* parent = nullptr;
    Fit fit = Fit::None;
    bool link = false;
    std::span<const ListColumn> columns = {};  // a list view's

    // Whether the user reaches it with Tab and presses it with a key.
    constexpr bool pressableByKey() const { return kind == Kind::ColourButton || kind == Kind::Hyperlink || link; }
};

// A stretch of a text view's text, in bytes of the text.
struct TextSpan {
    std::size_t start = 0;
    std::size_t length = 0;
    bool operator==(const TextSpan&) const = default;
};

// `UndoableText` replaces an edit box's text the way the user's own editing
// would, so the box's undo brings the old text back.
enum class Change { Text, UndoableText, Place, Visible, Enabled, Look, Address, Rows, Selection, MarkedDays, Highlights };

// Where the user stands in an edit box: the selection (the caret at its
// end) and the first line shown, in the platform's own units. The core only
// keeps it to give it back.
struct EditView {
    int selectionStart = 0;
    int selectionEnd = 0;
    int firstLine = 0;
    bool operator==(const EditView&) const = default;
};
// The whole text selected, as the system's edit box takes it.
inline constexpr EditView kWholeTextSelected{0, -1, 0};

// The platform's side of a control. It re-reads the changed property from the
// control and shows it at once.
class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    virtual void changed(Change what) = 0;
    // What the user sees typed in an edit box; other kinds never ask.
    virtual Text typedText() const = 0;
    // The same text as UTF-16, handed to `take` where it lies where the
    // platform keeps it so: a save encodes a long note from there into the
    // file's bytes without a copy of the whole. What `take` returns.
    virtual bool typedUnits(const std::function<bool(std::u16string_view)>& take) const {
        return take(gb18030::decode(typedText()));
    }
    // 0 stops the platform timer; any other period starts it anew.
    virtual void setTimer(int periodMs) = 0;
    // Whether the user changed an edit box since the program last wrote its
    // text (the program's writes clear it).
    virtual bool modified() const = 0;
    virtual void clearModified() = 0;
    // The text went back into the edit box, still unsaved.
    virtual void markModified() = 0;
    // An edit box's selection and scroll, read and shown.
    virtual EditView editView() const = 0;
    virtual void showEditView(const EditView& view) = 0;
    // Overwrites what an edit box shows in its own memory, empties it and
    // its undo: nothing of the text stays for another program to read.
    virtual void wipeText() = 0;
    // The page a web browser box shows now, whatever was last written.
    virtual Text location() const = 0;
    // The row the user chose in a list view, -1 for none; the day chosen
    // in a month calendar.
    virtual int selectedRow() const = 0;
    virtual Date selectedDate() const = 0;
};

// A control's properties are the program's only state. Every read and write
// requires the owning window to be loaded (otherwise the fatal error).
class Control {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    void bind(Window& owner, const ControlDesign& design, Control* parent, std::function<void()> handler);

    const ControlDesign& design() const { return *design_; }
    Window& owner() const { return *owner_; }
    // The control this one is nested in; null for one placed on the window.
    Control* parent() const { return parent_; }

    Text text() const;
    // The text as UTF-16, given to `take` once; what `take` returns.
    bool withTextUnits(const std::function<bool(std::u16string_view)>& take) const;
    void setText(std::string_view text);
    // Like setText, but the user can take it back with the edit box's undo.
    void setTextUndoably(std::string_view text);
    bool visible() const;
    void setVisible(bool visible);
    bool enabled() const;
    void setEnabled(bool enabled);
    // Relative to the parent.
    Rect place() const;
    void setPlace(Rect place);
    // The place in the window's client area, where the platform puts it.
    Rect placeInWindow() const;
    // The part of it that can show: nested controls are cut at their
    // parent's edges. Empty when it lies outside its parent.
    Rect visibleArea() const;
    // Visible, and so is every control it is nested in.
    bool shown() const;
    int width() const { return place().width; }
    void setWidth(int width);
    int period() const;
    void setPeriod(int periodMs);
    // A web browser box reports the page it shows; writing starts loading
    // the address at once.
    Text address() const;
    void setAddress(std::string_view address);
    const Look& look() const;
    void setLook(const Look& look);
    // Whether the user has typed into this edit box since the program last
    // wrote its text.
    bool modified() const;
    // The text is kept safe elsewhere now: no longer a change to ask about.
    void clearModified();
    void markModified();
    // An edit box's selection and scroll.
    EditView editView() const;
    void setEditView(const EditView& view);
    // Empties the edit box and its undo, overwriting the text first, in the
    // box and in the copy the program last wrote: the words are forgotten,
    // not merely hidden.
    void wipeText();
    // The common dialog's properties, kept between its uses.
    DialogProperties& dialog();
    // A list view's rows, and the one the user chose (-1 for none).
    const std::vector<ListRow>& rows() const;
    void setRows(std::vector<ListRow> rows);
    int selectedRow() const;
    void setSelectedRow(int row);
    // A month calendar's days shown in bold, and the day chosen.
    const std::vector<Date>& markedDays() const;
    void setMarkedDays(std::vector<Date> days);
    Date selectedDate() const;
    void setSelectedDate(Date day);
    // A text view's highlighted spans, in order; a new text clears them.
    const std::vector<TextSpan>& highlights() const;
    void setHighlights(std::vector<TextSpan> spans);

    // The control's event: clicked, left button pressed, feedback or timer
    // tick, whichever its kind reports.
    void fire();

    // Used by the window while it loads and unloads.
    void reset();
    // Makes room for the text as the design's fit says, measured by the
    // window's platform before the control itself is made.
    void fit(const WindowPeer& measure);
    // The same, from the design's width and font height again: the window
    // went to a display where the text takes another width. What changed
    // shows at once.
    void refit(const WindowPeer& measure);
    void attach(std::unique_ptr<ControlPeer> peer);
    void detach();
    ControlPeer* peer() const { return peer_.get(); }
    // The text last written by the program, for the peer to show.
    const Text& storedText() const { return text_; }
    // The address last written, for the peer to load.
    const Text& storedAddress() const { return address_; }
    // A list's rows as the program last wrote them, loaded or not.
    const std::vector<ListRow>& storedRows() const { return rows_; }
    // The row and the day last chosen by the program, for the peer to show.
    int storedRow() const { return row_; }
    Date storedDate() const { return date_; }

private:
    void touch() const;
    void notify(Change what);
    void widenAboutCentre(const WindowPeer& measure);

    Window* owner_ = nullptr;
    const ControlDesign* design_ = nullptr;
    Control* parent_ = nullptr;
    std::function<void()> handler_;
    std::unique_ptr<ControlPeer> peer_;

    Text text_;
    Rect place_;
    bool visible_ = false;
    bool enabled_ = true;
    int period_ = 0;
    Text address_;
    Look look_;
    DialogProperties dialog_;
    std::vector<ListRow> rows_;
    int row_ = -1;
    std::vector<Date> markedDays_;
    Date date_;
    std::vector<TextSpan> highlights_;
};

}  // namespace inkmoss
