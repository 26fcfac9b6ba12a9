#include "platform/win32/painting.h"

#include <algorithm>
#include <cstring>

#include "app/assets.h"
#include "app/icon.h"
#include "platform/win32/png_image.h"
#include "platform/win32/system_text.h"

namespace inkmoss {

static_assert(DT_LEFT == SS_LEFT && DT_CENTER == SS_CENTER && DT_RIGHT == SS_RIGHT,
              "painted text and static controls share one set of alignment bits");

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

void drawText(HDC dc, const Text& text, RECT rect, HFONT font, Colour colour, UINT format) {
    const HGDIOBJ previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    const std::wstring units = wide(text);
    DrawTextW(dc, units.data(), static_cast<int>(units.size()), &rect, format | DT_NOPREFIX);
    SelectObject(dc, previous);
}

void drawBitmap(HDC dc, HBITMAP bitmap, const RECT& rect) {
    BITMAP info{};
    if (!GetObject(bitmap, sizeof(info), &info)) return;
    const HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(source, bitmap);
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, 0, 0,
                  info.bmWidth, info.bmHeight, blend);
    SelectObject(source, previous);
    DeleteDC(source);
}

// The form's one-pixel line, as thick as the display scales a pixel.
void drawOutline(HDC dc, const RECT& rect, int width, HBRUSH brush) {
    const RECT edges[] = {
        {rect.left, rect.top, rect.right, rect.top + width},
        {rect.left, rect.bottom - width, rect.right, rect.bottom},
        {rect.left, rect.top, rect.left + width, rect.bottom},
        {rect.right - width, rect.top, rect.right, rect.bottom},
    };
    for (const RECT& edge : edges) FillRect(dc, &edge, brush);
}

void drawPicture(HDC dc, Picture picture, const RECT& rect, Gdi& gdi) {
    if (picture == Picture::None) return;
    if (picture == Picture::ProgramIcon) {
        if (const HICON icon = gdi.programIcon())
            DrawIconEx(dc, rect.left, rect.top, icon, rect.right - rect.left, rect.bottom - rect.top, 0, nullptr,
                       DI_NORMAL);
        return;
    }
    if (const HBITMAP bitmap = gdi.bitmap(picture)) drawBitmap(dc, bitmap, rect);
}

}  // namespace

Gdi::~Gdi() {
    for (const auto& [colour, brush] : brushes_) DeleteObject(brush);
    for (const auto& [picture, bitmap] : bitmaps_)
        if (bitmap) DeleteObject(bitmap);
    if (programIcon_) DestroyIcon(programIcon_);
}

FontHandle Gdi::font(const Font& font, Scale scale) {
    const bool stock = font.isDefaultGui();
    if (stock && scale == Scale::system()) return FontHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), [](HFONT) {});
    std::weak_ptr<HFONT__>& known = fonts_[{font, scale.perInch()}];
    if (FontHandle shared = known.lock()) return shared;
    LOGFONTW description{};
    if (stock) {
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
        description.lfHeight = scale.fromSystem(description.lfHeight);
    } else {
        description = logFontOf(font, scale);
    }
    // A face that is not installed is left to the system's font mapping.
    FontHandle made(CreateFontIndirectW(&description), [](HFONT unused) { DeleteObject(unused); });
    known = made;
    std::erase_if(fonts_, [](const auto& entry) { return entry.second.expired(); });
    return made;
}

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

HBRUSH Gdi::brush(Colour colour) {
    auto [place, added] = brushes_.try_emplace(colour, nullptr);
    if (added) place->second = CreateSolidBrush(colour);
    return place->second;
}

HBITMAP Gdi::bitmap(Picture picture) {
    auto [place, added] = bitmaps_.try_emplace(picture, nullptr);
    if (added) place->second = decodePng(assetBytes(picture));
    return place->second;
}

HICON Gdi::programIcon() {
    if (!programIconTried_) {
        programIconTried_ = true;
        if (const auto image = chooseIconImage(assetBytes(Picture::ProgramIcon), 32))
            programIcon_ = iconFromImage(image->bytes, image->size);
    }
    return programIcon_;
}

HICON iconFromImage(std::span<const unsigned char> image, Size size) {
    return CreateIconFromResourceEx(const_cast<PBYTE>(image.data()), static_cast<DWORD>(image.size()), TRUE,
                                    0x00030000, size.width, size.height, 0);
}

void paintWindowless(HDC dc, const Control& control, HFONT font, Scale scale, Gdi& gdi) {
    const Rect area = control.visibleArea();
    if (area.width <= 0 || area.height <= 0) return;
    const RECT rect = scale.device(control.placeInWindow());
    const RECT shown = scale.device(area);
    const Look& look = control.look();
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
    RestoreDC(dc, saved);
}

void paintOwnerDrawn(const DRAWITEMSTRUCT& item, const Control& control, bool hot, HFONT font, Gdi& gdi) {
    const Look& look = control.look();
    Colour text = look.text;
    Colour back = look.back;
    if (item.CtlType == ODT_BUTTON) {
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
}

}  // namespace inkmoss
