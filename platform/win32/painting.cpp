#include "platform/win32/painting.h"

#include <cstring>

#include "app/assets.h"
#include "app/icon.h"
#include "platform/win32/png_image.h"
#include "platform/win32/system_text.h"

namespace inkmoss {

namespace {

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
    for (const auto& [key, font] : fonts_) DeleteObject(font);
    for (const auto& [colour, brush] : brushes_) DeleteObject(brush);
    for (const auto& [picture, bitmap] : bitmaps_)
        if (bitmap) DeleteObject(bitmap);
    if (programIcon_) DestroyIcon(programIcon_);
}

HFONT Gdi::font(const Font& font) {
    if (font.isDefaultGui()) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (const auto known = fonts_.find(font); known != fonts_.end()) return known->second;
    // A face that is not installed is left to the system's font mapping.
    const LOGFONTW description = logFontOf(font);
    const HFONT made = CreateFontIndirectW(&description);
    fonts_.emplace(font, made);
    return made;
}

LOGFONTW logFontOf(const Font& font) {
    LOGFONTW description{};
    description.lfHeight = -font.height;
    description.lfWidth = font.width;
    description.lfEscapement = font.angle;
    description.lfOrientation = font.angle;
    description.lfWeight = font.weight;
    description.lfItalic = font.italic;
    description.lfUnderline = font.underline;
    description.lfStrikeOut = font.strikeOut;
    description.lfCharSet = static_cast<BYTE>(font.charset);
    description.lfOutPrecision = static_cast<BYTE>(font.outPrecision);
    description.lfClipPrecision = static_cast<BYTE>(font.clipPrecision);
    description.lfQuality = static_cast<BYTE>(font.quality);
    description.lfPitchAndFamily = static_cast<BYTE>(font.pitchAndFamily);
    const std::wstring face = wide(font.face.view());
    face.copy(description.lfFaceName, std::size(description.lfFaceName) - 1);
    return description;
}

Font fontOf(const LOGFONTW& description) {
    return Font{
        .face = FaceName(narrow(std::wstring_view(description.lfFaceName, wcsnlen(description.lfFaceName, LF_FACESIZE)))),
        .height = -description.lfHeight,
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

void paintWindowless(HDC dc, const Control& control, Gdi& gdi) {
    const Rect place = control.placeInWindow();
    const Rect area = control.visibleArea();
    if (area.width <= 0 || area.height <= 0) return;
    const RECT rect = rectOf(place);
    const Look& look = control.look();
    // A nested control shows only within its parents.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.left + area.width, area.top + area.height);
    switch (control.design().kind) {
    case Kind::TransparentLabel:
        drawText(dc, control.text(), rect, gdi.font(look.font), look.text,
                 alignment(look.align) | (look.wrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER));
        break;
    case Kind::ShapeBox:
        if (look.filled) FillRect(dc, &rect, gdi.brush(look.back));
        FrameRect(dc, &rect, gdi.brush(look.line));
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

void paintOwnerDrawn(const DRAWITEMSTRUCT& item, const Control& control, bool hot, Gdi& gdi) {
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
    drawText(item.hDC, control.text(), item.rcItem, gdi.font(look.font), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace inkmoss
