#pragma once
#include <algorithm>
#include <array>

#include "app/control.h"
#include "app/looks.h"
#include "app/ui_texts.h"
#include "app/window.h"

namespace inkmoss {

// A layout written in parts, in stacking order: a piece that several forms
// share stands among a window's own rows as one table.
template <class R, std::size_t... N>
std::array<R, (N + ...)> joinedRows(const std::array<R, N>&... parts) {
    std::array<R, (N + ...)> all{};
    auto at = all.begin();
    ((at = std::copy(parts.begin(), parts.end(), at)), ...);
    return all;
}

// A new password typed twice, as 修改密码, 忘记密码？ and the question after
// a password once kept in plain text ask for it: a caption, an entry and
// the white behind it for each, and the one check of what was typed. A
// window takes the piece as a base, so the rows name its controls as the
// window's own and a window's tests reach them by the same names.
class NewPasswordForm {
public:
    Control passwordCaption;
    Control passwordEntry;
    Control passwordBacking;  // the white behind the entry
    Control repeatCaption;
    Control repeatEntry;
    Control repeatBacking;

    // Where the piece stands on a form: the password's caption and entry;
    // the repeat's row stands kRowStep lower, each entry in a backing a
    // pixel wider on every side.
    struct Place {
        Rect caption;
        Rect entry;
        Look captionLook;
    };
    static constexpr int kRowStep = 36;

    template <class W>
    static std::array<Row<W>, 6> rows(const Place& at) {
        using F = NewPasswordForm;
        using K = Kind;
        const auto lower = [](Rect place) { return Rect{place.left, place.top + kRowStep, place.width, place.height}; };
        const auto around = [](Rect place) { return Rect{place.left - 1, place.top - 1, place.width + 2, place.height + 2}; };
        return {{
            {&F::passwordCaption, {"passwordCaption", K::TransparentLabel, at.caption, ui::forgotten_password, true, at.captionLook}},
            {&F::passwordEntry, {"passwordEntry", K::EditBox, at.entry, "", true, looks::kPasswordEntry}},
            {&F::passwordBacking, {"passwordBacking", K::PictureBox, around(at.entry), "", true, looks::kWhiteBacking}},
            {&F::repeatCaption, {"repeatCaption", K::TransparentLabel, lower(at.caption), ui::forgotten_repeat, true, at.captionLook}},
            {&F::repeatEntry, {"repeatEntry", K::EditBox, lower(at.entry), "", true, looks::kPasswordEntry}},
            {&F::repeatBacking, {"repeatBacking", K::PictureBox, around(lower(at.entry)), "", true, looks::kWhiteBacking}},
        }};
    }

    // Whether `window` may take the password typed. Nothing typed, two that
    // differ, or one the next start could not take back is refused with the
    // window's notice, the keyboard back where it is to be typed again. A
    // weak one is asked about, never refused: 换一个 (also Esc, and the end
    // of the question at a lock) puts the keyboard back on it. The program
    // runs on while the question is open: after a yes, the caller sees to
    // what a lock took meanwhile.
    bool accepted(Window& window);
    // What the entries hold, overwritten.
    void forget();

    // The keyboard back in `entry`, its text selected to be typed over.
    static void retype(Window& window, Control& entry);
};

}  // namespace inkmoss
