/*
 * Keeps each control's properties as the program's own copy, loaded from its design by bind and
 * reset. Each write stores the value and then calls notify, so an attached peer re-reads it from
 * the control. Each read first calls touch on the owning window. For an edit box, a web browser
 * box, a list view and a month calendar, some reads prefer the peer's live value when a peer is
 * attached. fit and refit measure text through the window's platform. detach and wipeText pass
 * texts through the crypto wipe before they are dropped.
 */
#include "app/control.h"

#include "app/backend.h"
#include "app/hyperlink.h"
#include "app/program.h"
#include "app/window.h"

namespace inkmoss {

namespace {

// Through the platform's wipe, which no optimiser removes: a store of zeros
// just before the memory is freed may be left out as of no use.
void overwrite(Crypto& crypto, Text& text) {
    crypto.wipe(text);
    text.clear();
}

}  // namespace

// Only pointers are kept, so the window and the design must outlive the control. bind must come
// before any other call, since every other call dereferences owner_ or design_.
void Control::bind(Window& owner, const ControlDesign& design, Control* parent, std::function<void()> handler) {
    owner_ = &owner;
    design_ = &design;
    parent_ = parent;
    handler_ = std::move(handler);
    reset();
}

// Only the stored values are set here and nothing is notified. enabled_ always restarts as true,
// and the timer period restarts at 0. Only a web browser box takes its design text as its address.
void Control::reset() {
    text_ = Text(design_->text);
    place_ = design_->place;
    visible_ = design_->visible;
    enabled_ = true;
    period_ = 0;
    address_ = design_->kind == Kind::WebBrowser ? Text(design_->text) : Text();
    look_ = design_->look;
    dialog_ = {};
    rows_.clear();
    row_ = -1;
    markedDays_.clear();
    date_ = {};
    highlights_.clear();
}

void Control::fit(const WindowPeer& measure) {
    switch (design_->fit) {
    case Fit::None:
        break;
    case Fit::WidenToText:
        // Only grows: a text narrower than the design's width leaves the width as it is.
        place_.width = std::max(place_.width, measure.textWidth(text_, look_.font));
        break;
    case Fit::ShrinkFontToWidth:
        // The face and the weight stay: only the height gives way.
        while (look_.font.height > 1 && measure.textWidth(text_, look_.font) > place_.width) --look_.font.height;
        break;
    case Fit::WidenAboutCentre:
        widenAboutCentre(measure);
        break;
    }
}

void Control::widenAboutCentre(const WindowPeer& measure) {
    // A button's text needs a margin on each side to read as a button's.
    constexpr int kMargin = 8;
    const int window = owner_->design().size.width;
    // Example: window 380, design left 100 and width 80, text 120 wide. The width becomes max(80,
    // 136) = 136, which is under the cap of max(364, 80).
    const int width = std::max(place_.width, measure.textWidth(text_, look_.font) + 2 * kMargin);
    place_.width = std::min(width, std::max(window - 2 * kMargin, place_.width));
    while (look_.font.height > 1 && measure.textWidth(text_, look_.font) + 2 * kMargin > place_.width) --look_.font.height;
    // Continuing the example: centre = 100 + 40 = 140, so left = max(8, min(72, 380 - 8 - 136 =
    // 236)) = 72. The box widens evenly on both sides.
    const int centre = design_->place.left + design_->place.width / 2;
    place_.left = std::max(kMargin, std::min(centre - place_.width / 2, window - kMargin - place_.width));
}

void Control::refit(const WindowPeer& measure) {
    // Starting again from the design's left, width and font height makes repeated refits give the
    // same result rather than building on the last one. The top and height are never changed by
    // any fit, so they are not reset.
    if (design_->fit == Fit::None) return;
    const Rect place = place_;
    const Font font = look_.font;
    place_.left = design_->place.left;
    place_.width = design_->place.width;
    look_.font.height = design_->look.font.height;
    fit(measure);
    // Only what actually moved is reported, compared with the values saved before the refit.
    if (place_ != place) notify(Change::Place);
    if (look_.font != font) notify(Change::Look);
}

void Control::attach(std::unique_ptr<ControlPeer> peer) { peer_ = std::move(peer); }

// What the window showed goes with it, overwritten: an edit box's text or a
// list's rows may be the words of an encrypted note.
void Control::detach() {
    // A window may go without a word to its handlers (a lock ends it): a
    // password typed into it is overwritten on the screen's side too.
    if (peer_ && look_.password) peer_->wipeText();
    peer_.reset();
    Crypto& crypto = owner_->program().backend().crypto();
    overwrite(crypto, text_);
    for (ListRow& row : rows_) {
        overwrite(crypto, row.group);
        overwrite(crypto, row.key);
        for (Text& cell : row.cells) overwrite(crypto, cell);
    }
    rows_.clear();
}

void Control::touch() const { owner_->touch(); }

void Control::notify(Change what) {
    if (peer_) peer_->changed(what);
}

// For an edit box, text() and storedText() can differ: only text() sees what the user typed.
Text Control::text() const {
    touch();
    // The user types behind the program's back: the screen holds the truth.
    if (design_->kind == Kind::EditBox && peer_) return peer_->typedText();
    return text_;
}

bool Control::withTextUnits(const std::function<bool(std::u16string_view)>& take) const {
    touch();
    if (design_->kind == Kind::EditBox && peer_) return peer_->typedUnits(take);
    // With no peer, the stored GB18030 text is decoded into a fresh UTF-16 copy.
    return take(gb18030::decode(text_));
}

void Control::setText(std::string_view text) {
    touch();
    text_ = Text(text);
    // A plain write drops the highlights; setTextUndoably keeps them.
    highlights_.clear();
    notify(Change::Text);
}

void Control::setTextUndoably(std::string_view text) {
    touch();
    text_ = Text(text);
    notify(Change::UndoableText);
}

bool Control::visible() const {
    touch();
    return visible_;
}

void Control::setVisible(bool visible) {
    touch();
    // Writing the same value again sends no notice to the peer.
    if (visible_ == visible) return;
    visible_ = visible;
    notify(Change::Visible);
}

bool Control::enabled() const {
    touch();
    return enabled_;
}

void Control::setEnabled(bool enabled) {
    touch();
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    notify(Change::Enabled);
}

Rect Control::place() const {
    touch();
    return place_;
}

void Control::setPlace(Rect place) {
    touch();
    if (place_ == place) return;
    place_ = place;
    notify(Change::Place);
}

Rect Control::placeInWindow() const {
    Rect place = this->place();
    if (parent_) {
        // Recursion adds up every enclosing offset. Example: parent at (10, 20) and child at (5,
        // 5) gives (15, 25).
        const Rect outer = parent_->placeInWindow();
        place.left += outer.left;
        place.top += outer.top;
    }
    return place;
}

Rect Control::visibleArea() const {
    const Rect own = placeInWindow();
    if (!parent_) return own;
    // The result is cut by the parent's own visible area, so every level of nesting clips it.
    // Example: own x from 0 to 50 and parent from 30 to 40 gives left 30, width 10.
    const Rect outer = parent_->visibleArea();
    const int left = std::max(own.left, outer.left);
    const int top = std::max(own.top, outer.top);
    const int right = std::min(own.left + own.width, outer.left + outer.width);
    const int bottom = std::min(own.top + own.height, outer.top + outer.height);
    if (right <= left || bottom <= top) return {left, top, 0, 0};
    return {left, top, right - left, bottom - top};
}

bool Control::shown() const { return visible() && (!parent_ || parent_->shown()); }

void Control::setWidth(int width) {
    Rect place = this->place();
    place.width = width;
    setPlace(place);
}

int Control::period() const {
    touch();
    return period_;
}

void Control::setPeriod(int periodMs) {
    touch();
    // A negative period counts as 0, which stops the timer.
    const int period = periodMs < 0 ? 0 : periodMs;
    // The same period again must not restart a running countdown.
    if (period == period_) return;
    period_ = period;
    if (peer_) peer_->setTimer(period_);
}

Text Control::address() const {
    touch();
    if (design_->kind == Kind::WebBrowser && peer_) return peer_->location();
    return address_;
}

void Control::setAddress(std::string_view address) {
    touch();
    address_ = Text(address);
    notify(Change::Address);
}

const Look& Control::look() const {
    touch();
    return look_;
}

void Control::setLook(const Look& look) {
    touch();
    look_ = look;
    // No Look notice is sent from here; the program's lookWritten receives the control instead.
    owner_->program().lookWritten(*this);
}

bool Control::modified() const {
    touch();
    // Without a peer, a box is never counted as modified.
    return peer_ && peer_->modified();
}

void Control::clearModified() {
    touch();
    if (peer_) peer_->clearModified();
}

void Control::markModified() {
    touch();
    if (peer_) peer_->markModified();
}

EditView Control::editView() const {
    touch();
    return peer_ ? peer_->editView() : EditView{};
}

void Control::setEditView(const EditView& view) {
    touch();
    if (peer_) peer_->showEditView(view);
}

void Control::wipeText() {
    touch();
    overwrite(owner_->program().backend().crypto(), text_);
    if (peer_) peer_->wipeText();
}

DialogProperties& Control::dialog() {
    touch();
    return dialog_;
}

const std::vector<ListRow>& Control::rows() const {
    touch();
    return rows_;
}

void Control::setRows(std::vector<ListRow> rows) {
    touch();
    rows_ = std::move(rows);
    // New rows always clear the program's chosen row.
    row_ = -1;
    notify(Change::Rows);
}

int Control::selectedRow() const {
    touch();
    const int row = peer_ ? peer_->selectedRow() : row_;
    // The peer's answer is also range-checked. Example: with 3 rows, a reported row 5 gives -1.
    return row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
}

void Control::setSelectedRow(int row) {
    touch();
    row_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
    notify(Change::Selection);
}

const std::vector<TextSpan>& Control::highlights() const {
    touch();
    return highlights_;
}

void Control::setHighlights(std::vector<TextSpan> spans) {
    touch();
    highlights_ = std::move(spans);
    notify(Change::Highlights);
}

const std::vector<Date>& Control::markedDays() const {
    touch();
    return markedDays_;
}

void Control::setMarkedDays(std::vector<Date> days) {
    touch();
    markedDays_ = std::move(days);
    notify(Change::MarkedDays);
}

Date Control::selectedDate() const {
    touch();
    return peer_ ? peer_->selectedDate() : date_;
}

void Control::setSelectedDate(Date day) {
    touch();
    date_ = day;
    notify(Change::Selection);
}

void Control::fire() {
    // The command object lives for the whole of fire, covering both the address opening and the
    // handler.
    Program::Command command(owner_->program());
    // A hyperlink box opens its address by itself, on the press.
    if (design_->kind == Kind::Hyperlink && isOpenableWebAddress(address_)) owner_->program().backend().openAddress(address_);
    if (handler_) handler_();
}

}  // namespace inkmoss
