#pragma once
#include <windows.h>

#include "app/control.h"
#include "app/scale.h"

namespace inkmoss {

// The one seam between the form's pixels and the display's: the core places
// and sizes everything at 96 pixels an inch, and every peer asks here for
// the pixels of the display its window is on, and back. Nothing else in the
// platform scales.
class Scale {
public:
    explicit constexpr Scale(int perInch) : perInch_(perInch) {}
    // The resolution the window is shown at: its monitor's where the system
    // tells it per window (Windows 10 from 1607 on), the system's otherwise.
    static Scale of(HWND hwnd);
    // The system's resolution, the primary monitor's.
    static Scale system();

    int perInch() const { return perInch_; }
    bool operator==(const Scale&) const = default;

    int device(int form) const { return toDevice(form, perInch_); }
    SIZE device(Size form) const { return {device(form.width), device(form.height)}; }
    // Each of the four numbers scaled on its own, as the form's are.
    RECT device(Rect form) const;
    int form(int device) const { return toForm(device, perInch_); }
    Point form(POINT device) const { return {form(device.x), form(device.y)}; }
    // Rounded up: a width the text needs must not lose a pixel on the way.
    int formCeiling(int device) const;

    // The LOGFONT height of a font record at this resolution, straight from
    // its points when it was given in points.
    LONG fontHeight(const Font& font) const;
    // A LOGFONT height made at this resolution, in form pixels (a character
    // height positive, a cell height negative) and in points.
    int formHeight(LONG height) const { return -form(height); }
    int points(LONG height) const { return heightToPoints(height, perInch_); }

    // A system metric (SM_CXSMICON, ...) at this resolution.
    int metric(int index) const;
    // A length the system made for its own resolution (the height of its
    // stock font), at this one.
    int fromSystem(int pixels) const { return mulDiv(pixels, perInch_, system().perInch_); }

private:
    int perInch_;
};

}  // namespace inkmoss
