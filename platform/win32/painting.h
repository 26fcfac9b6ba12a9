#pragma once
#include <windows.h>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "app/control.h"
#include "app/pixels.h"
#include "platform/win32/scale.h"

namespace inkmoss {

// A font in use. Each control holds the one it shows; the last holder to let
// go deletes it, so a font the user chose and left again does not stay
// behind until the program ends.
using FontHandle = std::shared_ptr<HFONT__>;

// Whether a font must draw Chinese: the program's own texts are Chinese
// whatever the system's language, and a face without their glyphs shows
// boxes where no font linking stands in.
enum class Glyphs { Any, Chinese };

// Whether a text holds anything beyond ASCII, which the program's texts
// only do for Chinese.
bool holdsChinese(std::string_view text);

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
    // font, scaled from the system's resolution. For Chinese, a face without
    // those glyphs (or none installed) gives way to the first installed face
    // of the GB2312 character set.
    FontHandle font(const Font& font, Scale scale, Glyphs glyphs = Glyphs::Any);
    // The fonts made and not yet deleted.
    std::size_t liveFonts() const;
    HBRUSH brush(Colour colour);
    // Windows' high-contrast setting, read once and again whenever the
    // system says it changed: while it is on, the program paints its own
    // controls in the system's colours, as Windows asks of owner-drawn ones.
    bool highContrast();
    void contrastChanged() { highContrast_.reset(); }
    // The colour of a window's face as painted.
    Colour face(Colour designed);
    // A premultiplied 32-bit DIB section of a PNG picture at `size`, scaled
    // by area once per size (GdiAlphaBlend would sample points, whatever
    // the stretch mode); null when it cannot be decoded or the size is empty.
    HBITMAP bitmap(Picture picture, Size size);
    // The program's icon, for pictures: at the size of its own image, made
    // once; drawing stretches it to the picture's box.
    HICON programIcon();
    // The program's icon at `size`, made anew for the caller to destroy:
    // the system picks the image of the ICO resource and resamples it once.
    // Null when the module it is taken from has no icon.
    HICON programIconAt(Size size) const;
    // The module whose resources hold the program's icon: the program's
    // own, unless told another (a test's module without one).
    void takeIconsFrom(HMODULE module) { iconModule_ = module; }

private:
    // Asked of the system once per face, and once for the stand-in.
    bool drawsChinese(const LOGFONTW& description);
    const std::wstring& chineseFace();

    std::map<std::tuple<Font, int, Glyphs>, std::weak_ptr<HFONT__>> fonts_;
    std::map<std::pair<std::wstring, BYTE>, bool> chineseFaces_;  // by face and character set asked for
    std::optional<std::wstring> chineseFace_;
    std::optional<bool> highContrast_;
    std::map<Colour, HBRUSH> brushes_;
    std::map<Picture, std::optional<Pixels>> pictures_;  // as decoded, at their own size
    std::map<std::tuple<Picture, int, int>, HBITMAP> bitmaps_;
    HMODULE iconModule_ = GetModuleHandleW(nullptr);
    HICON programIcon_ = nullptr;
    bool programIconTried_ = false;
};

// The program's icon among the resources of its executable.
inline constexpr WORD kProgramIconId = 1;

// The alignment bits of a text, the same for DrawText and a static control.
UINT alignment(Align align);

// The look a control of `kind` is painted with: the designed one, or under
// high contrast the system's colours for its kind (pictures and the fill of
// shapes keep theirs: they carry no text).
Look lookShown(const Look& designed, Kind kind, bool highContrast);

// The family a font of this description is drawn with: the name of a face
// as it is selected is still the name asked for ("MS Shell Dlg", a face
// that is not installed); the metrics of its outline name the family.
std::wstring drawnFamily(const LOGFONTW& description);

// A font record and the platform's description of a font made for a
// display of the scale's resolution, member for member.
LOGFONTW logFontOf(const Font& font, Scale scale);
Font fontOf(const LOGFONTW& description, Scale scale);

// Draws a control that has no window of its own onto its parent's face, in
// `font`, at the scale's resolution; with `focusRing`, the system's focus
// rectangle round it.
void paintWindowless(HDC dc, const Control& control, HFONT font, Scale scale, Gdi& gdi, bool focusRing);

// Draws an owner-drawn child: a colour button or a hyperlink box.
void paintOwnerDrawn(const DRAWITEMSTRUCT& item, const Control& control, bool hot, HFONT font, Gdi& gdi,
                     bool focusRing);

}  // namespace inkmoss
