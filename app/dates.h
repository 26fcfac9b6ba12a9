#pragma once
#include <optional>
#include <span>
#include <string_view>

#include "app/types.h"

namespace inkmoss {

// The day a file name gives itself: a `YYYY-MM-DD` or `YYYYMMDD` at its very
// start, followed by no further digit, naming a day the calendar has.
std::optional<Date> dateInName(std::string_view fileName);

// The name of a day's `page`th note: `YYYY-MM-DD` for the first, then
// `YYYY-MM-DD (2)`, `(3)`...; and back, the page a file name gives itself
// (1 where it says none).
Text pageName(Date day, int page);
int pageInName(std::string_view fileName);

// Days since 1970-01-01, and back; any day of the Gregorian calendar.
int dayNumber(Date day);
Date fromDayNumber(int number);

// `YYYY-MM-DD`, and the heading of a month, "2026年12月".
Text dateText(Date day);
Text monthHeading(Date day);

// The run of consecutive days with an entry that ends today, or yesterday
// when today has none yet: a day not written is not a broken run until it
// is over. `days` may come in any order and repeat.
int currentStreak(std::span<const Date> days, Date today);

}  // namespace inkmoss
