#pragma once
#include <windows.h>

#include <cstddef>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "app/control.h"
#include "platform/win32/scale.h"

namespace inkmoss {

// A font in use. Each control holds the one it shows; the last holder to let
// go deletes it, so a font the user chose and left again does not stay
// behind until the program ends.
using FontHandle = std::shared_ptr<HFONT__>;

// The GDI objects the program paints with. Brushes and pictures are made
// once and freed with the backend: windows come and go, and colours repeat
// across them. Fonts are shared while they are in use.
class Gdi {
public:
    Gdi() = default;
    ~Gdi();
    Gdi(const Gdi&) = delete;
    Gdi& operator=(const Gdi&) = delete;

    // The font made from the record for a display of the scale's
    // resolution. An empty face with no height is the system's default GUI
    // font, scaled from the system's resolution.
    FontHandle font(const Font& font, Scale scale);
    // The fonts made and not yet deleted.
    std::size_t liveFonts() const;
    HBRUSH brush(Colour colour);
    // A premultiplied 32-bit DIB section of a PNG picture; null when it
    // cannot be decoded.
    HBITMAP bitmap(Picture picture);
    // The program icon at the size of its own image.
    HICON programIcon();

private:
    std::map<std::pair<Font, int>, std::weak_ptr<HFONT__>> fonts_;
    std::map<Colour, HBRUSH> brushes_;
    std::map<Picture, HBITMAP> bitmaps_;
    HICON programIcon_ = nullptr;
    bool programIconTried_ = false;
};

// The alignment bits of a text, the same for DrawText and a static control.
UINT alignment(Align align);

// A font record and the platform's description of a font made for a
// display of the scale's resolution, member for member.
LOGFONTW logFontOf(const Font& font, Scale scale);
Font fontOf(const LOGFONTW& description, Scale scale);

// An icon made from one image as an ICO file stores it; null when the bytes
// are no icon.
HICON iconFromImage(std::span<const unsigned char> image, Size size);

// Draws a control that has no window of its own onto its parent's face, in
// `font`, at the scale's resolution.
void paintWindowless(HDC dc, const Control& control, HFONT font, Scale scale, Gdi& gdi);

// Draws an owner-drawn child: a colour button or a hyperlink box.
void paintOwnerDrawn(const DRAWITEMSTRUCT& item, const Control& control, bool hot, HFONT font, Gdi& gdi);

}  // namespace inkmoss
