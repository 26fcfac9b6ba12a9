#include "app/dates.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/ui_texts.h"

namespace inkmoss {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of `count` digits at `at`, nothing when one is no digit.
std::optional<int> number(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!isDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::chrono::year_month_day civil(Date day) {
    return std::chrono::year{day.year} / std::chrono::month{static_cast<unsigned>(day.month)} /
           std::chrono::day{static_cast<unsigned>(day.day)};
}

}  // namespace

std::optional<Date> dateInName(std::string_view name) {
    const bool dashed = name.size() >= 10 && name[4] == '-' && name[7] == '-';
    const std::size_t length = dashed ? 10 : 8;
    const auto year = number(name, 0, 4);
    const auto month = number(name, dashed ? 5 : 4, 2);
    const auto day = number(name, dashed ? 8 : 6, 2);
    // "202612131" is no date followed by a 1: the number goes on.
    if (!year || !month || !day || (name.size() > length && isDigit(name[length]))) return std::nullopt;
    const Date date{*year, *month, *day};
    if (*year == 0 || !civil(date).ok()) return std::nullopt;
    return date;
}

Text pageName(Date day, int page) {
    return page <= 1 ? dateText(day) : dateText(day) + " (" + std::to_string(page) + ")";
}

int pageInName(std::string_view name) {
    const std::size_t dateLength = name.size() >= 10 && name[4] == '-' ? 10 : 8;
    if (!dateInName(name) || name.substr(dateLength, 2) != " (") return 1;
    int page = 0;
    std::size_t at = dateLength + 2;
    // Nine digits at most: a longer number is no page the program wrote.
    for (; at < name.size() && at < dateLength + 11 && isDigit(name[at]); ++at) page = page * 10 + (name[at] - '0');
    if (at == dateLength + 2 || at >= name.size() || name[at] != ')') return 1;
    return std::max(page, 1);
}

int dayNumber(Date day) { return std::chrono::sys_days(civil(day)).time_since_epoch().count(); }

Date fromDayNumber(int number) {
    const std::chrono::year_month_day day{std::chrono::sys_days(std::chrono::days(number))};
    return {static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
            static_cast<int>(static_cast<unsigned>(day.day()))};
}

Text dateText(Date day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
    return text;
}

Text monthHeading(Date day) {
    return std::to_string(day.year) + Text(ui::journal_year) + std::to_string(day.month) + Text(ui::journal_month);
}

int currentStreak(std::span<const Date> days, Date today) {
    std::vector<int> numbers;
    numbers.reserve(days.size());
    for (const Date day : days) numbers.push_back(dayNumber(day));
    std::ranges::sort(numbers);
    const auto written = [&](int number) { return std::ranges::binary_search(numbers, number); };
    int day = dayNumber(today);
    if (!written(day)) --day;
    int streak = 0;
    while (written(day - streak)) ++streak;
    return streak;
}

}  // namespace inkmoss
