#pragma once
#include <compare>
#include <cstdint>
#include <string>

namespace inkmoss {

// GB18030 bytes (text/gb18030.h): GBK's bytes for every character GBK has,
// four-byte sequences for the rest of Unicode.
using Text = std::string;

// 0xBBGGRR, as a Windows COLORREF.
using Colour = std::uint32_t;

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// A day of the calendar, as the user's clock names it; 0 for none.
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const Date&) const = default;
    explicit operator bool() const { return year != 0; }
};

// The hour and minute of the user's clock.
struct ClockTime {
    int hour = 0;
    int minute = 0;
    bool operator==(const ClockTime&) const = default;
};

// Where a window of `window` size stands centred on `screen`; C++ division
// truncates toward zero, so a screen smaller than the window gives a small
// negative offset, as the platform's own centring does.
constexpr Point centredOrigin(Size screen, Size window) {
    return {(screen.width - window.width) / 2, (screen.height - window.height) / 2};
}

}  // namespace inkmoss
