#include "journal/past_years_line.h"

#include <map>

#include "app/ui_texts.h"
#include "journal/journal_rows.h"
#include "journal/title_cache.h"

namespace inkmoss::journal {

namespace {

// More years than this would not fit the status bar one by one.
constexpr std::size_t kYearsNamed = 3;

}  // namespace

Text pastYearsLine(const Listing& past) {
    std::map<int, int> notesOfYear;
    // A sync service's copy of a note is no note of its own.
    for (const EntryPointer& note : past.notes)
        if (note->conflictOf.empty()) ++notesOfYear[note->date.year];
    if (notesOfYear.empty()) return {};
    int notes = 0;
    Text years;
    for (const auto& [year, count] : notesOfYear) {
        notes += count;
        if (!years.empty()) years += ui::past_line_between;
        years += std::to_string(year);
    }
    const std::size_t yearCount = notesOfYear.size();
    if (yearCount > kYearsNamed)
        return filledIn(ui::past_line_since,
                        {std::to_string(notesOfYear.begin()->first), std::to_string(yearCount), std::to_string(notes)});
    if (notes == 1) return filledIn(ui::past_line_one, {years});
    if (static_cast<std::size_t>(notes) == yearCount) return filledIn(ui::past_line_each, {years});
    return filledIn(ui::past_line_some, {years, std::to_string(notes)});
}

Text pastYearsLineIn(Backend& backend, const Text& folder, Date today) {
    return pastYearsLine(pastYears(listNotesIn(backend, folder, {}), today));
}

}  // namespace inkmoss::journal
