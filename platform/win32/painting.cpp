/*
 * Paints the controls that have no window of their own and the owner-drawn ones with GDI, and
 * keeps in `Gdi` the objects that painting needs: brushes by colour, bitmaps scaled from PNG
 * assets per size, the program's icon, and fonts shared through weak pointers. A font request
 * turns a font record, or the stock GUI font, into a LOGFONTW. For Chinese text it first asks
 * whether the family actually drawn carries the GB2312 set, and if not it swaps in the first
 * installed GB2312 face. Every paint takes its colours through lookShown, which uses the system's
 * colours while high contrast is on; that setting is read once and kept until contrastChanged
 * clears it.
 */
#include "platform/win32/painting.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "app/assets.h"
#include "platform/win32/png_image.h"
#include "platform/win32/system_text.h"

namespace inkmoss {

// Because the bits match, the one value alignment returns can be passed to DrawTextW here and also
// used as a static control's style.
static_assert(DT_LEFT == SS_LEFT && DT_CENTER == SS_CENTER && DT_RIGHT == SS_RIGHT,
              "painted text and static controls share one set of alignment bits");

// Every value other than Centre and Right, Left included, falls through to DT_LEFT.
UINT alignment(Align align) {
    switch (align) {
    case Align::Centre:
        return DT_CENTER;
    case Align::Right:
        return DT_RIGHT;
    default:
        return DT_LEFT;
    }
}

namespace {

// The previous font is selected back so the caller's DC keeps its own. DT_NOPREFIX makes an
// ampersand in the text show as itself instead of underlining the next character.
void drawText(HDC dc, const Text& text, RECT rect, HFONT font, Colour colour, UINT format) {
    const HGDIOBJ previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    const std::wstring units = wide(text);
    DrawTextW(dc, units.data(), static_cast<int>(units.size()), &rect, format | DT_NOPREFIX);
    SelectObject(dc, previous);
}

// The bitmap is already the rectangle's size: GdiAlphaBlend only blends it.
void drawBitmap(HDC dc, HBITMAP bitmap, const RECT& rect) {
    // The bitmap is selected out again before the memory DC is deleted, so the cached bitmap stays
    // usable for later paints. AC_SRC_ALPHA expects premultiplied pixels, which is what the cache
    // holds.
    const HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(source, bitmap);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    GdiAlphaBlend(dc, rect.left, rect.top, width, height, source, 0, 0, width, height, blend);
    SelectObject(source, previous);
    DeleteDC(source);
}

// The form's one-pixel line, as thick as the display scales a pixel.
void drawOutline(HDC dc, const RECT& rect, int width, HBRUSH brush) {
    // Top, bottom, left and right strips, each `width` thick, with the corners painted twice. For
    // example, a rect of 0,0,100,50 with width 2 fills rows 0–2 and 48–50 and columns 0–2 and
    // 98–100.
    const RECT edges[] = {
        {rect.left, rect.top, rect.right, rect.top + width},
        {rect.left, rect.bottom - width, rect.right, rect.bottom},
        {rect.left, rect.top, rect.left + width, rect.bottom},
        {rect.right - width, rect.top, rect.right, rect.bottom},
    };
    for (const RECT& edge : edges) FillRect(dc, &edge, brush);
}

// The system's dotted focus rectangle, one device pixel wide at any
// resolution, drawn by inverting what lies beneath so it shows on any colour.
void drawFocusRing(HDC dc, RECT rect) {
    // The DC's text and background colours are fixed first, so the dotted pattern does not take
    // whatever colours an earlier draw left behind.
    SetTextColor(dc, 0x000000);
    SetBkColor(dc, 0xFFFFFF);
    DrawFocusRect(dc, &rect);
}

// The icon is stretched to the box by DrawIconEx. Other pictures come from a bitmap cached at
// exactly the box's size, so the blend never stretches. A null icon or bitmap draws nothing.
void drawPicture(HDC dc, Picture picture, const RECT& rect, Gdi& gdi) {
    if (picture == Picture::None) return;
    if (picture == Picture::ProgramIcon) {
        if (const HICON icon = gdi.programIcon())
            DrawIconEx(dc, rect.left, rect.top, icon, rect.right - rect.left, rect.bottom - rect.top, 0, nullptr,
                       DI_NORMAL);
        return;
    }
    if (const HBITMAP bitmap = gdi.bitmap(picture, {rect.right - rect.left, rect.bottom - rect.top}))
        drawBitmap(dc, bitmap, rect);
}

}  // namespace

// Bitmaps that failed to decode are cached as null, hence the check. Icons from programIconAt
// belong to their callers and are not freed here.
Gdi::~Gdi() {
    for (const auto& [colour, brush] : brushes_) DeleteObject(brush);
    for (const auto& [drawn, bitmap] : bitmaps_)
        if (bitmap) DeleteObject(bitmap);
    if (programIcon_) DestroyIcon(programIcon_);
}

// Any byte with its high bit set counts, so UTF-8 for any non-ASCII character returns true. An
// empty text returns false.
bool holdsChinese(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The first call, with no buffer, returns the size the metrics need. otmpFamilyName holds an
// offset from the start of that buffer, not a pointer. A font without outline metrics returns 0
// and leaves the face name as asked.
std::wstring drawnFamily(const LOGFONTW& description) {
    std::wstring family = description.lfFaceName;
    const HFONT made = CreateFontIndirectW(&description);
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(screen, made);
    if (const UINT size = GetOutlineTextMetricsW(screen, 0, nullptr)) {
        std::vector<unsigned char> metrics(size);
        auto* outline = reinterpret_cast<OUTLINETEXTMETRICW*>(metrics.data());
        if (GetOutlineTextMetricsW(screen, size, outline))
            family = reinterpret_cast<const wchar_t*>(metrics.data() +
                                                      reinterpret_cast<std::uintptr_t>(outline->otmpFamilyName));
    }
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    DeleteObject(made);
    // Cut to LF_FACESIZE - 1 characters so the name fits lfFaceName with its terminator.
    return family.substr(0, LF_FACESIZE - 1);
}

bool Gdi::drawsChinese(const LOGFONTW& description) {
    // The entry is stored as false before the system is asked; enumeration only ever turns it
    // true. So a face with no GB2312 family caches false, and each face and character-set pair is
    // asked once.
    auto [known, added] = chineseFaces_.try_emplace({description.lfFaceName, description.lfCharSet}, false);
    if (!added) return known->second;
    // Installed, and with the Chinese character set: the family it is drawn
    // with, which for a name the system maps is another one.
    LOGFONTW asked{};
    asked.lfCharSet = GB2312_CHARSET;
    // The rest of the zeroed record terminates the copied name.
    drawnFamily(description).copy(asked.lfFaceName, LF_FACESIZE - 1);
    const HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(
        screen, &asked,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            *reinterpret_cast<bool*>(found) = true;
            // Returning 0 stops the enumeration at the first match.
            return 0;
        },
        reinterpret_cast<LPARAM>(&known->second), 0);
    ReleaseDC(nullptr, screen);
    return known->second;
}

const std::wstring& Gdi::chineseFace() {
    if (chineseFace_) return *chineseFace_;
    chineseFace_.emplace();
    LOGFONTW asked{};
    asked.lfCharSet = GB2312_CHARSET;
    const HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(
        screen, &asked,
        [](const LOGFONTW* found, const TEXTMETRICW*, DWORD, LPARAM into) -> int {
            // A face for vertical writing lies on its side.
            if (found->lfFaceName[0] == L'@') return 1;
            *reinterpret_cast<std::wstring*>(into) = found->lfFaceName;
            return 0;
        },
        reinterpret_cast<LPARAM>(&*chineseFace_), 0);
    ReleaseDC(nullptr, screen);
    return *chineseFace_;
}

FontHandle Gdi::font(const Font& font, Scale scale, Glyphs glyphs) {
    const bool stock = font.isDefaultGui();
    LOGFONTW description{};
    if (stock) {
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
        // The stock font's height is given at the system's resolution; fromSystem converts it to
        // this scale's.
        description.lfHeight = scale.fromSystem(description.lfHeight);
    } else {
        description = logFontOf(font, scale);
    }
    // The form's face where it is installed and has the glyphs; else the
    // stand-in, asked for in Chinese.
    const bool standIn = glyphs == Glyphs::Chinese && !drawsChinese(description) && !chineseFace().empty();
    if (stock && !standIn && scale == Scale::system())
        return FontHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), [](HFONT) {});
    std::weak_ptr<HFONT__>& known = fonts_[{font, scale.perInch(), standIn ? Glyphs::Chinese : Glyphs::Any}];
    if (FontHandle shared = known.lock()) return shared;
    if (standIn) {
        std::fill(std::begin(description.lfFaceName), std::end(description.lfFaceName), L'\0');
        chineseFace().copy(description.lfFaceName, LF_FACESIZE - 1);
        description.lfCharSet = GB2312_CHARSET;
    }
    // A face that is not installed is left to the system's font mapping.
    FontHandle made(CreateFontIndirectW(&description), [](HFONT unused) { DeleteObject(unused); });
    known = made;
    // Prunes entries whose fonts were let go. The entry just filled is live, so `known` is not
    // erased.
    std::erase_if(fonts_, [](const auto& entry) { return entry.second.expired(); });
    return made;
}

// Counts only live entries: an expired entry can stay in the map until the next font() prunes it.
std::size_t Gdi::liveFonts() const {
    return static_cast<std::size_t>(
        std::count_if(fonts_.begin(), fonts_.end(), [](const auto& entry) { return !entry.second.expired(); }));
}

LOGFONTW logFontOf(const Font& font, Scale scale) {
    LOGFONTW description{};
    description.lfHeight = scale.fontHeight(font);
    description.lfWidth = font.width;
    description.lfEscapement = font.angle;
    description.lfOrientation = font.angle;
    description.lfWeight = font.weight;
    description.lfItalic = font.italic;
    description.lfUnderline = font.underline;
    description.lfStrikeOut = font.strikeOut;
    // The program's texts are Chinese whatever the system's language: a face
    // the system lacks is replaced by one that has their characters, as a
    // Chinese Windows does for a font of the default character set.
    description.lfCharSet = static_cast<BYTE>(font.charset == DEFAULT_CHARSET ? GB2312_CHARSET : font.charset);
    description.lfOutPrecision = static_cast<BYTE>(font.outPrecision);
    description.lfClipPrecision = static_cast<BYTE>(font.clipPrecision);
    description.lfQuality = static_cast<BYTE>(font.quality);
    description.lfPitchAndFamily = static_cast<BYTE>(font.pitchAndFamily);
    const std::wstring face = wide(font.face.view());
    face.copy(description.lfFaceName, std::size(description.lfFaceName) - 1);
    return description;
}

Font fontOf(const LOGFONTW& description, Scale scale) {
    return Font{
        .face = FaceName(narrow(std::wstring_view(description.lfFaceName, wcsnlen(description.lfFaceName, LF_FACESIZE)))),
        .height = scale.formHeight(description.lfHeight),
        .weight = description.lfWeight,
        .charset = description.lfCharSet,
        .italic = description.lfItalic != 0,
        .underline = description.lfUnderline != 0,
        .strikeOut = description.lfStrikeOut != 0,
        .angle = description.lfEscapement,
        .width = description.lfWidth,
        .outPrecision = description.lfOutPrecision,
        .clipPrecision = description.lfClipPrecision,
        .quality = description.lfQuality,
        .pitchAndFamily = description.lfPitchAndFamily,
    };
}

bool Gdi::highContrast() {
    if (!highContrast_) {
        HIGHCONTRASTW setting{};
        setting.cbSize = sizeof(setting);
        // If the query fails, high contrast counts as off.
        highContrast_ = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(setting), &setting, 0) &&
                        (setting.dwFlags & HCF_HIGHCONTRASTON);
    }
    return *highContrast_;
}

Colour Gdi::face(Colour designed) { return highContrast() ? GetSysColor(COLOR_WINDOW) : designed; }

Look lookShown(const Look& designed, Kind kind, bool highContrast) {
    if (!highContrast) return designed;
    Look look = designed;
    // Sets the normal and the focused colours together, so focus does not bring back the designed
    // ones.
    const auto ink = [&](int text, int back) {
        look.text = look.focusText = GetSysColor(text);
        look.back = look.focusBack = GetSysColor(back);
    };
    switch (kind) {
    case Kind::ColourButton:
        ink(COLOR_BTNTEXT, COLOR_BTNFACE);
        look.hotText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        look.hotBack = GetSysColor(COLOR_HIGHLIGHT);
        break;
    case Kind::Hyperlink:
        ink(COLOR_HOTLIGHT, COLOR_WINDOW);
        // The hot text matches the normal text, so hovering a hyperlink under high contrast
        // changes no colour.
        look.hotText = look.text;
        break;
    case Kind::TransparentLabel:
    case Kind::Label:
    case Kind::EditBox:
        ink(COLOR_WINDOWTEXT, COLOR_WINDOW);
        break;
    case Kind::ShapeBox:
        look.line = GetSysColor(COLOR_WINDOWTEXT);
        break;
    default:
        break;
    }
    return look;
}

HBRUSH Gdi::brush(Colour colour) {
    auto [place, added] = brushes_.try_emplace(colour, nullptr);
    // One brush per colour, made on first use and freed only by the destructor. A brush that fails
    // to be created is cached as null.
    if (added) place->second = CreateSolidBrush(colour);
    return place->second;
}

HBITMAP Gdi::bitmap(Picture picture, Size size) {
    auto [place, added] = bitmaps_.try_emplace({picture, size.width, size.height}, nullptr);
    // A size seen before returns its bitmap even when that bitmap is null, so a failed decode is
    // not retried.
    if (!added) return place->second;
    auto [source, decoded] = pictures_.try_emplace(picture);
    // Decoded once per picture at its own size; for example, asking at 32×32 and then 48×48
    // decodes once and scales twice.
    if (decoded) source->second = decodePng(assetBytes(picture));
    if (source->second) place->second = dibSection(scaledByArea(*source->second, size));
    return place->second;
}

HICON Gdi::programIcon() {
    if (!programIconTried_) {
        // Set before loading so a failed load is not repeated on every paint.
        programIconTried_ = true;
        // No size asked for: the size of the image itself.
        programIcon_ = static_cast<HICON>(
            LoadImageW(iconModule_, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    }
    return programIcon_;
}

HICON Gdi::programIconAt(Size size) const {
    // Not cached: each call loads a new icon.
    return static_cast<HICON>(LoadImageW(iconModule_, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON, size.width,
                                         size.height, LR_DEFAULTCOLOR));
}

void paintWindowless(HDC dc, const Control& control, HFONT font, Scale scale, Gdi& gdi, bool focusRing) {
    const Rect area = control.visibleArea();
    // A control scrolled or clipped wholly out of its parents paints nothing.
    if (area.width <= 0 || area.height <= 0) return;
    const RECT rect = scale.device(control.placeInWindow());
    RECT shown = scale.device(area);
    // What a shape frames stays inside its line, however each edge rounds.
    if (const Control* frame = control.parent(); frame && frame->design().kind == Kind::ShapeBox) {
        RECT inside = scale.device(frame->placeInWindow());
        // Shrinking the frame by one device pixel on each side keeps a child from covering the
        // shape's outline.
        InflateRect(&inside, -scale.device(1), -scale.device(1));
        IntersectRect(&shown, &shown, &inside);
    }
    const Look look = lookShown(control.look(), control.design().kind, gdi.highContrast());
    // A nested control shows only within its parents.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, shown.left, shown.top, shown.right, shown.bottom);
    switch (control.design().kind) {
    case Kind::TransparentLabel:
        drawText(dc, control.text(), rect, font, look.text,
                 alignment(look.align) | (look.wrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER));
        break;
    case Kind::ShapeBox:
        if (look.filled) FillRect(dc, &rect, gdi.brush(look.back));
        drawOutline(dc, rect, scale.device(1), gdi.brush(look.line));
        break;
    case Kind::PictureBox:
        FillRect(dc, &rect, gdi.brush(look.back));
        drawPicture(dc, look.picture, rect, gdi);
        break;
    default:
        break;
    }
    if (focusRing) drawFocusRing(dc, rect);
    RestoreDC(dc, saved);
}

void paintOwnerDrawn(const DRAWITEMSTRUCT& item, const Control& control, bool hot, HFONT font, Gdi& gdi,
                     bool focusRing) {
    const Look look = lookShown(control.look(), control.design().kind, gdi.highContrast());
    Colour text = look.text;
    Colour back = look.back;
    if (item.CtlType == ODT_BUTTON) {
        // For buttons, hot or pressed wins over focus, and focus wins over the plain look. Other
        // owner-drawn kinds change only the text colour when hot.
        if (hot || (item.itemState & ODS_SELECTED)) {
            text = look.hotText;
            back = look.hotBack;
        } else if (item.itemState & ODS_FOCUS) {
            text = look.focusText;
            back = look.focusBack;
        }
    } else if (hot) {
        text = look.hotText;
    }
    FillRect(item.hDC, &item.rcItem, gdi.brush(back));
    drawText(item.hDC, control.text(), item.rcItem, font, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (focusRing) {
        // Inside the edge, as a push button draws it.
        RECT ring = item.rcItem;
        // The edge width is used for both axes.
        const int inset = GetSystemMetrics(SM_CXEDGE);
        InflateRect(&ring, -inset, -inset);
        drawFocusRing(item.hDC, ring);
    }
}

}  // namespace inkmoss
