/*
 * Finds the pixels per inch a window is shown at and converts lengths between the form's 96 and
 * that resolution. The per-window resolution and the per-resolution metrics come from user32
 * functions looked up by name on first use. Where these are missing or give nothing, the system's
 * resolution is used instead; it is read once from the screen's device context.
 */
#include "platform/win32/scale.h"

#include "platform/win32/system_library.h"

namespace inkmoss {

namespace {

// Windows 7 and 8.1 have neither; the system's resolution then serves every
// window, as it does on those systems.
const SystemLibrary& user() {
    static const SystemLibrary library(L"user32.dll");
    return library;
}

}  // namespace

Scale Scale::of(HWND hwnd) {
    // Looked up once per process. A result of zero from the function also falls back to the
    // system's resolution.
    static const auto forWindow = user().function<UINT WINAPI(HWND)>("GetDpiForWindow");
    if (forWindow && hwnd)
        if (const UINT perInch = forWindow(hwnd)) return Scale(static_cast<int>(perInch));
    return system();
}

Scale Scale::system() {
    static const int perInch = [] {
        const HDC screen = GetDC(nullptr);
        const int found = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        // A screen reporting no positive value counts as the form's own resolution, so perInch_ is
        // never zero in a division.
        return found > 0 ? found : kFormPerInch;
    }();
    return Scale(perInch);
}

RECT Scale::device(Rect form) const {
    const int left = device(form.left);
    const int top = device(form.top);
    // The far edges are the scaled left and top plus the scaled width and height, so a rectangle's
    // size scales like any other size.
    return {left, top, left + device(form.width), top + device(form.height)};
}

// Example at 144 an inch: 100 device pixels give (9600 + 143) / 144 = 67, where plain division
// would give 66.
int Scale::formCeiling(int device) const { return (device * kFormPerInch + perInch_ - 1) / perInch_; }

LONG Scale::fontHeight(const Font& font) const {
    // A negative LOGFONT height asks for the character height, without the cell's leading.
    if (font.points > 0) return -pointsToHeight(font.points, perInch_);
    return -device(font.height);
}

int Scale::metric(int index) const {
    static const auto forDpi = user().function<int WINAPI(int, UINT)>("GetSystemMetricsForDpi");
    if (forDpi) return forDpi(index, static_cast<UINT>(perInch_));
    // Without the per-resolution call, the system's metric is rescaled from its resolution to this
    // one.
    return fromSystem(GetSystemMetrics(index));
}

}  // namespace inkmoss
